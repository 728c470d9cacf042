#pragma once
// The play details: one of the five plays of the champion shown in the champion details, with its name and
// description, its roles, its chances (the aspect and initiative entries of the play choice) and what each dice
// outcome brings about, and a strip of the five plays to cycle through.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "framework/binding.h"
#include "framework/loca.h"
#include "match/prep/champions/champion_details.h"
#include "match/prep/selection/play_chance_entries.h"
#include "shell/context/context.h"

// A play of the catalogue, held as its own copy (as the play context stack holds them).
TOLVA_PAYLOAD_ALIASES(PlayData, ::tolva::RecordPayload<::tolva::rules::PlayData>, ::tolva::policy::Pass,
                      ::tolva::policy::Pass)

namespace tolva {

/// The title (standard or power play) and the champion's two preferred roles.
class PlayDetailsHeaderWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  /// A role of Unspecified hides its icon's holder.
  void Set(bool hasPowerPlay, proto::Role role1, proto::Role role2);

  Handle<Localize> _title;
  Handle<Object> _powerPlayIcon;
  Handle<Image> _roleIcon1, _roleIcon2;
};

/// One of the five plays in the strip: the champion, silver or gold, larger when selected.
class PlayDetailsPlayListPlayWI : public WidgetInterface {
 public:
  enum class PlayState : int32_t { Selected = 0, Unselected = 1 };
  void Describe(Fields& f) override;
  void Set(const ChampionRef& champion, const PlayDataRef& play,
           const std::optional<std::vector<proto::MetaPhase>>& phases, PlayState state, bool unavailable);

  Handle<Image> _border;
  Handle<Image> _champion;
  Handle<Object> _darken;
};

/// What one dice outcome of the play brings about, one line a consequence, beside the play's card.
class PlayEffectEntryWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  void Set(const ChampionRef& champion, const PlayDataRef& play,
           const std::optional<std::vector<proto::MetaPhase>>& phases, bool isPowerplay);
  /// Fills the lines from the top, a manual text first where one is translated; what finds no free line is left
  /// out. An outcome that brings nothing about shows the empty state in place of lines. Returns the number of
  /// lines shown.
  int FillList(proto::matchcalc::DiceRollOutcome outcome, const rules::PlayData& playData);

  std::vector<Handle<Localize>> _entries;
  std::vector<Handle<LocalizationParams>> _entriesParams;
  Handle<ChampionDetailsPlayCardWI> _championCard;  // the entry of the outcome repeats the play's card; optional
  Handle<Object> _emptyState;                       // says that the outcome changes nothing; optional
  proto::matchcalc::DiceRollOutcome _diceRollOutcome = proto::matchcalc::DICE_ROLL_OUTCOME_GOOD;
};

/// The modal's body. It opens with a play index of the champion in the champion context.
class PlayDetailsWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  /// Caches the champion's five plays and shows the one at `index`; nothing without an index, a champion or a
  /// catalogue.
  void Set(std::optional<int32_t> index);
  void Next();
  void Previous();
  int32_t CurrentIndex() const { return _currentIndex; }
  const std::array<ChampionPlay, 5>& CachedPlays() const { return _cachedPlays; }

  IAlgorithmSettingsReference _algorithmSettings;
  ChampionReference _selectedChampion;
  Handle<PlayChanceAspectEntryWI> _aspectInfo;
  Handle<PlayChanceInitiativeEntryWI> _initiativeInfo;
  std::vector<Handle<PlayEffectEntryWI>> _effectEntries;
  std::vector<Handle<PlayDetailsPlayListPlayWI>> _playSlots;
  Handle<PlayDetailsHeaderWI> _header;
  Handle<Localize> _playName, _playDescription;
  Handle<LocalizationParams> _playDescriptionParams;

 private:
  void FillPlayData();
  ChampionRef _champion;
  std::array<ChampionPlay, 5> _cachedPlays;
  int32_t _currentIndex = 0;
};

/// The top of the play context stack; none when it is missing or empty.
class PlayDataFromContext : public GlobalPlayDataViewBase {
 public:
  void Describe(Fields& f) override { f("_playDataContextStack", _playDataContextStack); }
  model::Ptr<rules::PlayData> Compute() override;
  PlayDataListReference _playDataContextStack;
};

}  // namespace tolva

TOLVA_ENUM_MEMBERS(tolva::PlayDetailsPlayListPlayWI::PlayState, Selected, Unselected);
