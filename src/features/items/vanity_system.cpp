/*
 * Lets the player try vanity items on a player's portrait, slot by slot, and saves or drops the
 * result. Choosing a player makes two separate copies of the portrait: a preview that taps edit in
 * place and a live state that a reset goes back to. Opening an inventory fixes the current slot
 * and the selected item, and confirming equips or unequips from those two, so a slot must be
 * prepared before a confirm. After a successful request the preview becomes the new live state and
 * the player's picture. The list widget and the small views below read portraits through the same
 * slot lookup.
 */
#include "features/items/vanity_system.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "backend/content/reward_icons.h"
#include "engine/core/enum_members.h"
#include "features/items/items_requests.h"
#include "framework/one_field_view.h"
#include "model/picture_edits.h"
#include "shell/cta/cta.h"

namespace tolva {

using model::Ptr;
using model::VanityItem;
using model::VanitySlot;

namespace vanity {

// Deep copy down to the layers and vanity items, so that an edit of the copy never reaches the
// portrait it came from. Null gives null.
Ptr<model::ProfilePictureSetup> CopyPortrait(const Ptr<model::ProfilePictureSetup>& p) {
  if (!p) return nullptr;
  // This copies the pointers only; until the loops below replace them, both portraits share their
  // layers and items.
  auto copy = std::make_shared<model::ProfilePictureSetup>(*p);
  for (auto* layer : {&copy->background, &copy->hairBack, &copy->body, &copy->face, &copy->head, &copy->eyes,
                      &copy->mouth, &copy->hairMid, &copy->jersey, &copy->shirt, &copy->forearms, &copy->neckAccessory,
                      &copy->vest, &copy->jacket, &copy->faceAccessory, &copy->glasses, &copy->hairFront, &copy->hat})
    if (*layer) *layer = std::make_shared<model::SpriteDefinition>(**layer);
  if (p->vanityitems) {
    copy->vanityitems = std::make_shared<model::VanityItems>(*p->vanityitems);
    for (auto* item :
         {&copy->vanityitems->head, &copy->vanityitems->eye, &copy->vanityitems->neck, &copy->vanityitems->beard})
      if (*item) *item = std::make_shared<VanityItem>(**item);
  }
  return copy;
}

namespace {
// Gives the address of the slot's field inside the given items, or null for a value outside the
// four slots.
Ptr<VanityItem>* WornSlot(model::VanityItems& v, VanitySlot slot) {
  switch (slot) {
    case VanitySlot::HEAD: return &v.head;
    case VanitySlot::EYE: return &v.eye;
    case VanitySlot::NECK: return &v.neck;
    case VanitySlot::BEARD: return &v.beard;
  }
  return nullptr;
}
}  // namespace

// The item returned is the portrait's own object, not a copy: a flag set on it, as
// PrepareInventory does with equipped, is set in the portrait too. A missing portrait, missing
// items and an empty slot all give null.
Ptr<VanityItem> WornIn(const model::ProfilePictureSetup* p, VanitySlot slot) {
  if (!p || !p->vanityitems) return nullptr;
  auto* worn = WornSlot(*p->vanityitems, slot);
  return worn ? *worn : nullptr;
}

// Compares by value because portraits hold copies, so pointers would differ for the same item.
// Both id and template must agree, and null matches nothing, not even another null.
bool SameItem(const model::MergeableItem* a, const model::MergeableItem* b) {
  return a && b && a->id == b->id && a->templateId == b->templateId;
}

}  // namespace vanity

// ---- the system -----------------------------------------------------------------------------------------------------

void VanitySystem::Describe(Fields& f) {
  f.Required("_api", _api)
      .Required("_currentSelectedPreviewItem", _currentSelectedPreviewItem)
      .Required("_ownedVanityItems", _ownedVanityItems)
      .Required("_allVanityItems", _allVanityItems)
      .Required("_vanityItemsPreview", _vanityItemsPreview)
      .Required("_vanityItemsPreviewLiveState", _vanityItemsPreviewLiveState)
      .Required("_toggleWardrobe", _toggleWardrobe)
      .Required("_currentSelectedPlayer", _currentSelectedPlayer)
      .Required("_openCustomizationModalEvent", _openCustomizationModalEvent)
      .Required("_openInventoryModalEvent", _openInventoryModalEvent)
      .Required("_openInventoryEvent", _openInventoryEvent)
      .Required("_closeInventory", _closeInventory)
      .Required("_headCTA", _headCTA)
      .Required("_eyeCTA", _eyeCTA)
      .Required("_beardCTA", _beardCTA)
      .Required("_neckCTA", _neckCTA);
  // These are registered without Required, and the code tests _ownTeam and _openSlot before using
  // them.
  f("_ownTeam", _ownTeam)("_ownBranding", _ownBranding)("_openSlot", _openSlot);
  f.Op("SetLocalInventory", &VanitySystem::SetLocalInventory);
  f.Op("SetLocalWardrobe", &VanitySystem::SetLocalWardrobe);
  f.Op("CustomizeTeam", &VanitySystem::CustomizeTeam);
  f.Op("PrepareCustomization", &VanitySystem::PrepareCustomization);
  f.Op("SelectPlayerToCustomize", &VanitySystem::SelectPlayerToCustomize);
  f.Op("PrepareAndOpenInventoryModal", &VanitySystem::PrepareAndOpenInventoryModal);
  f.Op("PrepareInventory", &VanitySystem::PrepareInventory);
  f.Op("InventoryItemClicked", &VanitySystem::InventoryItemClicked);
  f.Op("ResetProfilePreview", &VanitySystem::ResetProfilePreview);
  f.Op("ToggleWardrobe", &VanitySystem::ToggleWardrobe);
  f.Op("EquipVanityItem", &VanitySystem::EquipVanityItem);
}

void VanitySystem::SetLocalInventory(model::RefArray<VanityItem> inventory) {
  // The list has to be stored first, since UpdateSlotCTA reads it back from the variable for each
  // slot.
  _ownedVanityItems->Set(std::move(inventory));
  UpdateSlotCTA(_headCTA.get(), VanitySlot::HEAD);
  UpdateSlotCTA(_eyeCTA.get(), VanitySlot::EYE);
  UpdateSlotCTA(_beardCTA.get(), VanitySlot::BEARD);
  UpdateSlotCTA(_neckCTA.get(), VanitySlot::NECK);
}

void VanitySystem::SetLocalWardrobe(model::RefArray<VanityItem> inventory) {
  // A null wardrobe becomes an empty list, so neither the variable nor the icon catalogue is
  // handed null.
  if (!inventory) inventory = std::make_shared<std::vector<Ptr<VanityItem>>>();
  for (auto& item : *inventory)
    if (item) item->isWardrobeItem = true;
  _allVanityItems->Set(inventory);
  backend::RewardIconAddressUtil::SetVanityCatalog(inventory);
}

// Rebuilds one slot's marks from the unseen owned items. With owned items 7 (head, unseen), 9
// (head, seen) and 12 (eye, unseen), the head CTA gets "7" alone.
void VanitySystem::UpdateSlotCTA(RuntimeCTA* cta, VanitySlot slot) {
  if (!cta) return;
  auto owned = _ownedVanityItems->Value();
  if (!owned) return cta->Clear();
  // Held until the function returns, so the clear and the adds all fall within one batch.
  auto batch = cta->BatchEdit();
  cta->Clear();
  for (auto& item : *owned)
    if (item && item->slot == slot && !item->seen) cta->Add(std::to_string(item->id));
}

// Picks whom to customise: the selected player if he is in the own team, else the first active
// one, else the first in the team's list. Without a team or any player nothing opens.
void VanitySystem::CustomizeTeam() {
  Ptr<model::Player> player = _currentSelectedPlayer->Value();
  auto team = _ownTeam ? _ownTeam->Value() : nullptr;
  if (!team) return;
  if (!player || !team->HasPlayer(player->playerId)) {
    auto active = team->ActivePlayers();
    player = !active.empty()                            ? active.front()
             : team->players && !team->players->empty() ? team->players->front()
                                                        : nullptr;
  } else {
    player = team->GetPlayerByPlayerId(player->playerId);  // as the latest state has him
  }
  if (player) PrepareCustomization(player);
}

void VanitySystem::PrepareCustomization(Ptr<model::Player> player) {
  // The selection and both portraits are set before the event, so whoever handles it finds them
  // ready.
  SelectPlayerToCustomize(player);
  _openCustomizationModalEvent->Invoke(player);
}

// A null player, or one without a picture, leaves both portraits null.
void VanitySystem::SelectPlayerToCustomize(Ptr<model::Player> player) {
  _currentSelectedPlayer->Set(player);
  auto picture = player ? player->profilePicture : nullptr;
  // Two separate copies are needed: taps change the preview in place, and a shared object would
  // carry those changes into the live state and the player.
  _vanityItemsPreview->Set(vanity::CopyPortrait(picture));
  _vanityItemsPreviewLiveState->Set(vanity::CopyPortrait(picture));
}

void VanitySystem::PrepareAndOpenInventoryModal(std::optional<VanitySlot> slot) {
  // Throws when there is no slot, so the modal's event is then not invoked.
  PrepareInventory(slot);
  _openInventoryModalEvent->Invoke(slot);
}

void VanitySystem::PrepareInventory(std::optional<VanitySlot> slot) {
  if (!slot) throw std::invalid_argument("an inventory needs its slot");
  auto worn = vanity::WornIn(_vanityItemsPreview->Value().get(), *slot);
  // Marks the item as the one already worn; EquipVanityItemAsync reads this flag to choose between
  // equipping and unequipping.
  if (worn) worn->equipped = true;
  // The wardrobe choice survives reopening the same slot, but another slot starts with it off.
  if (*slot != _currentSlot) _toggleWardrobe->Set(false);
  _currentSlot = *slot;
  if (_openSlot) _openSlot->Set(slot);
  _currentSelectedPreviewItem->Set(worn);
  _openInventoryEvent->Invoke(slot);
}

// Gives what the slot holds after a tap: null if the tapped item is already worn there, which
// takes it off, else the tapped item.
Ptr<VanityItem> VanitySystem::UpdateVanitySlotItem(const Ptr<VanityItem>& toUpdate, const Ptr<VanityItem>& current) {
  if (current && vanity::SameItem(current.get(), toUpdate.get())) return nullptr;
  return toUpdate;
}

void VanitySystem::InventoryItemClicked(Ptr<VanityItem> vanityItem) {
  seen_ = InventoryItemClickedAsync(std::move(vanityItem));
}

// Tries the item on, then reports it as seen. With item 3 worn, a tap on 8 puts 8 in the preview
// and selects it; a second tap on 8 empties the slot and the selection. Both are changed before
// the request is sent, so a failed request does not undo them.
Task<void> VanitySystem::InventoryItemClickedAsync(Ptr<VanityItem> item) {
  if (!item) co_return;
  auto preview = _vanityItemsPreview->Value();
  if (preview) {
    // A portrait that has never worn anything may have no items object, and the switch below
    // writes into it.
    if (!preview->vanityitems) preview->vanityitems = std::make_shared<model::VanityItems>();
    auto worn = vanity::WornIn(preview.get(), item->slot);
    Ptr<VanityItem> next = UpdateVanitySlotItem(item, worn);
    switch (item->slot) {
      case VanitySlot::HEAD: preview->vanityitems->head = next; break;
      case VanitySlot::EYE: preview->vanityitems->eye = next; break;
      case VanitySlot::NECK: preview->vanityitems->neck = next; break;
      case VanitySlot::BEARD: preview->vanityitems->beard = next; break;
    }
    model::NotePictureEdit();  // the preview is worn in place
    _vanityItemsPreview->Set(preview);
  }
  auto selected = _currentSelectedPreviewItem->Value();
  // Tapping the selected item deselects it. With nothing selected SameItem is false, so the tapped
  // item becomes the selection.
  _currentSelectedPreviewItem->Set(vanity::SameItem(selected.get(), item.get()) ? nullptr
                                                                                : Ptr<model::MergeableItem>(item));
  if (item->seen) co_return;
  try {
    co_await send(_api,
                  std::make_shared<backend::VanitySeenRequest>(decltype(backend::VanitySeenRequest::body){item->id}));
  } catch (const std::exception&) {
    // the API client has told the player
  }
}

void VanitySystem::ResetProfilePreview() {
  // Sets a fresh copy rather than the live state itself, otherwise the next item tried on would
  // change what a later reset returns to.
  _vanityItemsPreview->Set(vanity::CopyPortrait(_vanityItemsPreviewLiveState->Value()));
}

void VanitySystem::ToggleWardrobe() {
  auto v = _toggleWardrobe->Value();
  // An unset value counts as off, so the first toggle turns the wardrobe on.
  _toggleWardrobe->Set(!v ? true : !*v);
}

void VanitySystem::EquipVanityItem() { running_ = EquipVanityItemAsync(); }

// Equips the selected item if it is not yet worn; with no selection, or with the worn item still
// selected, it empties the current slot instead. The data is taken over and the inventory closed
// only once the request has succeeded.
Task<void> VanitySystem::EquipVanityItemAsync() {
  auto player = _currentSelectedPlayer->Value();
  if (!player) co_return;
  auto selected = _currentSelectedPreviewItem->Value();
  try {
    if (selected && !selected->equipped) {
      backend::VanityEquipBody body{.vanityId = selected->id, .playerId = player->playerId};
      co_await send(_api, std::make_shared<backend::VanityEquipRequest>(body));
    } else {
      // The slot is cleared in the preview before the request, because SetDataAfterEquip takes the
      // preview as the new state.
      if (auto preview = _vanityItemsPreview->Value(); preview && preview->vanityitems) switch (_currentSlot) {
          case VanitySlot::HEAD: preview->vanityitems->head = nullptr; break;
          case VanitySlot::EYE: preview->vanityitems->eye = nullptr; break;
          case VanitySlot::NECK: preview->vanityitems->neck = nullptr; break;
          case VanitySlot::BEARD: preview->vanityitems->beard = nullptr; break;
        }
      model::NotePictureEdit();
      backend::VanityUnequipBody body{.slot = _currentSlot, .playerId = player->playerId};
      co_await send(_api, std::make_shared<backend::VanityUnequipRequest>(body));
    }
  } catch (const std::exception&) {
    co_return;  // the API client has told the player; the inventory stays open as tried
  }
  SetDataAfterEquip();
}

// Takes the preview over as the saved state. The live state gets a copy, so later try-ons stay out
// of it, while the player's picture is that same live state object. Closing comes last, when all
// values are set.
void VanitySystem::SetDataAfterEquip() {
  _vanityItemsPreview->Set(_vanityItemsPreview->Value());
  _vanityItemsPreviewLiveState->Set(vanity::CopyPortrait(_vanityItemsPreview->Value()));
  _currentSelectedPreviewItem->Set(_currentSelectedPreviewItem->Value());
  _toggleWardrobe->Set(false);
  if (auto player = _currentSelectedPlayer->Value()) {
    player->profilePicture = _vanityItemsPreviewLiveState->Value();
    _currentSelectedPlayer->Set(player);
  }
  _closeInventory->Invoke();
}

TOLVA_ASSET(VanitySystem);

// ---- the inventory list ---------------------------------------------------------------------------------------------

void WidgetsFromVanityItems::Describe(Fields& f) {
  WidgetsFrom::Describe(f);
  f("_player", _player)("_ownedItemsList", _ownedItemsList)("_wardrobeItemsList", _wardrobeItemsList)(
      "_profilePictureSetup", _profilePictureSetup)("_slot", _slot)("_includeWardrobe", _includeWardrobe)("emptyCells",
                                                                                                          emptyCells);
}

// Fills the rest of the grid with empty cells: cell i shows when i is at least the number of
// items. With 6 cells and 4 items, cells 4 and 5 show; with no list, all of them do.
void WidgetsFromVanityItems::OnValueChanged() {
  WidgetsFrom::OnValueChanged();
  auto items = GetItems();
  const size_t n = items ? items->size() : 0;
  for (size_t i = 0; i < emptyCells.size(); ++i)
    if (Object* cell = emptyCells[i].get()) cell->SetActive(i >= n);
}

// Builds the slot's list from the owned items, the worn one and, if switched on, the wardrobe.
// Without owned items it returns null; without a slot, an empty list.
WidgetsFromVanityItems::Items WidgetsFromVanityItems::GetItems() {
  auto slot = _slot.Value();
  auto portrait = _profilePictureSetup.Value();
  Ptr<VanityItem> worn = slot ? vanity::WornIn(portrait.get(), *slot) : nullptr;
  auto owned = _ownedItemsList.Value();
  if (!owned) return nullptr;
  // A new vector, so inserting, erasing and sorting leave the owned list's order alone; the items
  // themselves are still shared.
  auto list = std::make_shared<std::vector<Ptr<VanityItem>>>(*owned);
  auto ownsId = [&](int64_t id) {
    return std::ranges::any_of(*owned, [&](const Ptr<VanityItem>& i) { return i && i->id == id; });
  };
  // The worn item is added only if no owned item has its id, else it would show twice. The flag is
  // what sorts it to the front.
  if (worn && !ownsId(worn->id)) {
    worn->equipped = true;
    list->insert(list->begin(), worn);
  }
  auto wardrobe = _wardrobeItemsList.Value();
  if (_includeWardrobe.Value().value_or(false) && wardrobe)
    for (auto& w : *wardrobe) {
      if (!w || !w->showInWardrobe) continue;
      // Compared by template, not id, so a wardrobe item is left out once any item of its template
      // is owned or worn. Two missing templates count as equal.
      bool ownedTemplate =
          std::ranges::any_of(*owned, [&](const Ptr<VanityItem>& i) { return i && i->templateId == w->templateId; });
      if (ownedTemplate || (worn && worn->templateId == w->templateId)) continue;
      list->push_back(w);
    }
  // Also drops null entries, which the comparison below would dereference.
  std::erase_if(*list, [&](const Ptr<VanityItem>& i) { return !i || !slot || i->slot != *slot; });
  // Equipped first, then higher rarity, then template and id in descending order; a missing
  // template sorts after a named one. Of two unequipped items alike in rarity and template, id 30
  // comes before id 12.
  std::sort(list->begin(), list->end(), [](const Ptr<VanityItem>& a, const Ptr<VanityItem>& b) {
    if (a->equipped != b->equipped) return a->equipped;
    if (a->rarity != b->rarity) return a->rarity > b->rarity;
    if (a->templateId != b->templateId) return a->templateId.value_or("") > b->templateId.value_or("");
    return a->id > b->id;
  });
  return list;
}

void WidgetsFromVanityItems::SetWidget(VanityItemSceneVariable& widget, const Ptr<VanityItem>& item, int) {
  widget.Set(item);
}

TOLVA_COMPONENT(WidgetsFromVanityItems);

// ---- values ---------------------------------------------------------------------------------------------------------

/// The slot written in content.
class VanitySlotFromVanitySlot : public SceneVanitySlotViewBase {
 public:
  void Describe(Fields& f) override { f("_slot", slot); }
  Val Compute() override { return slot; }
  VanitySlot slot = VanitySlot::HEAD;
};
TOLVA_COMPONENT(VanitySlotFromVanitySlot);

TOLVA_VIEW(IsWardrobeFromVanityItem, SceneBoolViewBase, VanityItemReference, "_vanityItem", r.isWardrobeItem);
TOLVA_VIEW2(EquippedVanityItemFromProfilePictureSetup, SceneVanityItemViewBase, ProfilePictureSetupReference,
            "_profilePictureSetup", portrait, VanitySlotReference, "_slot", slot, vanity::WornIn(&portrait, slot));

/// The portrait wears nothing in the slot.
TOLVA_VIEW2(EquippedVanityItemIsNone, SceneBoolViewBase, ProfilePictureSetupReference, "_profilePictureSetup", portrait,
            VanitySlotReference, "_slot", slot, !vanity::WornIn(&portrait, slot));

/// A mergeable item seen as the vanity item it is; none for any other kind.
class VanityItemFromMergeableItem : public SceneVanityItemViewBase {
 public:
  void Describe(Fields& f) override { f("_mergeableItem", item); }
  // A null item gives null as well, and the result shares ownership with the original.
  Ptr<VanityItem> Compute() override { return std::dynamic_pointer_cast<VanityItem>(item.Value()); }
  MergeableItemReference item;
};
TOLVA_COMPONENT(VanityItemFromMergeableItem);

namespace {
// Keeps the first letter and lowers the rest, so a name of HEAD gives "Vanity/Slot/Head".
std::string SlotTerm(VanitySlot slot) {
  std::string name(EnumName(slot));
  for (size_t i = 1; i < name.size(); ++i)
    name[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
  return "Vanity/Slot/" + name;
}
}  // namespace

TOLVA_VIEW(VanitySlotTerm, SceneStringViewBase, VanitySlotReference, "_slot", SlotTerm(r));
TOLVA_VIEW(VanityPlayersFromTeam, ScenePlayerListViewBase, TeamReference, "_team", r.players);
// Matches by player id, so two objects for the same player still count as one.
TOLVA_VIEW2(VanityPlayerIsChosen, SceneBoolViewBase, PlayerReference, "_player", player, PlayerReference, "_chosen",
            chosen, player.playerId == chosen.playerId);
// True while the portrait wears this very item in the item's own slot, matched by id and template.
TOLVA_VIEW2(VanityItemIsTriedOn, SceneBoolViewBase, VanityItemReference, "_vanityItem", item,
            ProfilePictureSetupReference, "_profilePictureSetup", portrait,
            vanity::SameItem(vanity::WornIn(&portrait, item.slot).get(), &item));

/// The players to choose among in the customisation, one chip each.
class WidgetsFromVanityPlayers : public WidgetsFromList<PlayerListPayload, PlayerPayload> {
 protected:
  bool InstantiateAsChildren() const override { return true; }
};
TOLVA_COMPONENT(WidgetsFromVanityPlayers);

TOLVA_PAYLOAD_REGISTER_VARIABLES(VanitySlot);
TOLVA_PAYLOAD_REGISTER_EVENTS(VanitySlot);
TOLVA_PAYLOAD_REGISTER_EVENTS(VanityItem);

}  // namespace tolva
