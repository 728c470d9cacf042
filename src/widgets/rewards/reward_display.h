#pragma once
// How every feature shows rewards: one reward's icon and amount, lists of rewards as rows, and the values that
// describe a reward or an effect.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "backend/content/reward_icons.h"
#include "framework/loca.h"
#include "framework/widget_list.h"
#include "model/model_vars.h"
#include "widgets/images/image_widgets.h"

namespace tolva {

/// One reward: its icon (on a background for branding rewards) and its amount text.
class RewardWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  /// Shows the reward; `branding` previews branding rewards on the club's colours.
  void Set(const model::Ptr<model::Reward>& reward, const model::Ptr<model::Branding>& branding);
  void OnClickShowReward();
  const model::Ptr<model::Reward>& Shown() const { return _reward; }
  /// The amount label's term: "Object/Reward/" + the converted type + "/Amount".
  std::string AmountTerm(const model::Reward& reward) const;
  /// The amount text: empty without an own team; the team-play increase for team-play rewards.
  std::string AmountText(const model::Reward& reward);

  /// When set, the widget follows this reward (with `_branding`) instead of waiting for `Set`.
  RewardReference _source;
  BrandingReference _branding;
  bool _useLargeIcon = false;
  TeamReference _ownTeam;
  GameConfigDataReference _gameConfigData;
  Handle<Component> _icon, _iconWithBg;
  Handle<Object> _iconParent, _iconBgParent;
  Handle<Localize> _amountLoca;
  Handle<LocalizationParams> _amountLocaParams;
  Handle<RewardEvent> _showRewardInfoEvent;
  Handle<backend::TrainingConstants> _trainingConstants;
  Handle<NamingScheme> _originalNaming, _targetNaming;

 protected:
  void Setup() override;

 private:
  void OnSourceChanged();
  ISpriteDefinitionView* ViewIn(const Handle<Component>& link, const Handle<Object>& parent) const;
  model::Ptr<model::Reward> _reward;
};

/// Shipped sprites by short name; names are exact and unique in a table.
class NamedSprites : public Asset {
 public:
  struct Entry {
    std::string name, sprite;
    void Describe(Fields& f) { f("name", name)("sprite", sprite); }
  };
  void Describe(Fields& f) override { f("_entries", _entries); }
  /// Indexes the entries; a repeated name fails the load.
  void OnAfterLoad() override;
  std::optional<std::string> SpriteForName(const std::string& name) const;
  std::vector<Entry> _entries;

 private:
  std::map<std::string, Entry> _dict;
};

/// The sprite `_namedSprites` holds for the name in `_spriteName`; none without a name, a table or an entry.
class SpriteFromNamedSprite : public SceneSpriteViewBase {
 public:
  void Describe(Fields& f) override { f("_spriteName", _spriteName)("_namedSprites", _namedSprites); }
  std::optional<SpriteAddress> Compute() override;
  StringReference _spriteName;
  Handle<NamedSprites> _namedSprites;
};

/// Decodes with one scheme and encodes with the other; the text as it is when either is missing.
std::string ConvertNaming(const std::string& text, const NamingScheme* from, const NamingScheme* to);

}  // namespace tolva
