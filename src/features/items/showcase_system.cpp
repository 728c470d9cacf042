/*
 * Moves the player's edit of a showcase slot from the live state to a preview copy and on to the
 * backend. Three events bring in the showcase, the owned items and the catalogue, which are stored
 * in shared variables. PrepareInventory picks a slot and renews the preview, InventoryItemClicked
 * changes that slot in the preview, and EquipShowcaseItem sends the result. The live state is
 * replaced only by the showcase event, not by a sent edit. Separately, a change of the displayed
 * opponent loads the showcase to scout.
 */
#include "features/items/showcase_system.h"

#include <algorithm>

#include "backend/content/reward_icons.h"
#include "engine/content/library.h"
#include "engine/core/log.h"
#include "engine/services/files.h"
#include "features/items/items_requests.h"
#include "match/prep/scouting/scouting_requests.h"
#include "model/record.h"
#include "shell/cta/cta.h"

namespace tolva {

namespace {

/// The tutorial's match is done once this checkpoint is: from then on opponents are real teams.
constexpr int32_t kTutorialMatchDone = 299;

// Searches by slot id, not by position, and passes over null entries. The result is the showcase's
// own slot, not a copy, so writing to it changes that showcase.
model::Ptr<model::ShowcaseSlot> SlotOf(const model::Ptr<model::Showcase>& showcase, model::ShowcaseSlotId id) {
  if (!showcase || !showcase->slots) return nullptr;
  for (auto& slot : *showcase->slots)
    if (slot && slot->slotId == id) return slot;
  return nullptr;
}

// Compares by id and template because the preview holds copies made by DeepCopy, whose addresses
// differ from the live items'. Two nulls do not count as the same item, so a tap with nothing
// previewed selects rather than clears.
bool SameItem(const model::MergeableItem* a, const model::MergeableItem* b) {
  return a && b && a->id == b->id && a->templateId == b->templateId;
}

}  // namespace

// All handles are required; only the opponent reference and the tutorial file name may be left
// unset, and TutorialShowcase answers an unset name with null.
void ShowcaseSystem::Describe(Fields& f) {
  f.Required("_api", _api).Required("_currentSelectedPreviewItem", _currentSelectedPreviewItem);
  f.Required("_ownedShowcaseItems", _ownedShowcaseItems).Required("_allShowcaseItems", _allShowcaseItems);
  f.Required("_currentSelectedShowcaseItem", _currentSelectedShowcaseItem);
  f.Required("_showcasePreview", _showcasePreview).Required("_showcasePreviewLiveState", _showcasePreviewLiveState);
  f.Required("_rarityFilter", _rarityFilter).Required("_toggleWardrobe", _toggleWardrobe);
  f.Required("_currentSlotId", _currentSlotId)("_currentOpponent", _currentOpponent);
  f.Required("_enemyShowcase", _enemyShowcase)("_tutorialEnemyShowcase", _tutorialEnemyShowcase);
  f.Required("_checkpointsCompleted", _checkpointsCompleted);
  f.Required("_openInventoryModalEvent", _openInventoryModalEvent);
  f.Required("_showcaseBackgroundCTA", _showcaseBackgroundCTA)
      .Required("_showcaseDecorationCTA", _showcaseDecorationCTA);
  f.Required("_showcaseTrophyCTA", _showcaseTrophyCTA).Required("_showcaseChanged", _showcaseChanged);
  f.Required("_showcaseItemsChanged", _showcaseItemsChanged).Required("_catalogueChanged", _catalogueChanged);
  f.Op("Initialize", &ShowcaseSystem::Initialize);
  f.Op("SetLocalShowcase", &ShowcaseSystem::SetLocalShowcase);
  f.Op("SetLocalInventory", &ShowcaseSystem::SetLocalInventory);
  f.Op("SetLocalWardrobe", &ShowcaseSystem::SetLocalWardrobe);
  f.Op("PrepareInventory", &ShowcaseSystem::PrepareInventory);
  f.Op("InventoryItemClicked", &ShowcaseSystem::InventoryItemClicked);
  f.Op("RarityFilterChanged", &ShowcaseSystem::RarityFilterChanged);
  f.Op("ToggleWardrobe", &ShowcaseSystem::ToggleWardrobe);
  f.Op("ResetShowcasePreview", &ShowcaseSystem::ResetShowcasePreview);
  f.Op("SetCurrentShowcaseItem", &ShowcaseSystem::SetCurrentShowcaseItem);
  f.Op("EquipShowcaseItem", &ShowcaseSystem::EquipShowcaseItem);
}

void ShowcaseSystem::Initialize() {
  // Both OnEnable and the "Initialize" operation lead here, so the flag keeps the second call from
  // subscribing the same listeners again.
  if (following_) return;
  following_ = true;
  _currentOpponent.Subscribe(this);
  _showcaseChanged->Subscribe(&onShowcase_);
  _showcaseItemsChanged->Subscribe(&onItems_);
  _catalogueChanged->Subscribe(&onCatalogue_);
}

// Mirrors Initialize subscription for subscription; a listener added there has to be removed here
// too. Clearing the flag lets a later OnEnable subscribe anew.
void ShowcaseSystem::OnDisable() {
  if (!following_) return;
  following_ = false;
  _currentOpponent.Unsubscribe(this);
  _showcaseChanged->Unsubscribe(&onShowcase_);
  _showcaseItemsChanged->Unsubscribe(&onItems_);
  _catalogueChanged->Unsubscribe(&onCatalogue_);
}

// The task is stored in a member of its own, apart from running_, so loading an opponent and
// editing a slot do not take each other's place.
void ShowcaseSystem::OnValueChanged() { scouting_ = CheckEnemyShowcase(_currentOpponent.Value()); }

// Gives null when no file is named or no content library is current; the second check has to come
// before Current() is used.
model::Ptr<model::Showcase> ShowcaseSystem::TutorialShowcase() const {
  if (_tutorialEnemyShowcase.empty() || !ContentLibrary::HasCurrent()) return nullptr;
  return model::ReadRecord<model::Showcase>(files::ReadText(ContentLibrary::Current().PathOf(_tutorialEnemyShowcase)));
}

// The opponent is taken by value, so the coroutine keeps its own hold on it across the wait.
// Without an opponent the last loaded showcase stays in the variable.
Task<void> ShowcaseSystem::CheckEnemyShowcase(model::Ptr<model::Team> opponent) {
  if (!opponent) co_return;
  auto checkpoints = _checkpointsCompleted->Value();
  // A checkpoint list that has not arrived counts as a tutorial not yet done. For example, a list
  // of 100 and 299 leads to the request, while 100 alone leads to the content file.
  const bool tutorialDone = checkpoints && std::ranges::find(*checkpoints, kTutorialMatchDone) != checkpoints->end();
  try {
    if (!tutorialDone) {
      _enemyShowcase->Set(TutorialShowcase());
      co_return;
    }
    // The request is shared with the sender and kept here as well, because the response is read
    // from it after the wait.
    auto request = std::make_shared<backend::ShowcaseScoutRequest>(*opponent);
    co_await send(_api, request);
    _enemyShowcase->Set(request->response);
  } catch (const TaskCancelled&) {
    // Passes a cancel on to whoever awaits the task, ahead of the general handler, so that it is
    // not logged as a failed load.
    throw;
  } catch (const std::exception& e) {
    // The request logged its failure; the opponent's showcase stays as it was.
    log::Warn(std::string("ShowcaseSystem: the opponent's showcase did not load: ") + e.what());
  }
}

void ShowcaseSystem::SetLocalShowcase(model::Ptr<model::Showcase> showcase) {
  _showcasePreviewLiveState->Set(std::move(showcase));
}

void ShowcaseSystem::SetLocalInventory(model::RefArray<model::ShowcaseItem> inventory) {
  // Stored before the badges are refreshed, since RefreshBadge reads the list from this variable
  // and would otherwise count the previous items.
  _ownedShowcaseItems->Set(std::move(inventory));
  RefreshBadge(*_showcaseBackgroundCTA, model::ShowcaseSlotType::BACKGROUND);
  RefreshBadge(*_showcaseDecorationCTA, model::ShowcaseSlotType::DECORATION);
  RefreshBadge(*_showcaseTrophyCTA, model::ShowcaseSlotType::TROPHY);
}

// Rebuilds the badge from nothing, so items seen or lost since the last inventory drop out. Each
// unseen item of the type is entered under its id: unseen trophies 7 and 9 give the entries "7"
// and "9". Without an owned list the badge is just emptied.
void ShowcaseSystem::RefreshBadge(RuntimeCTA& badge, model::ShowcaseSlotType type) {
  auto owned = _ownedShowcaseItems->Value();
  if (!owned) return badge.Clear();
  // Held until the method ends, so the clear and the additions after it belong to one edit.
  auto batch = badge.BatchEdit();
  badge.Clear();
  for (auto& item : *owned)
    if (item && item->slotType == type && !item->seen) badge.Add(std::to_string(item->id));
}

void ShowcaseSystem::SetLocalWardrobe(model::RefArray<model::ShowcaseItem> inventory) {
  // The content cache raises none for a catalogue it has no address for: an empty wardrobe.
  if (!inventory) inventory = std::make_shared<std::vector<model::Ptr<model::ShowcaseItem>>>();
  // Marks the received items themselves, before the list is stored, so readers of the variable
  // find the mark in place. EquipShowcaseItemAsync relies on it to tell a tried-on item from an
  // owned one.
  for (auto& item : *inventory)
    if (item) item->isWardrobeItem = true;
  _allShowcaseItems->Set(inventory);
  backend::RewardIconAddressUtil::SetShowcaseCatalog(inventory);
}

model::Ptr<model::Showcase> ShowcaseSystem::DeepCopy(const model::Ptr<model::Showcase>& showcase) {
  if (!showcase) return nullptr;
  // This copies the pointers only: for now the new showcase shares its slot list with the
  // original, and the list is therefore replaced below before anything is added to it.
  auto copy = std::make_shared<model::Showcase>(*showcase);
  if (!showcase->slots) return copy;
  copy->slots = std::make_shared<std::vector<model::Ptr<model::ShowcaseSlot>>>();
  for (auto& slot : *showcase->slots) {
    if (!slot) {
      // A null slot is kept as null, so the copy has the same length and order as the original.
      copy->slots->push_back(nullptr);
      continue;
    }
    auto s = std::make_shared<model::ShowcaseSlot>(*slot);
    // The slot copy still points at the original item until this line gives it one of its own.
    if (slot->item) s->item = std::make_shared<model::ShowcaseItem>(*slot->item);
    copy->slots->push_back(std::move(s));
  }
  return copy;
}

// Drops every unsent edit, in whichever slot it was made. Without a live showcase the preview
// becomes null too, and item taps then do nothing.
void ShowcaseSystem::ResetShowcasePreview() { _showcasePreview->Set(DeepCopy(_showcasePreviewLiveState->Value())); }

// Sets up all the shared state first and raises the inventory event last, so its listeners find
// the slot, the preview and the selection ready. An empty slot is editable too: the selection is
// then null.
void ShowcaseSystem::PrepareInventory(std::optional<model::ShowcaseSlotId> slot) {
  if (!slot) return;
  model::Ptr<model::ShowcaseItem> item;
  if (auto live = SlotOf(_showcasePreviewLiveState->Value(), *slot); live && live->item) {
    item = live->item;
    // Marks the live item itself before the preview is copied from it, so the copy carries the
    // mark as well. EquipShowcaseItemAsync reads it to choose between equip and unequip.
    item->equipped = true;
  }
  // Compared before the new slot is stored. Opening the same slot again keeps the wardrobe switch
  // as it was; another slot starts with it off.
  if (_currentSlotId->Value() != slot) _toggleWardrobe->Set(false);
  _currentSlotId->Set(slot);
  _currentSelectedPreviewItem->Set(item);
  _currentSelectedShowcaseItem->Set(item);
  ResetShowcasePreview();
  _rarityFilter->Set(std::nullopt);
  _openInventoryModalEvent->Invoke(*slot);
}

// Keeps the task in running_, the same member that EquipShowcaseItem uses for its own.
void ShowcaseSystem::InventoryItemClicked(model::Ptr<model::ShowcaseItem> item) {
  running_ = InventoryItemClickedAsync(std::move(item));
}

Task<void> ShowcaseSystem::InventoryItemClickedAsync(model::Ptr<model::ShowcaseItem> item) {
  if (!item) co_return;
  auto slotId = _currentSlotId->Value();
  auto preview = _showcasePreview->Value();
  // This slot belongs to the preview object, so the assignment below edits the preview in place.
  // The live state is untouched, since the preview is a deep copy.
  auto slot = slotId ? SlotOf(preview, *slotId) : nullptr;
  if (!slot) co_return;
  slot->item = SameItem(slot->item.get(), item.get()) ? nullptr : item;
  // The pointer is the same as before; setting it again is what passes the edit on.
  _showcasePreview->Set(preview);
  auto previewed = _currentSelectedPreviewItem->Value();
  // Follows the slot's toggle. With A worn, tapping B previews B, and tapping B again leaves the
  // slot and the previewed item empty, which EquipShowcaseItemAsync sends as an unequip.
  _currentSelectedPreviewItem->Set(SameItem(previewed.get(), item.get()) ? nullptr : item);
  // Stays on the tapped item even when the tap took it off, so its details can still be looked at.
  _currentSelectedShowcaseItem->Set(item);
  if (item->seen) co_return;
  try {
    co_await send(_api, std::make_shared<backend::ShowcaseSeenRequest>(item->id));
  } catch (const TaskCancelled&) {
    throw;
  } catch (const std::exception& e) {
    log::Warn(std::string("ShowcaseSystem: the item was not marked seen: ") + e.what());
  }
}

// Sets the variable only on a real change, so choosing the same rarity twice does not set it
// again.
void ShowcaseSystem::RarityFilterChanged(std::optional<proto::Rarity> rarity) {
  if (_rarityFilter->Value() != rarity) _rarityFilter->Set(rarity);
}

void ShowcaseSystem::ToggleWardrobe() {
  auto on = _toggleWardrobe->Value();
  // A switch that was never set counts as off, so the first toggle turns it on.
  _toggleWardrobe->Set(on ? !*on : true);
}

void ShowcaseSystem::SetCurrentShowcaseItem(model::Ptr<model::ShowcaseItem> item) {
  _currentSelectedShowcaseItem->Set(std::move(item));
}

void ShowcaseSystem::EquipShowcaseItem() { running_ = EquipShowcaseItemAsync(); }

// Reads what was previewed, not the slot's content. Opening a slot that wears A and confirming at
// once previews A with its worn mark, so an unequip is sent; tapping B first sends an equip with
// B's id.
Task<void> ShowcaseSystem::EquipShowcaseItemAsync() {
  auto slot = _currentSlotId->Value();
  if (!slot) co_return;
  auto previewed = _currentSelectedPreviewItem->Value();
  // A catalogue item is only tried on: the club does not own it, and the backend would refuse it.
  if (auto* shown = dynamic_cast<const model::ShowcaseItem*>(previewed.get()); shown && shown->isWardrobeItem)
    co_return;
  try {
    if (!previewed || previewed->equipped) {
      co_await send(_api, std::make_shared<backend::ShowcaseUnequipRequest>(*slot));
    } else {
      backend::ShowcaseEquipBody body;
      body.id = previewed->id;
      body.slot = *slot;
      co_await send(_api, std::make_shared<backend::ShowcaseEquipRequest>(body));
    }
  } catch (const TaskCancelled&) {
    throw;
  } catch (const std::exception& e) {
    // The API client told the player; the preview keeps the edit.
    log::Warn(std::string("ShowcaseSystem: the slot's edit was not sent: ") + e.what());
    // Leaves before the lines below, so after a failed send the wardrobe switch keeps its state.
    co_return;
  }
  // Both variables are set to the values they already hold: nothing in the preview changes here,
  // and the live state follows with the backend's showcase event.
  _showcasePreview->Set(_showcasePreview->Value());
  _currentSelectedPreviewItem->Set(_currentSelectedPreviewItem->Value());
  _toggleWardrobe->Set(false);
}

TOLVA_ASSET(ShowcaseSystem);

}  // namespace tolva
