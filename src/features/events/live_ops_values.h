#pragma once
// What the list rows, the details modal and the bracket view show of one live-operations tournament: its texts,
// pictures, dates, rounds, matches, sign-up price, and its status as a colour, a text style, an information text
// and a running time text.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "features/tournaments/tournament_vars.h"
#include "framework/basic_payloads.h"
#include "framework/binding.h"
#include "framework/loca.h"
#include "framework/stylesheet.h"
#include "model/model_vars.h"
#include "model/vars/league.h"

namespace tolva {

/// The colour and the text style of each status.
class LiveOpsTournamentColorConfig : public Asset {
 public:
  struct ColorEntry {
    model::LiveOpsTournamentStatus status = model::LiveOpsTournamentStatus::OPEN;
    Color color{};
    void Describe(Fields& f) { f("status", status)("color", color); }
  };
  struct StylesheetEntry {
    model::LiveOpsTournamentStatus status = model::LiveOpsTournamentStatus::OPEN;
    Handle<Stylesheet> stylesheet;
    void Describe(Fields& f) { f("status", status)("stylesheet", stylesheet); }
  };
  void Describe(Fields& f) override { f("_colors", _colors)("_stylesheets", _stylesheets); }
  /// Opaque white without a status or for one the table leaves out.
  Color GetColorFromStatus(std::optional<model::LiveOpsTournamentStatus> status) const;
  /// None without a status or for one the table leaves out.
  Stylesheet* GetStylesheetFromStatus(std::optional<model::LiveOpsTournamentStatus> status) const;
  std::vector<ColorEntry> _colors;
  std::vector<StylesheetEntry> _stylesheets;
};

/// The bracket view's information text of a status; none for SIGNED_UP and ACTIVE.
std::optional<std::string> InformationLocaOf(model::LiveOpsTournamentStatus status);

/// What the status time text shows: its key, and TIME unless the key keeps the one shown before. None when nothing
/// changes (a status out of range, or a time that needs the server time without one).
struct StatusTimeText {
  std::string key;
  std::optional<std::string> time;
};
std::optional<StatusTimeText> StatusTimeTextOf(const model::LiveOpsTournament& t, std::optional<DateTime> now);

/// Writes the status time text into the localised text on its object; runs every second while its screen shows.
class StatusTimeTextFromLiveOpsTournament : public Binding {
 public:
  void Describe(Fields& f) override;
  void OnValueChanged() override;
  LiveOpsTournamentReference _liveOpsTournament;
  DateTimeReference _now;
  Handle<Localize> _localize;
  Handle<LocalizationParams> _params;

 protected:
  bool ReactToVisibility() const override { return true; }
};

/// Styles the text on its object by the status: exactly one status style beside the text's own.
class TextStylesheetFromLiveOpsTournamentStatus : public Binding {
 public:
  void Describe(Fields& f) override;
  void OnValueChanged() override;
  LiveOpsTournamentStatusReference _liveOpsTournamentStatus;
  Handle<LiveOpsTournamentColorConfig> _colorConfig;
  Handle<Stylesheet> _defaultStylesheet;
  Handle<TextWithStylesheet> _textField;

 private:
  Handle<Stylesheet> _existingStylesheet;
};

}  // namespace tolva
