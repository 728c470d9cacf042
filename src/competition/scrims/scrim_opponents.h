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
#include "model/model_vars.h"
#include "widgets/emblem/emblem.h"
#include "widgets/rewards/reward_display.h"
#include "widgets/team/team_values.h"

namespace tolva {

/// The difficulty as a number.
enum class DifficultyId : int32_t { EASY = 0, MEDIUM = 1, HARD = 2 };
/// The member of exactly that name; none for anything else.
std::optional<DifficultyId> DifficultyFromString(const std::string& difficulty);

/// Names and colours of the difficulties, one entry each.
class DifficultyConfig : public Asset {
 public:
  struct Entry {
    DifficultyId difficulty = DifficultyId::EASY;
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

  const Entry* DataForDifficulty(DifficultyId dif) const;
  std::optional<Color> GetDarkColorForDifficulty(DifficultyId dif) const;
  std::optional<Color> GetLightColorForDifficulty(DifficultyId dif) const;
  Stylesheet* GetDarkStylesheetForDifficulty(DifficultyId dif) const;
  Stylesheet* GetLightStylesheetForDifficulty(DifficultyId dif) const;
  /// Null without an entry.
  const std::string* GetLocaKeyForDifficulty(DifficultyId dif) const;

  std::vector<Entry> _entries;

 private:
  std::map<DifficultyId, size_t> index_;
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

namespace getters {
inline model::Ptr<model::Branding> BrandingFromOpponentData(const model::Opponent& o) {
  return o.scrimTeam ? o.scrimTeam->branding : nullptr;
}
inline model::Str TeamNameFromOpponentData(const model::Opponent& o) {
  return o.scrimTeam ? o.scrimTeam->name : std::nullopt;
}
inline std::optional<int32_t> TeamPowerFromOpponentData(const model::Opponent& o) {
  if (!o.scrimTeam) return std::nullopt;
  return o.scrimTeam->TeamPower();
}
inline std::optional<int32_t> ConditionCostFromOpponentData(const model::Opponent& o) { return o.conditionCost; }
inline model::Str TeamDifficultyFromOpponentData(const model::Opponent& o) { return o.difficulty; }
}  // namespace getters

/// A value of the opponent in `opponent`.
template <class Base, auto Get>
class FromOpponent : public FieldOf<Base, OpponentReference, Get> {
 public:
  void Describe(Fields& f) override { f("opponent", this->source); }
};

class BrandingFromOpponentData : public FromOpponent<SceneBrandingViewBase, &getters::BrandingFromOpponentData> {};
class TeamNameFromOpponentData : public FromOpponent<SceneStringViewBase, &getters::TeamNameFromOpponentData> {};
class TeamPowerFromOpponentData : public FromOpponent<SceneIntViewBase, &getters::TeamPowerFromOpponentData> {};
class ConditionCostFromOpponentData : public FromOpponent<SceneIntViewBase, &getters::ConditionCostFromOpponentData> {};
class TeamDifficultyFromOpponentData
    : public FromOpponent<SceneStringViewBase, &getters::TeamDifficultyFromOpponentData> {};

/// A fact of the opponent's difficulty from the configuration; none without an opponent, a difficulty or an
/// entry.
template <class Base, class T, std::optional<T> (*Look)(const DifficultyConfig&, DifficultyId)>
class FromOpponentDifficulty : public Base {
 public:
  void Describe(Fields& f) override { f("opponent", opponent)("config", config); }
  typename Base::Val Compute() override {
    auto o = opponent.Value();
    if (!o || !o->difficulty || o->difficulty->empty() || !config) return {};
    auto dif = DifficultyFromString(*o->difficulty);
    if (!dif) return {};
    return Look(*config, *dif);
  }
  OpponentReference opponent;
  Handle<DifficultyConfig> config;
};

namespace getters {
std::optional<std::string> DifficultyLoca(const DifficultyConfig& c, DifficultyId d);
std::optional<Color> DifficultyDarkColor(const DifficultyConfig& c, DifficultyId d);
std::optional<Color> DifficultyLightColor(const DifficultyConfig& c, DifficultyId d);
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

TOLVA_ENUM(tolva::DifficultyId, ({{"EASY", tolva::DifficultyId::EASY},
                                  {"MEDIUM", tolva::DifficultyId::MEDIUM},
                                  {"HARD", tolva::DifficultyId::HARD}}));
