/*
 * Holds the data of staff, gear, vanity items, portraits and showcase items, and the few rules
 * computed from it. Each record names its fields to a Fields visitor through Describe, and the
 * item kinds extend the list of their common base. Screens work on that base: its non-virtual
 * accessors cache what the virtual Get methods of the concrete kind build. The caches stay out of
 * Describe and are not reset when a field changes, so items should be complete before their
 * sprites are read.
 */
#pragma once
// Staff, gear, vanity and showcase items, portraits, and the merge thresholds.
#include "engine/core/enum_members.h"
#include "model/branding.h"
#include "model/effects.h"
#include "model/message_text.h"

namespace tolva::model {

// A forward declaration is enough here, as Team is only taken by reference; items.cpp includes its
// definition.
struct Team;

// The enumerators are listed again in TOLVA_ENUM_MEMBERS at the end of the header, so a change
// here has to be made there too.
enum class GearSlot : int32_t { Unknown, PC, MOUSE, KEYBOARD, HEADSET, DESK_TOY };
// There is no unknown member: a slot left unset reads as HEAD, the value 0. The spelling of the
// names also ends up in sprite paths, through VanityItem::GetBackground.
enum class VanitySlot : int32_t { HEAD, EYE, NECK, BEARD };
// Names single places, so the five trophy places are told apart here, while ShowcaseSlotType below
// only tells the kind.
enum class ShowcaseSlotId : int32_t {
  BACKGROUND,
  TROPHY_1,
  TROPHY_2,
  TROPHY_3,
  TROPHY_4,
  TROPHY_5,
  DECORATION_LEFT,
  DECORATION_RIGHT
};
enum class ShowcaseSlotType : int32_t { BACKGROUND, TROPHY, DECORATION };

/// A staff member with a periodic reward and its cooldown (seconds) and contract (days).
struct Staff {
  int32_t staffId = 0;
  Str name{};
  Str role{};
  Str position{};
  proto::Rarity rarity = proto::RARITY_UNSPECIFIED;
  // The inline struct keyword declares ProfilePictureSetup in this namespace, which lets the
  // pointer stand before the definition further down.
  Ptr<struct ProfilePictureSetup> picture{};
  // May be null, in which case MaxCurrencyGain gives 0.
  Ptr<Effect> rewardEffect{};
  Str nationality{};
  int32_t staffPower = 0;
  // Divides in both ShareOfCooldown and MaxCurrencyGain. The latter tests for 0 first; the former
  // does not, and TimerSkipHc filters the non-finite result.
  int32_t cooldown = 0;
  int32_t contractLength = 0;
  int32_t sellingPrice = 0;
  // Raised to the power of the team's staffAccelerationCount. At the default of 1 the price does
  // not depend on that count; above 1 each further acceleration makes the next one dearer.
  float acceleratePriceBase = 1;
  // Added to the power before the share is applied, so it is the part of the price that does not
  // grow with the count.
  float acceleratePriceStart = 0;
  // A raw timestamp, not Ticks: it has to pass through TimestampToLocal before it is compared with
  // or subtracted from a server time.
  int64_t cooldownExpireAt = 0;
  int64_t contractExpireAt = 0;
  int32_t staffTemplateId = 0;
  // While true, the staff member is not collectable even if the cooldown has run out.
  bool isCollecting = false;
  // The role stays a string in the record and is looked up on each call, so a change to `role`
  // shows at once.
  const StaffRole* GetRole() const { return StaffRole::FromString(role); }
  const RoomType* GetPosition() const { return RoomType::FromString(position); }
  /// The end of the cooldown in local time minus `serverTime`; negative once it is over.
  Ticks GetTimeTillCooldown(Ticks serverTime) const;
  /// A server time is known, nothing is being collected and the cooldown is over.
  bool IsCollectable(std::optional<Ticks> serverTime) const;
  /// The share of the cooldown still to run.
  float GetProgressToCollection(Ticks serverTime) const;
  /// The share of the cooldown that `left` (as `GetTimeTillCooldown` gives it) is.
  float ShareOfCooldown(Ticks left) const;
  /// The hard-currency price of skipping the rest of the cooldown.
  Ptr<Price> GetTimerSkipPrice(Ticks serverTime, const Team& team) const;
  /// What the contract yields at most, for currency rewards; 0 otherwise or without a cooldown.
  int64_t MaxCurrencyGain() const;
  // The quoted names are independent of the members, so renaming a member leaves the described
  // name as it was. A new member takes part only once it is added here.
  void Describe(Fields& f) {
    f("staffId", staffId)("name", name)("role", role)("position", position)("rarity", rarity)("picture", picture)(
        "rewardEffect", rewardEffect)("nationality", nationality)("staffPower", staffPower)("cooldown", cooldown)(
        "contractLength", contractLength)("sellingPrice", sellingPrice)("acceleratePriceBase", acceleratePriceBase)(
        "acceleratePriceStart", acceleratePriceStart)("cooldownExpireAt", cooldownExpireAt)(
        "contractExpireAt", contractExpireAt)("staffTemplateId", staffTemplateId)("isCollecting", isCollecting);
  }
};

/// A slot of the staff screens, built by the client.
struct StaffSlot {
  int32_t slotNr = 0;
  bool isLocked = false;
  bool isUpgrading = false;
  Ptr<Staff> staff{};
  Ptr<Price> upgradePrice{};
  // Not named in Describe below, so code that works through Fields does not see it.
  std::optional<Ticks> upgradeCompleteAt{};
  Duration totalUpgradeDuration{};
  const RoomType* roomType = nullptr;
  Str connectedRoom{};
  void Describe(Fields& f) {
    f("slotNr", slotNr)("isLocked", isLocked)("isUpgrading", isUpgrading)("staff", staff)("upgradePrice", upgradePrice)(
        "totalUpgradeDuration", totalUpgradeDuration)("roomType", roomType)("connectedRoom", connectedRoom);
  }
};

/// Base of the three item kinds that the inventory and merge screens show alike.
struct MergeableItem {
  int64_t id = 0;
  Str templateId{};
  int32_t mergeValue = 0;
  // Starts as true, so an item counts as seen unless it is marked otherwise; Describe passes the
  // same value along as a third argument.
  bool seen = true;
  proto::Rarity rarity = proto::RARITY_UNSPECIFIED;
  bool equipped = false;
  virtual ~MergeableItem() = default;
  virtual std::string Loca() const = 0;
  // Empty for kinds without a level, which differs from a level of 0.
  virtual std::optional<int32_t> Level() const = 0;
  /// Computed on first read and kept.
  const Ptr<SpriteDefinition>& Icon() const;
  const Ptr<SpriteDefinition>& Background() const;
  // Kinds without a rounded sprite fall back to the plain background and share its cache. A kind
  // that has one overrides this as well as GetBackgroundRounded, as Gear does; overriding only the
  // latter would not change what this returns.
  virtual const Ptr<SpriteDefinition>& RoundedBackground() const { return Background(); }
  // Merging is allowed unless a kind says otherwise; ShowcaseItem decides it for each item.
  virtual bool Mergable() const { return true; }
  // Builds the sprite anew or hands out a stored one, without caching. Readers go through Icon,
  // which keeps the result.
  virtual Ptr<SpriteDefinition> GetIcon() const = 0;
  virtual Ptr<SpriteDefinition> GetBackground() const = 0;
  virtual Ptr<SpriteDefinition> GetBackgroundRounded() const { return GetBackground(); }
  /// The member name of the rarity ("Star").
  std::string RarityName() const;

 protected:
  // Mutable, because the const accessors fill them on first read. Copying an item copies filled
  // caches too, so a copy whose rarity or icon is then changed still shows the old sprites.
  mutable Ptr<SpriteDefinition> _icon, _background;

 public:
  virtual void Describe(Fields& f) {
    f("id", id)("templateId", templateId)("mergeValue", mergeValue)("seen", seen, bool(true))("rarity", rarity)(
        "equipped", equipped);
  }
};

struct GearEffectParam {
  Str name{};
  int32_t value = 0;
  void Describe(Fields& f) { f("name", name)("value", value); }
};

struct GearEffect {
  Str effectId{};
  Str effectType{};
  RefArray<GearEffectParam> effectParams{};
  void Describe(Fields& f) { f("effectId", effectId)("effectType", effectType)("effectParams", effectParams); }
};

// Its texts come as MessageText with the item, unlike the other two kinds, which look theirs up by
// templateId.
struct Gear : MergeableItem {
  GearSlot slot = GearSlot::Unknown;
  Str baseType{};
  int32_t level = 0;
  Str icon{};
  int32_t requiredFameLevel = 0;
  Ptr<MessageText> name{};
  Ptr<MessageText> description{};
  RefArray<GearEffect> effects{};
  std::string Loca() const override;
  // The level shown for gear is the fame level it requires, not the `level` field.
  std::optional<int32_t> Level() const override { return requiredFameLevel; }
  const Ptr<SpriteDefinition>& RoundedBackground() const override;
  Ptr<SpriteDefinition> GetIcon() const override;
  Ptr<SpriteDefinition> GetBackground() const override;
  Ptr<SpriteDefinition> GetBackgroundRounded() const override;

 private:
  // Kept apart from the base caches, since gear shows both the plain and the rounded background.
  mutable Ptr<SpriteDefinition> _roundedBackground;

 public:
  // The base goes first, so the common fields precede those of gear. Without that call id, rarity
  // and the other shared fields would be left out.
  void Describe(Fields& f) override {
    MergeableItem::Describe(f);
    f("slot", slot)("baseType", baseType)("level", level)("icon", icon)("requiredFameLevel", requiredFameLevel)(
        "name", name)("description", description)("effects", effects);
  }
};

/// The equipped gear, one item a slot.
struct TeamGearSlots {
  // A null pointer means that nothing is equipped there, and GetGear passes it on as such.
  Ptr<Gear> mouse{};
  Ptr<Gear> keyboard{};
  Ptr<Gear> pc{};
  Ptr<Gear> headset{};
  Ptr<Gear> deskToy{};
  /// None for Unknown or any other value.
  Ptr<Gear> GetGear(GearSlot slot) const;
  void Describe(Fields& f) {
    f("mouse", mouse)("keyboard", keyboard)("pc", pc)("headset", headset)("deskToy", deskToy);
  }
};

struct SpriteOverride {
  Str layer{};
  Ptr<SpriteDefinition> definition{};
  void Describe(Fields& f) { f("layer", layer)("definition", definition); }
};

// Has no level, and cannot show an icon until `icon` is set.
struct VanityItem : MergeableItem {
  VanitySlot slot = VanitySlot::HEAD;
  RefArray<SpriteOverride> assets{};
  bool showInWardrobe = false;
  // Must be set before Icon is read, because GetIcon throws on null. Its sprite is the bare name
  // inside the atlas, not a full path.
  Ptr<SpriteDefinition> icon{};
  bool isWardrobeItem = false;
  std::string Loca() const override;
  std::optional<int32_t> Level() const override { return std::nullopt; }
  Ptr<SpriteDefinition> GetIcon() const override;
  Ptr<SpriteDefinition> GetBackground() const override;
  void Describe(Fields& f) override {
    MergeableItem::Describe(f);
    f("slot", slot)("assets", assets)("showInWardrobe", showInWardrobe)("icon", icon)("isWardrobeItem", isWardrobeItem);
  }
};

/// The vanity items a portrait wears.
struct VanityItems {
  Ptr<VanityItem> head{};
  Ptr<VanityItem> eye{};
  Ptr<VanityItem> neck{};
  Ptr<VanityItem> beard{};
  void Describe(Fields& f) { f("head", head)("eye", eye)("neck", neck)("beard", beard); }
};

/// A portrait: one definition per layer from back to front, then the worn items.
struct ProfilePictureSetup {
  // Each layer starts with a definition whose sprite is "NONE" rather than with a null pointer, so
  // a fresh setup can be read without null checks. The members stand in drawing order, and
  // Describe lists them in the same order.
  Ptr<SpriteDefinition> background = Layer("Background_Rookie");
  Ptr<SpriteDefinition> hairBack = Layer("Skin_01");
  Ptr<SpriteDefinition> body = Layer("Skin_01");
  Ptr<SpriteDefinition> face = Layer("Hair_Blonde");
  Ptr<SpriteDefinition> head = Layer("Hair_Blonde");
  Ptr<SpriteDefinition> eyes = Layer("Hair_Blonde");
  Ptr<SpriteDefinition> mouth = Layer("Hair_Blonde");
  Ptr<SpriteDefinition> hairMid = Layer("Hair_Blonde");
  // The one layer made as PORTRAIT_BRANDED. It fills all three palette arguments, which Layer
  // cannot do, so it calls Make directly.
  Ptr<SpriteDefinition> jersey =
      SpriteDefinition::Make("NONE", "Hair_Blonde", "Skin_01", "Skin_01", ImageType::PORTRAIT_BRANDED);
  Ptr<SpriteDefinition> shirt = Layer("Hair_Blonde");
  Ptr<SpriteDefinition> forearms = Layer("Skin_01");
  Ptr<SpriteDefinition> neckAccessory = Layer("Clothing_Businessman_01");
  Ptr<SpriteDefinition> vest = Layer("Clothing_Businessman_01");
  Ptr<SpriteDefinition> jacket = Layer("Clothing_Businessman_01");
  Ptr<SpriteDefinition> faceAccessory = Layer("Clothing_Businessman_01");
  Ptr<SpriteDefinition> glasses = Layer("Clothing_Businessman_01");
  Ptr<SpriteDefinition> hairFront = Layer("Clothing_Businessman_01");
  Ptr<SpriteDefinition> hat = Layer("Clothing_Businessman_01");
  // Starts as an empty set, so a new portrait wears nothing but the set itself can be read.
  Ptr<VanityItems> vanityitems = std::make_shared<VanityItems>();
  // Static, as the member initialisers above call it while the setup is still being built.
  static Ptr<SpriteDefinition> Layer(const char* palette) {
    return SpriteDefinition::Make("NONE", palette, std::nullopt, std::nullopt, ImageType::PORTRAIT);
  }
  void Describe(Fields& f) {
    f("background", background)("hairBack", hairBack)("body", body)("face", face)("head", head)("eyes", eyes)(
        "mouth", mouth)("hairMid", hairMid)("jersey", jersey)("shirt", shirt)("forearms", forearms)(
        "neckAccessory", neckAccessory)("vest", vest)("jacket", jacket)("faceAccessory", faceAccessory)(
        "glasses", glasses)("hairFront", hairFront)("hat", hat)("vanityitems", vanityitems);
  }
};

struct VanityCatalog {
  RefArray<VanityItem> playerVanityItems{};
  void Describe(Fields& f) { f("playerVanityItems", playerVanityItems); }
};

// Brings ready-made sprite definitions for icon and image; only its background is derived from the
// rarity.
struct ShowcaseItem : MergeableItem {
  Ptr<SpriteDefinition> icon{};
  Ptr<SpriteDefinition> image{};
  ShowcaseSlotType slotType = ShowcaseSlotType::BACKGROUND;
  bool mergeable = false;
  Str sourceAchievement{};
  bool includeInShowAll = false;
  bool isWardrobeItem = false;
  std::string Loca() const override;
  std::optional<int32_t> Level() const override { return std::nullopt; }
  bool Mergable() const override { return mergeable; }
  // Returns the definition as it is, with no atlas path added. It may be null, and Icon then asks
  // again on the next read.
  Ptr<SpriteDefinition> GetIcon() const override { return icon; }
  Ptr<SpriteDefinition> GetBackground() const override;
  const Ptr<SpriteDefinition>& Image() const;
  Ptr<SpriteDefinition> GetImage() const { return image; }
  std::string Description() const;
  std::string Location() const;

 private:
  // Filled by Image from `image` on first read; replacing `image` afterwards does not change what
  // Image returns.
  mutable Ptr<SpriteDefinition> _image;

 public:
  void Describe(Fields& f) override {
    MergeableItem::Describe(f);
    f("icon", icon)("image", image)("slotType", slotType)("mergeable", mergeable)(
        "sourceAchievement", sourceAchievement)("includeInShowAll", includeInShowAll)("isWardrobeItem", isWardrobeItem);
  }
};

// The id tells the place and the type the kind. They are separate fields that nothing here keeps
// in step, so whoever sets one must set the other to match.
struct ShowcaseSlot {
  ShowcaseSlotId slotId = ShowcaseSlotId::BACKGROUND;
  ShowcaseSlotType slotType = ShowcaseSlotType::BACKGROUND;
  Ptr<ShowcaseItem> item{};
  void Describe(Fields& f) { f("slotId", slotId)("slotType", slotType)("item", item); }
};

struct Showcase {
  RefArray<ShowcaseSlot> slots{};
  void Describe(Fields& f) { f("slots", slots); }
};

struct ShowcaseCatalog {
  RefArray<ShowcaseItem> showcaseItems{};
  void Describe(Fields& f) { f("showcaseItems", showcaseItems); }
};

struct MergingThreshold {
  int32_t threshold = 0;
  Ptr<Effect> lootBox{};
  /// Orders thresholds ascending.
  int CompareTo(const MergingThreshold& other) const {
    // Gives 1, 0 or -1 from two comparisons: 100 against 50 is 1 - 0 = 1, and 50 against 100 is 0
    // - 1 = -1. Subtracting the thresholds instead could overflow.
    return (threshold > other.threshold) - (threshold < other.threshold);
  }
  void Describe(Fields& f) { f("threshold", threshold)("lootBox", lootBox); }
};

/// Built by the merge screens; the items keep their own kinds.
struct MergeData {
  RefArray<MergingThreshold> thresholds{};
  // Holds pointers to the base, so Describe, Loca and the sprite methods run as the concrete kind
  // defines them, and gear, vanity and showcase items can share one list.
  RefArray<MergeableItem> items{};
  void Describe(Fields& f) { f("thresholds", thresholds)("items", items); }
};

struct ProgressMergeData {
  Ptr<MergeData> mergeData{};
  Ptr<MergingThreshold> milestone{};
  void Describe(Fields& f) { f("mergeData", mergeData)("milestone", milestone); }
};
}  // namespace tolva::model

// Stands outside the namespace, hence the full names. The lists supply the member names by which
// enum values are looked up, such as the slot name in a vanity background path.
TOLVA_ENUM_MEMBERS(tolva::model::GearSlot, Unknown, PC, MOUSE, KEYBOARD, HEADSET, DESK_TOY);
TOLVA_ENUM_MEMBERS(tolva::model::VanitySlot, HEAD, EYE, NECK, BEARD);
TOLVA_ENUM_MEMBERS(tolva::model::ShowcaseSlotId, BACKGROUND, TROPHY_1, TROPHY_2, TROPHY_3, TROPHY_4, TROPHY_5,
                   DECORATION_LEFT, DECORATION_RIGHT);
TOLVA_ENUM_MEMBERS(tolva::model::ShowcaseSlotType, BACKGROUND, TROPHY, DECORATION);
