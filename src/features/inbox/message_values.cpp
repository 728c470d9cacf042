#include "features/inbox/message_values.h"

#include "framework/binding.h"
#include "framework/widget_list.h"

namespace tolva {

/// A row per effect of a list (such as a level-up's rewards), as children.
class RewardWidgetsFromLevelUpMessage : public WidgetsFrom<model::Ptr<model::EffectResult>, EffectResultSceneVariable> {
 public:
  void Describe(Fields& f) override {
    WidgetsFrom::Describe(f);
    f("_effectResults", effects);
  }

 protected:
  bool InstantiateAsChildren() const override { return true; }
  Items GetItems() override { return effects.Value(); }
  void SetWidget(EffectResultSceneVariable& row, const model::Ptr<model::EffectResult>& e, int) override { row.Set(e); }
  EffectResultListReference effects;
};
TOLVA_COMPONENT(RewardWidgetsFromLevelUpMessage);

/// The winner's key for placement 0, the loser's for any other; none without a placement.
class PreambleFromTournamentRewardMessage : public SceneStringViewBase {
 public:
  void Describe(Fields& f) override {
    f("_placement", placement)("winnerLocaKey", winnerLocaKey)("LoserLocaKey", loserLocaKey);
  }
  std::optional<std::string> Compute() override {
    auto p = placement.Value();
    if (!p) return std::nullopt;
    return *p == 0 ? winnerLocaKey : loserLocaKey;
  }
  IntReference placement;
  std::string winnerLocaKey, loserLocaKey;
};
TOLVA_COMPONENT(PreambleFromTournamentRewardMessage);

/// Whether there is an icon of the editor-set type; false otherwise, never none.
class IsIconTypeFromMessageIcon : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override { f("_messageIcon", icon)("iconType", iconType); }
  std::optional<bool> Compute() override {
    auto i = icon.Value();
    return i && i->type == iconType;
  }
  MessageIconReference icon;
  model::IconType iconType = model::IconType::None;
};
TOLVA_COMPONENT(IsIconTypeFromMessageIcon);

/// A new purchase need of the message and the selected shop item, each none when its reference has none; the offer
/// popup shop takes it as the message's need, whole.
class MessagePurchaseNeedFromMessageData : public SceneMessagePurchaseNeedViewBase {
 public:
  void Describe(Fields& f) override { f("_message", message)("_shopItem", shopItem); }
  model::Ptr<model::MessagePurchaseNeed> Compute() override {
    auto need = std::make_shared<model::MessagePurchaseNeed>();
    need->messageData = message.Value();
    need->shopItem = shopItem.Value();
    return need;
  }
  MessageDataReference message;
  ShopItemConfigReference shopItem;
};
TOLVA_COMPONENT(MessagePurchaseNeedFromMessageData);

/// Sets each of the message's parameters on the localisation parameters of its object: backslashes made slashes,
/// the result translated where it is a term, else the value as it is.
class LocaParamsFromMessageData : public Binding {
 public:
  void Describe(Fields& f) override { f("_message", message); }
  void OnValueChanged() override {
    auto m = message.Value();
    if (!m || !m->locaParams) return;
    auto* params = object().Get<LocalizationParams>();
    if (!params) return;
    for (auto& [name, value] : *m->locaParams) {
      std::string key = value.text;
      std::ranges::replace(key, '\\', '/');
      std::string translated = model::TranslateOrEmpty(key);
      params->SetParameterValue(name, translated.empty() ? value.text : translated);
    }
  }
  MessageDataReference message;
};
TOLVA_COMPONENT(LocaParamsFromMessageData);

/// A portrait icon shows the portrait object with the icon's portrait and no branding; a static one leaves it as it
/// is; none hides it.
class ImageFromMessageIcon : public Binding {
 public:
  void Describe(Fields& f) override { f("_messageIcon", icon).Required("_portrait", portrait); }
  void OnValueChanged() override {
    auto i = icon.Value();
    if (i && i->type == model::IconType::STATIC) return;
    if (!i || i->type != model::IconType::PORTRAIT) return portrait->SetActive(false);
    portrait->SetActive(true);
    if (auto* setup = portrait->Get<ProfilePictureSetupSceneVariable>()) setup->Set(i->portrait);
    if (auto* branding = portrait->Get<BrandingSceneVariable>()) branding->Set(nullptr);
  }
  MessageIconReference icon;
  Handle<Object> portrait;
};
TOLVA_COMPONENT(ImageFromMessageIcon);
TOLVA_COMPONENT(IconAddressFromMessageIcon);

}  // namespace tolva
