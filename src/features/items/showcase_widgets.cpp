/*
 * Draws the showcase and its inventory, and turns taps into calls on the showcase system.
 * ShowcaseWI paints the eight slots and, on a tap, either opens the slot for editing or shows the
 * item's details and reports the tap. WidgetsFromShowcaseItems chooses and orders the inventory's
 * cells out of owned items, the worn item and the catalogue. The remaining widgets and views show
 * one item or achievement, matching an achievement to the club's progress by task type. They read
 * shared references and hold almost no state of their own.
 */
#include "features/items/showcase_widgets.h"

#include <algorithm>

#include "engine/core/sort.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "features/items/showcase_analytics.h"
#include "framework/one_field_view.h"
#include "model/record.h"

namespace tolva {

namespace {

using model::ShowcaseSlotId;

// The tint of the trophies and decorations that are not being edited while some slot is.
constexpr Color kGrey{0.45f, 0.47f, 0.55f, 1};

// Finds the slot by its id, whatever its place in the list. A missing showcase, a missing list and
// an absent slot all give null, so callers need one check only.
model::Ptr<model::ShowcaseSlot> SlotOf(const model::Ptr<model::Showcase>& showcase, ShowcaseSlotId id) {
  if (!showcase || !showcase->slots) return nullptr;
  for (auto& slot : *showcase->slots)
    if (slot && slot->slotId == id) return slot;
  return nullptr;
}

// Wraps a sprite address as a raw image and leaves the other three settings unset.
model::Ptr<model::SpriteDefinition> Plain(std::string sprite) {
  return model::SpriteDefinition::Make(std::move(sprite), std::nullopt, std::nullopt, std::nullopt,
                                       model::ImageType::RAW_IMAGE);
}

/// The placeholder of an empty slot.
model::Ptr<model::SpriteDefinition> Placeholder(ShowcaseSlotId slot) {
  // The slot's enum number goes straight into a trophy's sprite name below, so renumbering the
  // trophies in the enum would ask for other sprites.
  const int n = static_cast<int>(slot);
  if (slot == ShowcaseSlotId::BACKGROUND) return Plain("ShowcaseBackground/DefaultBackground");
  // The two decorations are numbered by side instead of by enum value: the left one gives
  // "Decoration_placeholder1", the right one "Decoration_placeholder2".
  if (slot == ShowcaseSlotId::DECORATION_LEFT || slot == ShowcaseSlotId::DECORATION_RIGHT)
    return Plain("ShowcaseItems/Atlas[Decoration_placeholder" +
                 std::to_string(slot == ShowcaseSlotId::DECORATION_LEFT ? 1 : 2) + "]");
  return Plain("ShowcaseItems/Atlas[Trophy_placeholder" + std::to_string(n) + "]");
}

// Looks up the achievement that the item names as its source. The result is borrowed from the list
// and must not outlive it; null means no list or no match.
const model::Achievement* AchievementOf(const model::RefArray<model::Achievement>& achievements,
                                        const model::ShowcaseItem& item) {
  if (!achievements) return nullptr;
  for (auto& a : *achievements)
    if (a && a->achievementId == item.sourceAchievement) return a.get();
  return nullptr;
}

}  // namespace

// ---- the showcase ---------------------------------------------------------------------------------------------

void ShowcaseWI::Describe(Fields& f) {
  // The showcase and the slot being edited share one handler, because a change of slot alone
  // already changes the tints.
  Follow(f, "_showcase", _showcase, &ShowcaseWI::ShowcaseChanged);
  Follow(f, "_showcaseSlotId", _showcaseSlotId, &ShowcaseWI::ShowcaseChanged);
  f.Required("_showcaseSystem", _showcaseSystem).Required("_analyticsSystem", _analyticsSystem);
  f.Required("_openShowcaseInfoModal", _openShowcaseInfoModal);
  f.Required("_background", _background).Required("_decorationLeft", _decorationLeft);
  f.Required("_decorationRight", _decorationRight).Required("_trophy1", _trophy1).Required("_trophy2", _trophy2);
  f.Required("_trophy3", _trophy3).Required("_trophy4", _trophy4).Required("_trophy5", _trophy5);
  f("_sourceScreen", _sourceScreen)("_scoutedTeam", _scoutedTeam)("_editsOnTap", _editsOnTap);
  f.Op("OnShowcaseItemClicked", &ShowcaseWI::OnShowcaseItemClicked).Op("OnSlotTapped", &ShowcaseWI::OnSlotTapped);
}

// Null comes back only for a number outside the enum. ShowcaseChanged uses the result unchecked,
// so a slot added to the enum needs a case here as well.
DynamicImageFromSpriteDefinitionWI* ShowcaseWI::ImageOf(ShowcaseSlotId slot) const {
  switch (slot) {
    case ShowcaseSlotId::BACKGROUND: return _background.get();
    case ShowcaseSlotId::TROPHY_1: return _trophy1.get();
    case ShowcaseSlotId::TROPHY_2: return _trophy2.get();
    case ShowcaseSlotId::TROPHY_3: return _trophy3.get();
    case ShowcaseSlotId::TROPHY_4: return _trophy4.get();
    case ShowcaseSlotId::TROPHY_5: return _trophy5.get();
    case ShowcaseSlotId::DECORATION_LEFT: return _decorationLeft.get();
    case ShowcaseSlotId::DECORATION_RIGHT: return _decorationRight.get();
  }
  return nullptr;
}

// Repaints every slot at each change. Without a showcase the images stay as they were.
void ShowcaseWI::ShowcaseChanged() {
  auto showcase = _showcase.Value();
  if (!showcase) return;
  const auto editing = _showcaseSlotId.Value();
  const Color tint = editing ? kGrey : Color{};
  // Counts through the enum's numbers, which relies on them running from 0 without gaps and on
  // DECORATION_RIGHT being the last.
  for (int i = 0; i <= static_cast<int>(ShowcaseSlotId::DECORATION_RIGHT); ++i) {
    const auto id = static_cast<ShowcaseSlotId>(i);
    auto slot = SlotOf(showcase, id);
    // A slot missing from the showcase is drawn like an empty one, with its placeholder.
    auto sprite = slot && slot->item ? slot->item->Image() : Placeholder(id);
    // The background never takes a tint. While TROPHY_2 is edited, that trophy keeps the default
    // colour and the other trophies and the decorations turn grey; while the background is edited,
    // all of those are grey.
    if (id == ShowcaseSlotId::BACKGROUND)
      ImageOf(id)->Set(sprite);
    else
      ImageOf(id)->Set(sprite, false, editing == id ? Color{} : tint);
  }
}

// Takes the slot as a number, as the operation passes it; a number that fits no slot finds
// nothing. An empty slot opens no details and reports nothing.
void ShowcaseWI::OnShowcaseItemClicked(int32_t slot) {
  auto showcase = _showcase.Value();
  auto found = SlotOf(showcase, static_cast<ShowcaseSlotId>(slot));
  if (!found || !found->item) return;
  // Set before the event is raised, so whatever opens on the event finds the tapped item.
  _showcaseSystem->_currentSelectedShowcaseItem->Set(found->item);
  _openShowcaseInfoModal->Invoke();
  // Held in a local so that the raw pointer passed on stays valid during the call. It is null when
  // no team is being scouted.
  auto team = _scoutedTeam.Value();
  _analyticsSystem->Raise<analytics::OnShowcaseScouted>(*found->item, found->slotId, _sourceScreen, team.get());
}

void ShowcaseWI::OnSlotTapped(int32_t slot) {
  // Checked before the cast, because the editing path hands the slot on without looking it up in
  // the showcase first.
  if (slot < 0 || slot > static_cast<int32_t>(ShowcaseSlotId::DECORATION_RIGHT)) return;
  // Editing works on an empty slot too, unlike the details, which need an item.
  if (_editsOnTap) return _showcaseSystem->PrepareInventory(static_cast<ShowcaseSlotId>(slot));
  OnShowcaseItemClicked(slot);
}

TOLVA_COMPONENT(ShowcaseWI);

// ---- the slot being edited ------------------------------------------------------------------------------------

void ShowcaseSlotSelectedWI::Describe(Fields& f) {
  Follow(f, "_showcaseSlotId", _showcaseSlotId, &ShowcaseSlotSelectedWI::SlotChanged);
  f.Required("_background", _background).Required("_decorationLeft", _decorationLeft);
  f.Required("_decorationRight", _decorationRight).Required("_trophy1", _trophy1).Required("_trophy2", _trophy2);
  f.Required("_trophy3", _trophy3).Required("_trophy4", _trophy4).Required("_trophy5", _trophy5);
}

// Shows the highlight of the slot being edited and hides the other seven. When no slot is set, the
// highlights stay as they last were.
void ShowcaseSlotSelectedWI::SlotChanged() {
  auto slot = _showcaseSlotId.Value();
  if (!slot) return;
  // Pairs each slot with its highlight, so the loop below can switch all eight in one pass. A new
  // slot needs an entry here, or its highlight would never be switched.
  const std::array<std::pair<ShowcaseSlotId, Object*>, 8> highlights = {{
      {ShowcaseSlotId::BACKGROUND, _background.get()},
      {ShowcaseSlotId::TROPHY_1, _trophy1.get()},
      {ShowcaseSlotId::TROPHY_2, _trophy2.get()},
      {ShowcaseSlotId::TROPHY_3, _trophy3.get()},
      {ShowcaseSlotId::TROPHY_4, _trophy4.get()},
      {ShowcaseSlotId::TROPHY_5, _trophy5.get()},
      {ShowcaseSlotId::DECORATION_LEFT, _decorationLeft.get()},
      {ShowcaseSlotId::DECORATION_RIGHT, _decorationRight.get()},
  }};
  for (auto& [id, object] : highlights) object->SetActive(id == *slot);
}

TOLVA_COMPONENT(ShowcaseSlotSelectedWI);

// ---- the inventory's frame ------------------------------------------------------------------------------------

void ShowcaseInventoryModalWI::Describe(Fields& f) {
  Follow(f, "_currentSelectedShowcaseItem", _currentSelectedShowcaseItem, &ShowcaseInventoryModalWI::SelectedChanged);
  f.Required("_rarityFilter", _rarityFilter).Required("_detailsButton", _detailsButton);
  f.Op("SetSlotId", &ShowcaseInventoryModalWI::SetSlotId);
}

void ShowcaseInventoryModalWI::SelectedChanged() {
  // With nothing selected there are no details to open, so the button takes no taps.
  _detailsButton->SetInteractable(_currentSelectedShowcaseItem.Value() != nullptr);
}

void ShowcaseInventoryModalWI::SetSlotId(std::optional<ShowcaseSlotId> slot) {
  if (!slot) return;
  // Trophies are recognised by exclusion: any slot that is neither the background nor a decoration
  // counts as one, and the rarity filter is hidden for it.
  const bool trophy = *slot != ShowcaseSlotId::BACKGROUND && *slot != ShowcaseSlotId::DECORATION_LEFT &&
                      *slot != ShowcaseSlotId::DECORATION_RIGHT;
  _rarityFilter->SetActive(!trophy);
}

TOLVA_COMPONENT(ShowcaseInventoryModalWI);

// ---- an achievement -------------------------------------------------------------------------------------------

void AchievementWI::Describe(Fields& f) {
  f.Required("_background", _background).Required("_icon", _icon).Required("_title", _title);
  f.Required("_description", _description).Required("_progressText", _progressText);
  f.Required("_progress", _progress).Required("_lockedIcon", _lockedIcon);
}

// Fills the panel from an achievement, a count and the item it grants. The count is shown as
// given, without a cap; ShowcaseInfoModalWI calls this only while the count is below the target.
void AchievementWI::Set(const model::Achievement& achievement, int32_t achievementProgress,
                        const model::ShowcaseItem& item) {
  // An item from the catalogue gets the lock and is faded, its background to half and its icon to
  // 0.7; an owned one is drawn in full.
  const bool catalogue = item.isWardrobeItem;
  _lockedIcon->SetActive(catalogue);
  _background->Set(item.Background(), false, Color{}.WithAlpha(catalogue ? 0.5f : 1.f));
  _icon->Set(item.Icon(), false, Color{}.WithAlpha(catalogue ? 0.7f : 1.f));
  // Both texts hang on the achievement's id: an id of "Wins" reads "Achievements/Wins/Title" and
  // "Achievements/Wins/Descr".
  const std::string key = "Achievements/" + achievement.achievementId.value_or("");
  _title->SetText(model::Translate(key + "/Title"));
  _description->SetText(model::Translate(key + "/Descr"));
  _progressText->SetText(std::to_string(achievementProgress) + " / " + std::to_string(achievement.targetValue));
  // A zero target would divide by nothing: it counts as reached.
  _progress->SetFillAmount(achievement.targetValue > 0
                               ? static_cast<float>(achievementProgress) / static_cast<float>(achievement.targetValue)
                               : 1.f);
}

TOLVA_COMPONENT(AchievementWI);

// ---- an item's details ----------------------------------------------------------------------------------------

void ShowcaseInfoModalWI::Describe(Fields& f) {
  Follow(f, "_showcaseItem", _showcaseItem, &ShowcaseInfoModalWI::ItemChanged);
  f("_achievements", _achievements)("_achievementsProgress", _achievementsProgress);
  f.Required("_showcaseItemName", _showcaseItemName).Required("_showcaseItemDescription", _showcaseItemDescription);
  f.Required("_showcaseItemLocation", _showcaseItemLocation);
  f.Required("_showcaseItemBackground", _showcaseItemBackground).Required("_showcaseItemIcon", _showcaseItemIcon);
  f.Required("_achievement", _achievement).Required("_divider", _divider);
}

// Matches by task type and not by achievement, so achievements of one type share a single count: a
// count of 10 serves a target of 5 and a target of 25 alike. The first matching entry is taken,
// and no entry counts as 0.
int32_t ShowcaseInfoModalWI::ProgressOf(const model::Achievement& achievement,
                                        const model::RefArray<model::AchievementProgress>& progress) {
  if (!progress) return 0;
  for (auto& p : *progress)
    if (p && p->taskType == achievement.taskType) return p->currentValue;
  return 0;
}

// Without an item the texts and images of the last one stay.
void ShowcaseInfoModalWI::ItemChanged() {
  auto item = _showcaseItem.Value();
  if (!item) return;
  _showcaseItemName->SetText(item->Loca());
  _showcaseItemDescription->SetText(item->Description());
  _showcaseItemLocation->SetText(item->Location());
  _showcaseItemBackground->Set(item->Background());
  _showcaseItemIcon->Set(item->Icon());
  const model::Achievement* achievement = AchievementOf(_achievements.Value(), *item);
  const int32_t progress = achievement ? ProgressOf(*achievement, _achievementsProgress.Value()) : 0;
  // The achievement is shown only while it is still open: 3 of 25 shows it, 25 of 25 hides it with
  // its divider. A target of 0 hides it as well, since a count of 0 is not below it.
  const bool show = achievement && progress < achievement->targetValue;
  _divider->SetActive(show);
  _achievement->object().SetActive(show);
  if (show) _achievement->Set(*achievement, progress, *item);
}

TOLVA_COMPONENT(ShowcaseInfoModalWI);

// ---- the inventory's cells ------------------------------------------------------------------------------------

void WidgetsFromShowcaseItems::Describe(Fields& f) {
  WidgetsFrom::Describe(f);
  f("_slotId", _slotId)("_rarityFilter", _rarityFilter)("_includeWardrobe", _includeWardrobe);
  f("_ownedItemsList", _ownedItemsList)("_wardrobeItemsList", _wardrobeItemsList)("_showcase", _showcase);
  f("emptyCells", emptyCells);
}

// Builds the list in a fixed order: owned items, then the worn item if it is missing, then the
// catalogue, then the filters, then the sort. It works on a new list, so the owned and catalogue
// lists keep their order and length. No owned list gives null, while a missing slot gives an empty
// list.
WidgetsFromShowcaseItems::Items WidgetsFromShowcaseItems::List(const model::Ptr<model::Showcase>& showcase,
                                                               std::optional<ShowcaseSlotId> slotId,
                                                               std::optional<proto::Rarity> filter,
                                                               bool includeWardrobe,
                                                               const model::RefArray<model::ShowcaseItem>& owned,
                                                               const model::RefArray<model::ShowcaseItem>& wardrobe) {
  auto slot = slotId ? SlotOf(showcase, *slotId) : nullptr;
  model::Ptr<model::ShowcaseItem> current = slot ? slot->item : nullptr;
  if (!owned) return nullptr;
  auto items = std::make_shared<std::vector<model::Ptr<model::ShowcaseItem>>>();
  // Null entries are dropped here, which is why the steps below can read each item unchecked.
  for (auto& i : *owned)
    if (i) items->push_back(i);
  // Looks into the list as it stands when called, so the worn item added below counts as owned
  // too.
  auto ownsTemplate = [&](const model::Str& t) {
    return std::ranges::any_of(*items, [&](auto& i) { return i->templateId == t; });
  };
  // The showcase can name a worn item that the owned list lacks. It is then put in with its mark,
  // so the player can still see it and take it off.
  if (current && std::ranges::none_of(*items, [&](auto& i) { return i->id == current->id; })) {
    current->equipped = true;
    items->insert(items->begin(), current);
  }
  if (includeWardrobe && wardrobe) {
    // Collected apart from the main list, so that ownsTemplate compares with the club's items only
    // and not with catalogue items added a moment before.
    std::vector<model::Ptr<model::ShowcaseItem>> extra;
    for (auto& w : *wardrobe)
      if (w && w->includeInShowAll && !ownsTemplate(w->templateId) &&
          (!current || w->templateId != current->templateId))
        extra.push_back(w);
    items->insert(items->end(), extra.begin(), extra.end());
  }
  std::erase_if(*items, [&](const model::Ptr<model::ShowcaseItem>& i) {
    // The slot type comes from the slot in the showcase, not from its id. Without such a slot
    // every item is removed.
    if (!slot || i->slotType != slot->slotType) return true;
    // Basic items pass any filter: filtering for Legend (4) keeps the items of rarity 4 and of
    // rarity 5.
    return filter && i->rarity != *filter && i->rarity != proto::RARITY_BASIC;
  });
  // Basic (5) sorts above Legend (4), as rarity numbers do.
  StableSort(*items, [](const model::Ptr<model::ShowcaseItem>& a, const model::Ptr<model::ShowcaseItem>& b) {
    // The worn item leads whatever its rarity: a worn 2 beside a 4 and a 5 gives 2, 5, 4. Ties in
    // rarity fall to the template id and then to the id, both from high to low, so the order does
    // not depend on how the lists arrived.
    if (a->equipped != b->equipped) return a->equipped;
    if (a->rarity != b->rarity) return a->rarity > b->rarity;
    if (a->templateId != b->templateId) return a->templateId.value_or("") > b->templateId.value_or("");
    return a->id > b->id;
  });
  return items;
}

WidgetsFromShowcaseItems::Items WidgetsFromShowcaseItems::GetItems() {
  // A wardrobe switch without a value counts as off.
  auto items = List(_showcase.Value(), _slotId.Value(), _rarityFilter.Value(), _includeWardrobe.Value().value_or(false),
                    _ownedItemsList.Value(), _wardrobeItemsList.Value());
  // Remembered for OnValueChanged, which needs the count to know which empty cells to hide.
  listed_ = items ? items->size() : 0;
  return items;
}

void WidgetsFromShowcaseItems::OnValueChanged() {
  // The base goes first because the loop below needs the count that GetItems leaves in listed_.
  WidgetsFrom::OnValueChanged();
  // The items take the place of the first cells: with 3 items and 8 empty cells, cells 0 to 2 are
  // hidden and 3 to 7 shown. With 8 items or more all of them are hidden.
  for (size_t i = 0; i < emptyCells.size(); ++i)
    if (Object* cell = emptyCells[i].get()) cell->SetActive(i >= listed_);
}

TOLVA_COMPONENT(WidgetsFromShowcaseItems);

// ---- values ---------------------------------------------------------------------------------------------------

namespace {

/// The progress towards the item's achievement, not clamped: 1 unless the item, the achievements and the progress
/// are all known and the achievement is found, and 1 without a progress entry of its task type.
class AchievementProgressFromShowcaseItem : public SceneFloatViewBase {
 public:
  void Describe(Fields& f) override {
    f("_showcaseItem", _showcaseItem)("_achievementsProgress", _achievementsProgress)("_achievements", _achievements);
  }
  std::optional<float> Compute() override {
    auto item = _showcaseItem.Value();
    auto achievements = _achievements.Value();
    auto progress = _achievementsProgress.Value();
    if (!item || !achievements || !progress) return 1.f;
    const model::Achievement* a = AchievementOf(achievements, *item);
    if (!a) return 1.f;
    // Walks the entries itself instead of calling ProgressOf, since a missing entry has to give 1
    // here and not 0. A count of 30 against a target of 25 gives 1.2, and a target of 0 gives 1
    // without dividing.
    for (auto& p : *progress)
      if (p && p->taskType == a->taskType)
        return a->targetValue != 0 ? static_cast<float>(p->currentValue) / static_cast<float>(a->targetValue) : 1.f;
    return 1.f;
  }
  ShowcaseItemReference _showcaseItem;
  AchievementProgressListReference _achievementsProgress;
  AchievementListReference _achievements;

 protected:
  Sources EventSources() override { return {_showcaseItem, _achievementsProgress}; }
};
TOLVA_COMPONENT(AchievementProgressFromShowcaseItem);

}  // namespace

TOLVA_VIEW(IsWardrobeFromShowcaseItem, SceneBoolViewBase, ShowcaseItemReference, "_showcaseItem", r.isWardrobeItem);
// A catalogue item that an achievement grants, whose way there a cell shows.
TOLVA_VIEW(HasAchievementFromShowcaseItem, SceneBoolViewBase, ShowcaseItemReference, "_showcaseItem",
           r.isWardrobeItem && !r.sourceAchievement.value_or("").empty());
// Gives the key of the text, not the translated text; AchievementWI builds the same key for its
// title.
TOLVA_VIEW(TitleTermFromAchievement, SceneStringViewBase, AchievementReference, "_achievement",
           "Achievements/" + r.achievementId.value_or("") + "/Title");
TOLVA_VIEW(DescriptionTermFromAchievement, SceneStringViewBase, AchievementReference, "_achievement",
           "Achievements/" + r.achievementId.value_or("") + "/Descr");
TOLVA_COMPONENT(WidgetsFromAchievements);

}  // namespace tolva

namespace tolva {

namespace {

/// Whether the cell's item is the one being tried in the slot; false without either.
class IsPreviewedFromShowcaseItem : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override { f("_showcaseItem", _showcaseItem)("_previewed", _previewed); }
  std::optional<bool> Compute() override {
    auto item = _showcaseItem.Value();
    auto previewed = _previewed.Value();
    // Compares id and template together, as the showcase system does when it toggles an item, so
    // the mark on the cell goes when a second tap takes the item off.
    return item && previewed && item->id == previewed->id && item->templateId == previewed->templateId;
  }
  ShowcaseItemReference _showcaseItem;
  MergeableItemReference _previewed;
};
TOLVA_COMPONENT(IsPreviewedFromShowcaseItem);

/// The count the club has of an achievement's kind of deed; 0 without an entry.
int32_t CountOf(const model::Achievement& a, const model::RefArray<model::AchievementProgress>& progress) {
  // Goes through the details modal's lookup, so the views below and the modal agree on the count.
  return ShowcaseInfoModalWI::ProgressOf(a, progress);
}

/// The club's count towards the achievement against its target ("3 / 25"), the count held at the target.
class ProgressTextFromAchievement : public SceneStringViewBase {
 public:
  void Describe(Fields& f) override { f("_achievement", _achievement)("_achievementsProgress", _achievementsProgress); }
  std::optional<std::string> Compute() override {
    auto a = _achievement.Value();
    if (!a) return std::nullopt;
    // Holds the text at the target: a count of 30 for a target of 25 reads "25 / 25". Without a
    // progress list the count is 0.
    const int32_t count = std::min(CountOf(*a, _achievementsProgress.Value()), a->targetValue);
    return std::to_string(count) + " / " + std::to_string(a->targetValue);
  }
  AchievementReference _achievement;
  AchievementProgressListReference _achievementsProgress;
};
TOLVA_COMPONENT(ProgressTextFromAchievement);

/// The share of the achievement's target the club has reached, 0 to 1; 1 for a target of nothing.
class ProgressFromAchievement : public SceneFloatViewBase {
 public:
  void Describe(Fields& f) override { f("_achievement", _achievement)("_achievementsProgress", _achievementsProgress); }
  std::optional<float> Compute() override {
    auto a = _achievement.Value();
    if (!a) return std::nullopt;
    // Handled before the division, so a target of 0 or less gives a full bar.
    if (a->targetValue <= 0) return 1.f;
    // A count of 3 for a target of 25 gives 0.12; a count of 30 would give 1.2 and is held at 1.
    return std::clamp(
        static_cast<float>(CountOf(*a, _achievementsProgress.Value())) / static_cast<float>(a->targetValue), 0.f, 1.f);
  }
  AchievementReference _achievement;
  AchievementProgressListReference _achievementsProgress;
};
TOLVA_COMPONENT(ProgressFromAchievement);

/// Whether the club has reached the achievement's target.
class IsReachedFromAchievement : public SceneBoolViewBase {
 public:
  void Describe(Fields& f) override { f("_achievement", _achievement)("_achievementsProgress", _achievementsProgress); }
  std::optional<bool> Compute() override {
    auto a = _achievement.Value();
    if (!a) return std::nullopt;
    // Uses the count as it is, without a cap. A target of 0 is reached even without any progress
    // entry, which agrees with the full bar of the progress view.
    return CountOf(*a, _achievementsProgress.Value()) >= a->targetValue;
  }
  AchievementReference _achievement;
  AchievementProgressListReference _achievementsProgress;
};
TOLVA_COMPONENT(IsReachedFromAchievement);

/// The icon of the catalogue item the achievement grants; none while the catalogue lacks it.
class RewardIconFromAchievement : public SceneSpriteDefinitionViewBase {
 public:
  void Describe(Fields& f) override { f("_achievement", _achievement)("_catalogue", _catalogue); }
  model::Ptr<model::SpriteDefinition> Compute() override {
    auto a = _achievement.Value();
    auto catalogue = _catalogue.Value();
    // The checks run from left to right, each one guarding the next access. Only the first reward
    // is looked at; any further ones do not affect the icon.
    if (!a || !a->rewards || a->rewards->empty() || !a->rewards->front() || !catalogue) return nullptr;
    // The reward's sub type is matched with the template id of a catalogue item, and the first
    // match gives the icon.
    for (auto& item : *catalogue)
      if (item && item->templateId == a->rewards->front()->subType) return item->Icon();
    return nullptr;
  }
  AchievementReference _achievement;
  ShowcaseItemListReference _catalogue;
};
TOLVA_COMPONENT(RewardIconFromAchievement);

}  // namespace

}  // namespace tolva
