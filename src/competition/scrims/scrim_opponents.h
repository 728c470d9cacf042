#pragma once
// The scrim opponents on screen: the cards ordered by difficulty, the difficulty configuration that names and
// colours each difficulty, the values that show one fact of an opponent, and the reward list of a card.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "competition/scrims/scrim_system.h"
#include "engine/ui/label.h"
#include "framework/binding.h"
#include "framework/loca.h"
#include "framework/stylesheet.h"
#include "framework/widget_list.h"
#include "match/prep/team_composition.h"
#include "model/difficulty.h"
#include "model/model_vars.h"
#include "widgets/emblem/emblem.h"
#include "widgets/rewards/reward_display.h"
#include "widgets/team/team_values.h"

namespace tolva {

/// Names and colours of the difficulties, one entry each.
class DifficultyConfig : public Asset {
 public:
  struct Entry {
    model::Difficulty difficulty = model::Difficulty::EASY;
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

  const Entry* DataForDifficulty(model::Difficulty dif) const;
  std::optional<Color> GetDarkColorForDifficulty(model::Difficulty dif) const;
  std::optional<Color> GetLightColorForDifficulty(model::Difficulty dif) const;
  Stylesheet* GetDarkStylesheetForDifficulty(model::Difficulty dif) const;
  Stylesheet* GetLightStylesheetForDifficulty(model::Difficulty dif) const;
  /// Null without an entry.
  const std::string* GetLocaKeyForDifficulty(model::Difficulty dif) const;

  std::vector<Entry> _entries;

 private:
  std::map<model::Difficulty, size_t> index_;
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
class ScrimOpponentWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  /// Fills the card; a null opponent leaves it as it is.
  void Set(model::Ptr<model::Opponent> opponent);
  void OnChallengeClicked();
  const model::Ptr<model::Opponent>& Shown() const { return _opponent; }

  Handle<EmblemFromBrandingWI> _emblem;
  Handle<Label> _teamName, _teamPower;
  Handle<Localize> _difficultyLoca;
  Handle<TextWithStylesheet> _difficultyText;
  Handle<Label> _conditionCostText;
  Handle<TeamCompositionWI> _teamCompositionWI;
  Handle<WidgetsFromScrimRewards> _rewards;
  Handle<ScrimSystem> _scrimSystem;
  Handle<DifficultyConfig> _difficultyConfig;
  /// Optional: the card's chip, tinted with the difficulty's dark colour.
  Handle<Image> _difficultyChip;

 protected:
  void Setup() override {}

 private:
  Stylesheet* _currentStylesheet = nullptr;
  model::Ptr<model::Opponent> _opponent;
};

/// The opponent cards, as children, easiest first; opponents of one difficulty keep the backend's order.
class WidgetsFromScrim : public WidgetsFrom<model::Ptr<model::Opponent>, OpponentSceneVariable> {
 public:
  void Describe(Fields& f) override;
  /// The list sorted by difficulty level; null for none.
  static Items Sorted(const Items& list);

  OpponentListReference _list;

 protected:
  bool InstantiateAsChildren() const override { return true; }
  Items GetItems() override { return Sorted(_list.Value()); }
  void SetWidget(OpponentSceneVariable& row, const model::Ptr<model::Opponent>& item, int index) override;
};

// ---- single facts of one opponent -----------------------------------------------------------------------------

TOLVA_VIEW(BrandingFromOpponentData, SceneBrandingViewBase, OpponentReference, "opponent",
           r.scrimTeam ? r.scrimTeam->branding : nullptr);
TOLVA_VIEW(TeamNameFromOpponentData, SceneStringViewBase, OpponentReference, "opponent",
           r.scrimTeam ? r.scrimTeam->name : std::nullopt);
TOLVA_VIEW(TeamPowerFromOpponentData, SceneIntViewBase, OpponentReference, "opponent",
           r.scrimTeam ? std::optional(r.scrimTeam->TeamPower()) : std::nullopt);
TOLVA_VIEW(ConditionCostFromOpponentData, SceneIntViewBase, OpponentReference, "opponent", r.conditionCost);
TOLVA_VIEW(TeamDifficultyFromOpponentData, SceneStringViewBase, OpponentReference, "opponent", r.difficulty);

/// A fact of the opponent's difficulty from the configuration; none without an opponent, a difficulty or an
/// entry.
template <class Base, class T, std::optional<T> (*Look)(const DifficultyConfig&, model::Difficulty)>
class FromOpponentDifficulty : public Base {
 public:
  void Describe(Fields& f) override { f("opponent", opponent)("config", config); }
  typename Base::Val Compute() override {
    auto o = opponent.Value();
    if (!o || !config) return {};
    auto dif = model::DifficultyOf(o->difficulty);
    if (!dif) return {};
    return Look(*config, *dif);
  }
  OpponentReference opponent;
  Handle<DifficultyConfig> config;
};

namespace getters {
std::optional<std::string> DifficultyLoca(const DifficultyConfig& c, model::Difficulty d);
std::optional<Color> DifficultyDarkColor(const DifficultyConfig& c, model::Difficulty d);
std::optional<Color> DifficultyLightColor(const DifficultyConfig& c, model::Difficulty d);
}  // namespace getters

class TeamDifficultyLocaFromOpponentData
    : public FromOpponentDifficulty<SceneStringViewBase, std::string, &getters::DifficultyLoca> {};
class TeamDifficultyDarkColorFromOpponentData
    : public FromOpponentDifficulty<SceneColorViewBase, Color, &getters::DifficultyDarkColor> {};
class TeamDifficultyLightColorFromOpponentData
    : public FromOpponentDifficulty<SceneColorViewBase, Color, &getters::DifficultyLightColor> {};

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
  Handle<TextWithStylesheet> _textField;
  Handle<Stylesheet> _existingStylesheet;
};

}  // namespace tolva
