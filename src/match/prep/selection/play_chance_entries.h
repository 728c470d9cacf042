#pragma once
// The two entries of a play's details built on the play-selection rules: the aspect contest of the own team's
// offence against the opponent's defence, with the roles that roll the dice; and the phases in which the play is
// strong, with its initiative.
#include <optional>
#include <vector>

#include "match/prep/selection/play_selection_widgets.h"
#include "model/model_vars.h"

namespace tolva {

/// The play card the two entries also fill; the champion details modal implements it.
class IChampionPlayCard {
 public:
  virtual ~IChampionPlayCard() = default;
  virtual void Set(const ChampionRef& champion, const PlayDataRef& play,
                   const std::optional<std::vector<proto::MetaPhase>>& phases, bool isPowerplay) = 0;
};

class PlayChanceAspectEntryWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  void Set(const ChampionRef& champion, const PlayDataRef& play,
           const std::optional<std::vector<proto::MetaPhase>>& phases, bool isPowerplay);
  float Offense() const { return offense_; }
  float Defense() const { return defense_; }

  IAlgorithmSettingsReference _algorithmSettings;
  TeamReference _ownTeam, _opponentTeam;
  Handle<Label> _title;
  selection::TermLabel _description, _blueAspectName, _redAspectName;
  Handle<Label> _blueAspectValue, _redAspectValue;
  /// A component that implements IChampionPlayCard; none is fine.
  Handle<Component> _championCard;
  Handle<ImageFromAddressableWI> _blueAspect, _redAspect;
  std::vector<Handle<ImageFromAddressableWI>> _roles;

 private:
  float offense_ = 0, defense_ = 0;
};

class PlayChanceInitiativeEntryWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  void Set(const ChampionRef& champion, const PlayDataRef& play,
           const std::optional<std::vector<proto::MetaPhase>>& phases, bool isPowerplay);
  const std::string& Term() const { return _phaseDescription.shownTerm; }

  selection::TermLabel _phaseDescription;
  Handle<Label> _initiative;
  Handle<Component> _championCard;
  Handle<PowerSpikeStripWI> _powerSpike;
};

}  // namespace tolva
