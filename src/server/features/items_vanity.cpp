// Vanity items: the catalogue (the content file the client's wardrobe reads too), each club's items, kept in its
// team's document, and the "vanityItems" part, an item worn by one player at a time on his portrait ("/vanity/equip",
// "/vanity/unequip") and the items seen ("/vanity/seen"). Items drop after the club's matches and at a season's end, at
// the rates of the vanity section of the game's numbers, drawn from the account's own seeds. Items merge into a loot
// box of a vanity item ("/vanity/combine", through the merge kinds), at the thresholds of "vanityMergingThresholds".
#include "server/features/items_vanity.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>

#include "engine/core/enum_members.h"
#include "engine/services/files.h"
#include "model/items.h"
#include "model/record.h"
#include "model/team.h"
#include "server/call.h"
#include "server/config.h"
#include "server/economy.h"
#include "server/features/items_merge.h"
#include "server/game/league.h"
#include "server/routes.h"

namespace tolva::server::features {

namespace {

using model::Ptr;
using model::VanityItem;
using model::VanitySlot;

/// The catalogue's items by template, read once per file.
struct Catalogue {
  std::vector<Ptr<VanityItem>> items;
  const VanityItem* Find(std::string_view templateId) const {
    for (auto& i : items)
      if (i->templateId && *i->templateId == templateId) return i.get();
    return nullptr;
  }
};

const Catalogue& CatalogueOf(const Call& call) {
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<Catalogue>> cache;
  const auto& content = call.Config().content;
  const auto file = content.find("vanityCatalog");
  const std::filesystem::path path =
      file == content.end() ? std::filesystem::path() : call.Config().folder / file->second;
  std::lock_guard lock(mutex);
  auto& slot = cache[path.string()];
  if (!slot) {
    slot = std::make_unique<Catalogue>();
    if (!path.empty())
      if (auto read = model::ReadRecord<model::VanityCatalog>(files::ReadText(path)); read && read->playerVanityItems)
        for (auto& i : *read->playerVanityItems)
          if (i && i->templateId) slot->items.push_back(i);
  }
  return *slot;
}

Ptr<VanityItem>& Worn(model::VanityItems& v, VanitySlot slot) {
  switch (slot) {
    case VanitySlot::EYE: return v.eye;
    case VanitySlot::NECK: return v.neck;
    case VanitySlot::BEARD: return v.beard;
    case VanitySlot::HEAD: break;
  }
  return v.head;
}

constexpr VanitySlot kSlots[] = {VanitySlot::HEAD, VanitySlot::EYE, VanitySlot::NECK, VanitySlot::BEARD};

/// The ids of the items the team's players wear.
std::set<int64_t> WornIds(const model::Team& team) {
  std::set<int64_t> ids;
  if (!team.players) return ids;
  for (auto& p : *team.players)
    if (p && p->profilePicture && p->profilePicture->vanityitems)
      for (VanitySlot s : kSlots)
        if (auto& item = Worn(*p->profilePicture->vanityitems, s)) ids.insert(item->id);
  return ids;
}

/// Takes the item off every player who wears it; true when anyone did.
bool TakeOff(model::Team& team, int64_t id) {
  bool any = false;
  if (!team.players) return any;
  for (auto& p : *team.players)
    if (p && p->profilePicture && p->profilePicture->vanityitems)
      for (VanitySlot s : kSlots)
        if (auto& item = Worn(*p->profilePicture->vanityitems, s); item && item->id == id) item = nullptr, any = true;
  return any;
}

/// An item of the club as the part lists it: its catalogue entry under the club's id and seen flag.
Ptr<VanityItem> Record(const VanityItem& entry, const VanityItem& owned, bool equipped) {
  auto r = std::make_shared<VanityItem>(entry);
  r->id = owned.id;
  r->seen = owned.seen;
  r->equipped = equipped;
  r->isWardrobeItem = false;
  return r;
}

/// The club's items as kept; a club that has had none yet holds the start items, numbered from 1.
model::RefArray<VanityItem> Kept(const VanityEconomy& e, const model::Team& team, int64_t* nextId = nullptr) {
  if (team.vanityInventory) {
    if (nextId) *nextId = team.vanityNextId;
    return team.vanityInventory;
  }
  auto items = std::make_shared<std::vector<Ptr<VanityItem>>>();
  for (auto& t : e.vanityStartItems) {
    auto i = std::make_shared<VanityItem>();
    i->id = static_cast<int64_t>(items->size()) + 1;
    i->templateId = t;
    i->seen = false;
    items->push_back(i);
  }
  if (nextId) *nextId = static_cast<int64_t>(items->size()) + 1;
  return items;
}

/// Makes the start items the team's own, so that they can be changed.
model::RefArray<VanityItem>& Owned(const VanityEconomy& e, model::Team& team) {
  if (!team.vanityInventory) team.vanityInventory = Kept(e, team, &team.vanityNextId);
  return team.vanityInventory;
}

VanityItem* FindOwned(const model::RefArray<VanityItem>& items, int64_t id) {
  if (items)
    for (auto& i : *items)
      if (i && i->id == id) return i.get();
  return nullptr;
}

std::vector<Ptr<VanityItem>> Inventory(const Catalogue& c, const VanityEconomy& e, const model::Team& team) {
  const auto worn = WornIds(team);
  std::vector<Ptr<VanityItem>> out;
  if (auto items = Kept(e, team))
    for (auto& owned : *items)
      if (const VanityItem* entry = owned && owned->templateId ? c.Find(*owned->templateId) : nullptr)
        out.push_back(Record(*entry, *owned, worn.contains(owned->id)));
  return out;
}

/// Gives the team an item of the template, not yet seen.
void Give(const VanityEconomy& e, model::Team& team, const std::string& templateId) {
  auto& items = Owned(e, team);
  auto i = std::make_shared<VanityItem>();
  i->id = team.vanityNextId++;
  i->templateId = templateId;
  i->seen = false;
  items->push_back(i);
}

/// A turn of a vanity route, opened after its body was read: the game caught up and the own team, which keeps the
/// club's items. `Answer` stores the team and answers it with the items in a new state version.
struct VanityTurn {
  explicit VanityTurn(Call& c) : call(c), e(CaughtUp(c)), catalogue(CatalogueOf(c)), own(game::OwnTeam(c)) {}
  Reply Answer() {
    call.state.SetJson("team", game::SaveOwnTeam(call, *own));
    call.state.Set("vanityItems", Inventory(catalogue, e, *own));
    call.Changed();
    return Reply::State();
  }
  /// The player of this club, refused for any other id.
  model::Player& Player(int32_t id) {
    auto p = own->GetPlayerByPlayerId(id);
    if (!p) throw Refusal(400, "no such player");
    return *p;
  }
  /// The club's item and its catalogue entry, refused for an id the club does not own.
  std::pair<VanityItem*, const VanityItem*> Item(int64_t id) {
    VanityItem* owned = FindOwned(Owned(e, *own), id);
    if (!owned) throw Refusal(400, "no such vanity item");
    const VanityItem* entry = owned->templateId ? catalogue.Find(*owned->templateId) : nullptr;
    if (!entry) throw Refusal(409, "the item is no longer offered");
    return {owned, entry};
  }

  Call& call;
  const Economy& e;
  const Catalogue& catalogue;
  Ptr<model::Team> own;

 private:
  static const Economy& CaughtUp(Call& c) {
    game::Sync(c, true);
    return EconomyOf(c);
  }
};

struct EquipBody {
  std::optional<int64_t> vanityId;
  std::optional<int32_t> playerId;
  void Describe(Fields& f) { f("vanityId", vanityId)("playerId", playerId); }
};
/// The slot comes by its name; a number is no slot.
struct UnequipBody {
  std::optional<std::string> slot;
  std::optional<int32_t> playerId;
  void Describe(Fields& f) { f("slot", slot)("playerId", playerId); }
};
struct SeenBody {
  std::optional<int64_t> vanityId;
  void Describe(Fields& f) { f("vanityId", vanityId); }
};

model::VanityItems& WornBy(model::Player& p) {
  if (!p.profilePicture) p.profilePicture = std::make_shared<model::ProfilePictureSetup>();
  if (!p.profilePicture->vanityitems) p.profilePicture->vanityitems = std::make_shared<model::VanityItems>();
  return *p.profilePicture->vanityitems;
}

/// Puts the item on the player in its slot, taking it off whoever wore it; the player's portrait keeps a copy of
/// the whole item, so that every portrait of him shows it.
Reply Equip(Call& call) {
  const auto body = call.Body<EquipBody>();
  if (!body.vanityId || !body.playerId) throw Refusal(400, "an item and a player are needed");
  VanityTurn t(call);
  model::Player& player = t.Player(*body.playerId);
  auto [owned, entry] = t.Item(*body.vanityId);
  TakeOff(*t.own, owned->id);
  owned->seen = true;
  Worn(WornBy(player), entry->slot) = Record(*entry, *owned, true);
  return t.Answer();
}

/// Takes off what the player wears in the slot; an empty slot stays empty.
Reply Unequip(Call& call) {
  const auto body = call.Body<UnequipBody>();
  const auto slot = body.slot ? EnumFromName<VanitySlot>(*body.slot) : std::nullopt;
  if (!slot || !body.playerId) throw Refusal(400, "a slot and a player are needed");
  VanityTurn t(call);
  model::Player& player = t.Player(*body.playerId);
  Worn(WornBy(player), *slot) = nullptr;
  return t.Answer();
}

Reply Seen(Call& call) {
  const auto body = call.Body<SeenBody>();
  if (!body.vanityId) throw Refusal(400, "an item is needed");
  VanityTurn t(call);
  VanityItem* owned = t.Item(*body.vanityId).first;
  if (owned->seen) return Reply::State();
  owned->seen = true;
  return t.Answer();
}

/// A template of the catalogue drawn by rarity weight, then evenly within the rarity; none when nothing can drop.
const VanityItem* Draw(const Catalogue& c, const VanityEconomy& e, std::mt19937_64& rng) {
  std::vector<const VanityItem*> pool;
  std::vector<double> weights;
  for (auto& i : c.items) {
    const int r = static_cast<int>(i->rarity) - 1;  // Rookie 1 .. Legend 4
    const int w = r >= 0 && r < static_cast<int>(e.vanityDropRarityWeights.size())
                      ? e.vanityDropRarityWeights[static_cast<size_t>(r)]
                      : 0;
    if (w <= 0) continue;
    size_t same = 0;
    for (auto& j : c.items) same += j->rarity == i->rarity;
    pool.push_back(i.get());
    weights.push_back(static_cast<double>(w) / static_cast<double>(same));
  }
  if (pool.empty()) return nullptr;
  std::discrete_distribution<size_t> pick(weights.begin(), weights.end());
  return pool[pick(rng)];
}

void DropOnReward(Call& call, const Economy& e, model::Team& own, const game::RewardMoment& moment) {
  std::mt19937_64 rng(moment.seed ^ 0x76616e697479ULL);
  int drops = 0;
  if (moment.season) {
    drops = std::clamp(e.vanitySeasonDrops, 0, 10);
  } else {
    const int percent = std::clamp(moment.won ? e.vanityDropPercentWin : e.vanityDropPercentLoss, 0, 100);
    drops = static_cast<int>(std::uniform_int_distribution<int>(0, 99)(rng) < percent);
  }
  const Catalogue& c = CatalogueOf(call);
  for (int i = 0; i < drops; ++i)
    if (const VanityItem* item = Draw(c, e, rng)) Give(e, own, *item->templateId);
}

// Merging vanity items. The boxes in rarity order, Rookie first.
constexpr const char* kBoxes[] = {"VANITY_ROOKIE", "VANITY_PRO", "VANITY_STAR", "VANITY_LEGEND"};
constexpr proto::Rarity kBoxRarities[] = {proto::RARITY_ROOKIE, proto::RARITY_PRO, proto::RARITY_STAR,
                                          proto::RARITY_LEGEND};

std::vector<model::MergingThreshold> MergeThresholds(const VanityEconomy& e) {
  return BoxThresholds(e.vanityMergeThresholds, kBoxes, "RANDOM_PLAYER_VANITY", 3, kBoxes[0]);
}

/// The club's items that the catalogue still offers, each with its entry's merge value; worn ones included.
std::vector<MergeStock> OwnedVanity(Call& call) {
  const Catalogue& c = CatalogueOf(call);
  std::vector<MergeStock> stock;
  if (auto items = Kept(EconomyOf(call), *game::ViewOwnTeam(call)))
    for (auto& owned : *items)
      if (const VanityItem* entry = owned && owned->templateId ? c.Find(*owned->templateId) : nullptr)
        stock.push_back({owned->id, entry->mergeValue, true});
  return stock;
}

std::vector<MergeStep> VanitySteps(Call& call) {
  std::vector<MergeStep> steps;
  for (auto& t : MergeThresholds(EconomyOf(call))) steps.push_back({t.threshold, *t.lootBox});
  return steps;
}

/// Takes the items, off the players who wear them too, and gives one catalogue item of the box's rarity, unseen,
/// drawn from the club's account and its count of items so far.
void CombineVanity(Call& call, const std::vector<int64_t>& ids, const model::Effect& box) {
  VanityTurn t(call);
  if (!TakeVanityItems(call, *t.own, ids)) throw Refusal(400, "no such vanity item");
  const auto* at = std::ranges::find(kBoxes, box.subType.value_or(""));
  const proto::Rarity rarity = at == std::end(kBoxes) ? kBoxRarities[0] : kBoxRarities[at - std::begin(kBoxes)];
  std::vector<const VanityItem*> fits;
  for (auto& item : t.catalogue.items)
    if (item->rarity == rarity) fits.push_back(item.get());
  if (!fits.empty()) {
    std::mt19937_64 rng(static_cast<uint64_t>(call.session.accountId) * 0x100000001b3ULL ^
                        static_cast<uint64_t>(t.own->vanityNextId) << 24 ^ 0x76616e6d65ULL);
    Give(t.e, *t.own, *fits[std::uniform_int_distribution<size_t>(0, fits.size() - 1)(rng)]->templateId);
  }
  t.Answer();
}

const MergeKind kVanityMerge{{.route = "vanity/combine",
                              .idsKey = "vanityIds",
                              .owned = OwnedVanity,
                              .thresholds = VanitySteps,
                              .combine = CombineVanity}};

void PartThresholds(Call& call, GameState& s) { s.Set("vanityMergingThresholds", MergeThresholds(EconomyOf(call))); }

void PartVanity(Call& call, GameState& s) {
  game::CatchUp(call);
  s.Set("vanityItems", Inventory(CatalogueOf(call), EconomyOf(call), *game::ViewOwnTeam(call)));
}

void RegisterVanity(Routes& routes) {
  routes.Post("vanity/equip", Equip, {.once = true});
  routes.Post("vanity/unequip", Unequip, {.once = true});
  routes.Post("vanity/seen", Seen);
  routes.Part("vanityItems", PartVanity);
  routes.Part("vanityMergingThresholds", PartThresholds);
  game::OnReward(DropOnReward);
}

const Feature kFeature{"items_vanity", {.after = {"team"}}, RegisterVanity};

}  // namespace

bool GrantVanityItem(Call& call, model::Team& own, const std::string& templateId) {
  if (!CatalogueOf(call).Find(templateId)) return false;
  Give(EconomyOf(call), own, templateId);
  return true;
}

bool TakeVanityItems(Call& call, model::Team& own, const std::vector<int64_t>& ids) {
  auto& items = Owned(EconomyOf(call), own);
  std::set<int64_t> named;
  for (int64_t id : ids)
    if (!FindOwned(items, id) || !named.insert(id).second) return false;
  std::erase_if(*items, [&](const Ptr<VanityItem>& i) { return !i || named.contains(i->id); });
  for (int64_t id : ids) TakeOff(own, id);
  return true;
}

void WriteVanityItems(Call& call, const model::Team& own) {
  call.state.Set("vanityItems", Inventory(CatalogueOf(call), EconomyOf(call), own));
}

}  // namespace tolva::server::features
