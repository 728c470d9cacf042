#pragma once
// The scrim opponents on screen: the cards ordered by difficulty, the difficulty configuration that names and
// colours each difficulty, and the values and binding that show an opponent's difficulty. The one-field values
// of an opponent (`TeamNameFromOpponentData` and its kin) stand in scrim_opponents.cpp.
#include <map>
#include <optional>
#include <string>

#include "engine/ui/label.h"
#include "features/scrims/scrim_system.h"
#include "framework/binding.h"
#include "framework/loca.h"
#include "framework/stylesheet.h"
#include "framework/widget_list.h"
#include "match/prep/team_composition.h"
#include "model/difficulty.h"
#include "model/model_vars.h"
#include "model/vars/scrims.h"
#include "services/analytics/analytics_enums.h"
#include "shell/header/header.h"
#include "widgets/emblem/emblem.h"
#include "widgets/rewards/reward_display.h"

namespace tolva {

/// Names and colours of the difficulties, one entry each.
class DifficultyConfig : public Asset {
 public:
  struct Entry {
    model::DifficultyId difficulty = model::DifficultyId::EASY;
    Color colorDark{1, 1, 1, 1};
    Handle<Stylesheet> colorDarkStylesheet;
    Color colorLight{1, 1, 1, 1};
    Handle<Stylesheet> colorLightStylesheet;
    std::string locaKey;
    void Describe(Fields& f) {
      f("difficulty", difficulty)("colorDark", colorDark)("colorDarkStylesheet", colorDarkStylesheet);
      f("colorLight", colorLight)("colorLightStylesheet", colorLightStylesheet)("locaKey", locaKey);
    }
  };
  void Describe(Fields& f) override { f("_entries", _entries); }
  /// Indexes the entries by difficulty; a second entry of one difficulty fails the load.
  void OnAfterLoad() override;

  /// Null without an entry.
  const Entry* DataForDifficulty(model::DifficultyId dif) const;
  /// The entry of the difficulty of that name (an opponent's `difficulty`); null for none or any other name.
  const Entry* DataForName(const std::optional<std::string>& name) const;
  std::optional<Color> GetDarkColorForDifficulty(model::DifficultyId dif) const { return Look(dif, &Entry::colorDark); }
  std::optional<Color> GetLightColorForDifficulty(model::DifficultyId dif) const {
    return Look(dif, &Entry::colorLight);
  }
  Stylesheet* GetDarkStylesheetForDifficulty(model::DifficultyId dif) const {
    return Look(dif, &Entry::colorDarkStylesheet).value_or(nullptr).get();
  }
  Stylesheet* GetLightStylesheetForDifficulty(model::DifficultyId dif) const {
    return Look(dif, &Entry::colorLightStylesheet).value_or(nullptr).get();
  }
  /// Null without an entry.
  const std::string* GetLocaKeyForDifficulty(model::DifficultyId dif) const {
    const Entry* e = DataForDifficulty(dif);
    return e ? &e->locaKey : nullptr;
  }

  std::vector<Entry> _entries;

 private:
  template <class T>
  std::optional<T> Look(model::DifficultyId dif, T Entry::* field) const {
    const Entry* e = DataForDifficulty(dif);
    return e ? std::optional<T>(e->*field) : std::nullopt;
  }
  std::map<model::DifficultyId, size_t> index_;
};

/// The rewards of a win over one opponent, one reward widget each, in the own club's colours.
class WidgetsFromScrimRewards : public WidgetsFrom<model::Ptr<model::Reward>, RewardWI> {
 public:
  void Describe(Fields& f) override;
  /// Keeps the opponent and rebuilds at once.
  void Set(model::Ptr<model::Opponent> opponent);

  BrandingReference _ownTeamBranding;

 protected:
  bool InstantiateAsChildren() const override { return true; }
  Items GetItems() override;
  void SetWidget(RewardWI& widget, const model::Ptr<model::Reward>& item, int index) override;

 private:
  model::Ptr<model::Opponent> _opponent;
};

/// One opponent card: emblem, name, power, condition cost, difficulty, composition, rewards and the challenge.
/// Its parts are the card's children named after its fields.
class ScrimOpponentWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  /// Fills the card; a null opponent leaves it as it is.
  void Set(model::Ptr<model::Opponent> opponent);
  void OnChallengeClicked();
  /// Scouts the opponent's team, named by its ids so that the scouting fetches it with its gear.
  void OnScoutClicked();
  const model::Ptr<model::Opponent>& Shown() const { return _opponent; }

  Handle<EmblemFromBrandingWI> _emblem;
  Handle<Label> _teamName, _teamPower;
  Handle<Localize> _difficultyLoca;
  Handle<TextWithStylesheet> _difficultyText;
  Handle<Label> _conditionCostText;
  Handle<TeamCompositionWI> _teamCompositionWI;
  Handle<WidgetsFromScrimRewards> _rewards;
  Handle<ScrimSystem> _scrimSystem;
  Handle<TeamDescriptorEvent> _scoutTeam;
  Handle<DifficultyConfig> _difficultyConfig;
  /// The chip behind the difficulty's name, in the difficulty's dark colour; hidden without an entry.
  Handle<Image> _difficultyChip;

 private:
  void ShowTeam(const model::Opponent& o);
  void ShowDifficulty(const DifficultyConfig::Entry* entry);
  Stylesheet* _currentStylesheet = nullptr;
  model::Ptr<model::Opponent> _opponent;
};

/// The opponent cards, as children, easiest first; opponents of one difficulty keep the backend's order.
class WidgetsFromScrim : public WidgetsFrom<model::Ptr<model::Opponent>, ScrimOpponentWI> {
 public:
  void Describe(Fields& f) override;
  /// The list sorted by difficulty level; null for none.
  static Items Sorted(const Items& list);

  OpponentListReference _list;

 protected:
  bool InstantiateAsChildren() const override { return true; }
  Items GetItems() override { return Sorted(_list.Value()); }
  void SetWidget(ScrimOpponentWI& card, const model::Ptr<model::Opponent>& item, int index) override;
};

/// A fact of the opponent's difficulty entry; none without an opponent, a known difficulty or an entry.
template <class Base, auto Field>
class FromOpponentDifficulty : public Base {
 public:
  void Describe(Fields& f) override { f("opponent", opponent).Required("config", config); }
  typename Base::Val Compute() override {
    auto o = opponent.Value();
    const DifficultyConfig::Entry* e = o ? config->DataForName(o->difficulty) : nullptr;
    if (!e) return {};
    return e->*Field;
  }
  OpponentReference opponent;
  Handle<DifficultyConfig> config;
};

class TeamDifficultyLocaFromOpponentData
    : public FromOpponentDifficulty<SceneStringViewBase, &DifficultyConfig::Entry::locaKey> {};
class TeamDifficultyDarkColorFromOpponentData
    : public FromOpponentDifficulty<SceneColorViewBase, &DifficultyConfig::Entry::colorDark> {};
class TeamDifficultyLightColorFromOpponentData
    : public FromOpponentDifficulty<SceneColorViewBase, &DifficultyConfig::Entry::colorLight> {};

/// Styles the text on its object by the opponent's difficulty: the light or dark sheet, else the default one.
class TextStylesheetFromTeamDifficulty : public Binding {
 public:
  void Describe(Fields& f) override;
  void OnValueChanged() override;

  OpponentReference opponent;
  Handle<DifficultyConfig> config;
  bool _useLightStyle = false;
  Handle<Stylesheet> _defaultStylesheet;

 private:
  Stylesheet* Chosen(const DifficultyConfig::Entry* entry) const;
  Handle<TextWithStylesheet> _textField;
  Handle<Stylesheet> _existingStylesheet;
};

}  // namespace tolva
