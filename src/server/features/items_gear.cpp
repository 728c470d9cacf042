// The club's gear: its inventory (the "inventory" part, equipped items included), what is equipped per slot and the
// stat mods the equipped gear gives the fielded players (the writers of the team's parts "gearSlots" and
// "teamStats"; the mods are kept in the stored team, which is what the match calculator reads), and the merge
// thresholds ("gearMergingThresholds").
// Routes: "/gear/equip", "/gear/seen", "/gear/scrap", gear's combine through the merge kinds, and the developer's
// "/debug/gear/drop". Items are won after matches and at a season's end.
#include <algorithm>
#include <array>
#include <map>

#include "model/items.h"
#include "model/record.h"
#include "model/team.h"
#include "proto/enum_text.h"
#include "rules/archetype.h"
#include "server/call.h"
#include "server/db.h"
#include "server/economy.h"
#include "server/features/items_merge.h"
#include "server/game/league.h"
#include "server/ledger.h"
#include "server/routes.h"

namespace tolva::server {

namespace features {

namespace {

using model::GearSlot;
using model::Ptr;

/// Gear ids are the account's times this, plus a count: no two clubs share one.
constexpr int64_t kIdsPerAccount = 1'000'000;

// Ties a slot's enum value to the texts used for it: `name` is matched against requests and
// `gearStartSlots` and begins template ids, while `icon` begins the icon's name, so the desk toy
// has "DESK_TOY_Pro" as template and "DeskToy_Pro" as icon.
struct SlotLook {
  GearSlot slot;
  const char* name;
  const char* icon;
  /// The two attributes the slot's gear raises, by the words their effect id carries.
  const char *first, *second;
  // Each type belongs to the word at the same position; StatModsOf pairs them that way, so a
  // swapped pair would raise the wrong attribute.
  model::PlayerAttributeType firstType, secondType;
};
// The order counts: random draws index this table with a seed modulo its size, so moving a row
// changes which slot a given seed yields. The attribute words are searched for inside effect ids,
// so none may be contained in another.
constexpr std::array<SlotLook, 5> kSlots = {{
    {GearSlot::PC, "PC", "PC", "Perception", "Knowledge", model::PlayerAttributeType::PERCEPTION,
     model::PlayerAttributeType::KNOWLEDGE},
    {GearSlot::MOUSE, "MOUSE", "Mouse", "Precision", "Discipline", model::PlayerAttributeType::PRECISION,
     model::PlayerAttributeType::DISCIPLINE},
    {GearSlot::KEYBOARD, "KEYBOARD", "Keyboard", "Positioning", "Leadership", model::PlayerAttributeType::POSITIONING,
     model::PlayerAttributeType::LEADERSHIP},
    {GearSlot::HEADSET, "HEADSET", "Headset", "Survival", "Aggression", model::PlayerAttributeType::SURVIVAL,
     model::PlayerAttributeType::AGGRESSION},
    {GearSlot::DESK_TOY, "DESK_TOY", "DeskToy", "Timing", "Creativity", model::PlayerAttributeType::TIMING,
     model::PlayerAttributeType::CREATIVITY},
}};
// These texts serve twice: they are searched for in effect ids, and they name the role when StatOf
// looks up a stat.
constexpr std::array<const char*, 5> kRoles = {"TOP", "JUNGLER", "MID", "BOTTOM", "SUPPORT"};

// The match is exact, case included, and an unknown name gives null. The pointer leads into the
// constant table, so it stays valid.
const SlotLook* LookOf(std::string_view name) {
  for (auto& s : kSlots)
    if (name == s.name) return &s;
  return nullptr;
}

/// The account's gear as stored.
struct GearRow {
  std::vector<model::Gear> items;
  // Scrapping and merging do not lower it, so the id of a removed item is not given out again. It
  // also feeds the seeds of debug drops and merges.
  int64_t made = 0;  // items made so far, for the next id
  void Describe(Fields& f) { f("items", items)("made", made); }
  // The pointer leads into `items`: adding or erasing an item may invalidate it.
  model::Gear* Find(int64_t id) {
    for (auto& g : items)
      if (g.id == id) return &g;
    return nullptr;
  }
  // Counts the equipped item too.
  int CountOf(GearSlot slot) const {
    return static_cast<int>(std::ranges::count_if(items, [&](auto& g) { return g.slot == slot; }));
  }
};

// Turns two numbers into a well spread one, the same for the same pair, so a draw can be repeated
// from its seed. The arithmetic is unsigned because it is meant to wrap. The shifts carry high
// bits down to the low ones, on which the callers' modulo depends.
uint64_t Mix(uint64_t a, uint64_t b) {
  uint64_t x = a * 0x9e3779b97f4a7c15ULL ^ (b + 0x632be59bd9b4e019ULL + (a << 6) + (a >> 2));
  x ^= x >> 31;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  return x;
}

/// An item of the slot and the catalogue's rarity entry, with the next id of the row.
model::Gear MakeGear(int64_t accountId, GearRow& row, const SlotLook& look, const GearRarity& r) {
  model::Gear g;
  // The count is raised before it is used: the first item of account 7 gets 7000001. The ranges of
  // two accounts stay apart for up to a million items each.
  g.id = accountId * kIdsPerAccount + ++row.made;
  const std::string key = std::string(look.name) + "_" + r.rarity;
  g.templateId = key;
  g.mergeValue = std::max(0, r.mergeValue);
  g.seen = false;
  // The item keeps the rarity as an enum value, not as the catalogue's text, which is why Scrap
  // parses the catalogue's names again to find the price.
  g.rarity = proto::ParseTextName<proto::Rarity>(r.rarity).value_or(proto::RARITY_UNSPECIFIED);
  g.slot = look.slot;
  g.baseType = std::string(look.name);
  // The level is at least 1 even where the power, and with it the effect's value below, is 0.
  g.level = std::max(1, r.power);
  g.icon = std::string(look.icon) + "_" + r.rarity;
  g.requiredFameLevel = std::max(0, r.fameLevel);
  g.name = model::MessageText::FromLocaKey("Object/Gear/Name/" + key);
  g.description = model::MessageText::FromLocaKey("Object/Gear/Description/" + std::string(look.name));
  auto effect = std::make_shared<model::GearEffect>();
  // StatModsOf reads this id back by searching it for words: a mouse carries
  // "AllPrecisionDiscipline", which means both attributes for every role. A change of the wording
  // here has to be made there too.
  effect->effectId = std::string("All") + look.first + look.second;
  effect->effectType = std::string(look.name);
  auto value = std::make_shared<model::GearEffectParam>();
  // StatModsOf sums only the parameters of this name.
  value->name = std::string("VALUE");
  value->value = std::max(0, r.power);
  effect->effectParams = std::make_shared<std::vector<Ptr<model::GearEffectParam>>>(1, value);
  g.effects = std::make_shared<std::vector<Ptr<model::GearEffect>>>(1, effect);
  return g;
}

const GearRarity* RarityNamed(const GearEconomy& e, std::string_view name) {
  for (auto& r : e.gearRarities)
    if (r.rarity == name) return &r;
  return nullptr;
}

/// A rarity drawn by the catalogue's weights; the first without any weight.
const GearRarity* DrawRarity(const GearEconomy& e, uint64_t seed) {
  int64_t total = 0;
  for (auto& r : e.gearRarities) total += std::max(0, r.dropWeight);
  if (e.gearRarities.empty()) return nullptr;
  // Returning here also keeps the modulo below from dividing by zero.
  if (total <= 0) return &e.gearRarities.front();
  int64_t pick = static_cast<int64_t>(seed % static_cast<uint64_t>(total));
  for (auto& r : e.gearRarities) {
    // Walks the weights until the pick falls below zero. With weights 70, 24, 5 and 1 a pick of 93
    // becomes 23, then -1, and gives the second entry; picks 0 to 69 give the first, and only 99
    // gives the last. A negative weight counts as 0.
    pick -= std::max(0, r.dropWeight);
    if (pick < 0) return &r;
  }
  return &e.gearRarities.back();
}

// Starting items take the catalogue's first entry, so the order of `gearRarities` matters. Slot
// names that LookOf does not know are skipped, and an empty catalogue gives an empty inventory.
GearRow NewGear(int64_t accountId, const GearEconomy& e) {
  GearRow row;
  if (e.gearRarities.empty()) return row;
  for (auto& slot : e.gearStartSlots)
    if (const SlotLook* look = LookOf(slot))
      row.items.push_back(MakeGear(accountId, row, *look, e.gearRarities.front()));
  return row;
}

/// The account's gear; a club that has none yet gets the starting items.
GearRow LoadGear(Call& call, const GearEconomy& e, int64_t accountId) {
  auto& q = call.Database().Prepare("SELECT body FROM team_gear WHERE account_id = ?1");
  if (q.Bind(accountId).Step()) return *model::ReadRecord<GearRow>(q.Text(0));
  // The starting items are stored at once, even when the caller only wanted to read, so that their
  // ids and the count hold for the next load and SaveGear finds a row to update.
  GearRow row = NewGear(accountId, e);
  call.Database()
      .Prepare("INSERT INTO team_gear (account_id, body) VALUES (?1, ?2)")
      .Bind(accountId, ToJson(row, {.compact = true}))
      .Run();
  return row;
}
GearRow LoadGear(Call& call, const GearEconomy& e) { return LoadGear(call, e, call.session.accountId); }

// Replaces the whole document. It only updates, so the row must exist already, which LoadGear sees
// to.
void SaveGear(Call& call, const GearRow& row, int64_t accountId) {
  call.Database()
      .Prepare("UPDATE team_gear SET body = ?2 WHERE account_id = ?1")
      .Bind(accountId, ToJson(row, {.compact = true}))
      .Run();
}
void SaveGear(Call& call, const GearRow& row) { SaveGear(call, row, call.session.accountId); }

// A slot without equipped gear stays unset. Were two items of a slot equipped, the later one would
// win; Equip keeps it to one.
model::TeamGearSlots SlotsOf(const GearRow& row) {
  model::TeamGearSlots s;
  for (auto& g : row.items) {
    if (!g.equipped) continue;
    auto item = std::make_shared<model::Gear>(g);
    switch (g.slot) {
      case GearSlot::PC: s.pc = item; break;
      case GearSlot::MOUSE: s.mouse = item; break;
      case GearSlot::KEYBOARD: s.keyboard = item; break;
      case GearSlot::HEADSET: s.headset = item; break;
      case GearSlot::DESK_TOY: s.deskToy = item; break;
      default: break;
    }
  }
  return s;
}

// Goes through the stat's text name, built from role and attribute and parsed back into the enum.
// A name that does not parse gives the unspecified id, which StatModsOf leaves out.
proto::stats::StatId StatOf(const char* role, model::PlayerAttributeType type) {
  return proto::ParseTextName<proto::stats::StatId>(
             model::StatModMapUtils::GetPlayerAttributeStatMod(rules::RoleFromGameText(role), type))
      .value_or(proto::stats::STATID_UNSPECIFIED);
}

/// What the equipped items add, one flat mod per role's attribute that any of them raises: an effect raises the
/// attributes its id names, for the role it names or for every role ("All").
std::vector<model::StatMod> StatModsOf(const GearRow& row) {
  // Collects by stat, so items that raise the same one add up to a single mod, and the mods come
  // out in the order of their ids.
  std::map<proto::stats::StatId, float> flat;
  for (auto& g : row.items) {
    if (!g.equipped || !g.effects) continue;
    for (auto& effect : *g.effects) {
      if (!effect || !effect->effectId || !effect->effectParams) continue;
      const std::string& id = *effect->effectId;
      int value = 0;
      for (auto& p : *effect->effectParams)
        if (p && p->name == "VALUE") value += p->value;
      // An item with "AllPrecisionDiscipline" and a value of 2 adds 2 to precision and to
      // discipline for each of the five roles, ten stats in all where each has an id.
      for (auto& look : kSlots)
        for (auto [word, type] : {std::pair{look.first, look.firstType}, std::pair{look.second, look.secondType}}) {
          if (id.find(word) == std::string::npos) continue;
          for (const char* role : kRoles)
            if (id.find("All") != std::string::npos || id.find(role) != std::string::npos)
              if (auto stat = StatOf(role, type); stat != proto::stats::STATID_UNSPECIFIED)
                flat[stat] += static_cast<float>(value);
        }
    }
  }
  std::vector<model::StatMod> mods;
  for (auto& [stat, amount] : flat) mods.push_back({.id = stat, .factor = 1, .increased = 0, .flat = amount});
  return mods;
}

std::vector<Ptr<model::Gear>> InventoryOf(const GearRow& row) {
  std::vector<Ptr<model::Gear>> list;
  for (auto& g : row.items) list.push_back(std::make_shared<model::Gear>(g));
  return list;
}

// Both the part sent to the client and the steps a combine is checked against come from here, so
// the two agree.
std::vector<model::MergingThreshold> ThresholdsOf(const GearEconomy& e) {
  std::vector<model::MergingThreshold> list;
  for (auto& t : e.gearMergeThresholds) {
    if (t.threshold <= 0) continue;  // a threshold of nothing would be reached by nothing, and divides by zero
    model::MergingThreshold m;
    m.threshold = t.threshold;
    m.lootBox = std::make_shared<model::Effect>();
    m.lootBox->effectType = std::string("RANDOM_GEAR");
    m.lootBox->subType = t.lootBox;
    m.lootBox->minValue = m.lootBox->maxValue = m.lootBox->value = 1;
    list.push_back(std::move(m));
  }
  if (list.empty()) {  // a configuration without a usable threshold still merges three common items
    model::MergingThreshold m;
    // Three items of the default first rarity, worth 12 each, reach exactly this sum.
    m.threshold = 36;
    m.lootBox = std::make_shared<model::Effect>();
    m.lootBox->effectType = std::string("RANDOM_GEAR");
    m.lootBox->subType = std::string("GEAR_ROOKIE");
    m.lootBox->minValue = m.lootBox->maxValue = m.lootBox->value = 1;
    list.push_back(std::move(m));
  }
  return list;
}

/// Writes the gear's parts, and the stored team's stat mods when the equipped gear changed.
void Answer(Call& call, const GearRow& row, bool equippedChanged) {
  call.state.Set("inventory", InventoryOf(row));
  if (equippedChanged) {
    auto own = game::OwnTeam(call);
    auto mods = StatModsOf(row);
    // The list is built anew rather than added to, so the mods of gear no longer equipped
    // disappear.
    own->statMods = std::make_shared<std::vector<Ptr<model::StatMod>>>();
    for (auto& m : mods) own->statMods->push_back(std::make_shared<model::StatMod>(m));
    call.state.SetJson("team", game::SaveOwnTeam(call, *own));
    call.state.Set("gearSlots", SlotsOf(row));
    call.state.Set("teamStats", mods);
  }
  call.Changed();
}

struct EquipBody {
  int64_t gearId = 0;
  std::string slot;
  void Describe(Fields& f) { f("gearId", gearId)("slot", slot); }
};
struct GearIdBody {
  int64_t gearId = 0;
  void Describe(Fields& f) { f("gearId", gearId); }
};
struct DropBody {
  std::string slot, rarity;
  void Describe(Fields& f) { f("slot", slot)("rarity", rarity); }
};

Reply Equip(Call& call) {
  auto body = call.Body<EquipBody>();
  game::Sync(call, true);
  const Economy& e = EconomyOf(call);
  GearRow row = LoadGear(call, e);
  model::Gear* gear = row.Find(body.gearId);
  if (!gear) throw Refusal(400, "no such gear");
  const SlotLook* look = LookOf(body.slot);
  if (!look || look->slot != gear->slot) throw Refusal(400, "the gear is not for that slot");
  // Repeating the request changes nothing, and it succeeds even when the checks below would now
  // refuse the item.
  if (gear->equipped) return Reply::State();
  // The item itself and the equipped one are counted: with a capacity of 12, twelve items of the
  // slot still pass and thirteen are refused until some are scrapped or merged.
  if (row.CountOf(gear->slot) > e.gearSlotCapacity) throw Refusal(409, "the slot's inventory is over capacity");
  auto own = game::ViewOwnTeam(call);
  const int fame = own->fame ? own->fame->level : 0;
  if (fame < gear->requiredFameLevel) throw Refusal(409, "the team's fame level is too low");
  // Clears the whole slot, this item included, so the flag has to be set after the loop. This
  // keeps at most one item equipped per slot.
  for (auto& g : row.items)
    if (g.slot == gear->slot) g.equipped = false;
  gear->equipped = true;
  gear->seen = true;
  SaveGear(call, row);
  Answer(call, row, true);
  return Reply::State();
}

Reply Seen(Call& call) {
  auto body = call.Body<GearIdBody>();
  game::Sync(call, true);
  GearRow row = LoadGear(call, EconomyOf(call));
  model::Gear* gear = row.Find(body.gearId);
  if (!gear) throw Refusal(400, "no such gear");
  if (gear->seen) return Reply::State();
  gear->seen = true;
  SaveGear(call, row);
  // Being seen has no bearing on the stat mods, so the team is left alone.
  Answer(call, row, false);
  return Reply::State();
}

Reply Scrap(Call& call) {
  auto body = call.Body<GearIdBody>();
  game::Sync(call, true);
  const Economy& e = EconomyOf(call);
  GearRow row = LoadGear(call, e);
  model::Gear* gear = row.Find(body.gearId);
  if (!gear) throw Refusal(400, "no such gear");
  // Since only unequipped gear can go, the team's mods stay as they are and Answer need not
  // rewrite them.
  if (gear->equipped) throw Refusal(409, "equipped gear is not scrapped");
  int vc = 0;
  // The price is today's catalogue price, not one stored with the item; a rarity that is no longer
  // listed pays 0.
  for (auto& r : e.gearRarities)
    if (proto::ParseTextName<proto::Rarity>(r.rarity) == gear->rarity) vc = std::max(0, r.scrapVc);
  // `gear` must not be used after this, which is why the price is worked out first.
  std::erase_if(row.items, [&](auto& g) { return g.id == body.gearId; });
  SaveGear(call, row);
  auto own = game::OwnTeam(call);
  ledger::Grant(call, *own, ledger::Money::Soft, vc, "gearScrap");
  // The grant works on the loaded team, so the team is saved after it.
  call.state.SetJson("team", game::SaveOwnTeam(call, *own));
  Answer(call, row, false);
  return Reply::State();
}

/// One item of the slot and rarity named, or drawn where the body leaves them out.
Reply DebugDrop(Call& call) {
  auto body = call.Body<DropBody>();
  game::Sync(call, true);
  const Economy& e = EconomyOf(call);
  GearRow row = LoadGear(call, e);
  // The count goes up with each item made, so the next drop draws from another seed.
  const uint64_t seed = Mix(static_cast<uint64_t>(call.session.accountId), static_cast<uint64_t>(row.made));
  const SlotLook* look = body.slot.empty() ? &kSlots[seed % kSlots.size()] : LookOf(body.slot);
  // The shift lets the rarity depend on other bits than the slot. Without it, weights summing to
  // 100 would tie the two together: a seed ending in 99 gives the rarest entry, and modulo 5 it is
  // always 4, the desk toy.
  const GearRarity* rarity = body.rarity.empty() ? DrawRarity(e, seed >> 8) : RarityNamed(e, body.rarity);
  if (!look || !rarity) throw Refusal(400, "no such slot or rarity");
  row.items.push_back(MakeGear(call.session.accountId, row, *look, *rarity));
  SaveGear(call, row);
  Answer(call, row, false);
  return Reply::State();
}

/// Adds `count` drawn items to the stored inventory.
void Drop(Call& call, const Economy& e, int64_t accountId, uint64_t seed, int count) {
  // Leaves before anything is loaded or stored; the check for an empty catalogue also ensures that
  // DrawRarity below returns an entry.
  if (count <= 0 || e.gearRarities.empty()) return;
  GearRow row = LoadGear(call, e, accountId);
  for (int i = 0; i < count; ++i) {
    // Mixing in the index gives each item of a batch its own draw, while the same seed and count
    // repeat the same items.
    const uint64_t s = Mix(seed, static_cast<uint64_t>(i) + 1);
    row.items.push_back(MakeGear(accountId, row, kSlots[s % kSlots.size()], *DrawRarity(e, s >> 8)));
  }
  // Only the stored row changes: the account is passed in and need not be the caller's, so no part
  // of the caller's state is written here.
  SaveGear(call, row, accountId);
}

// Merging gear.
std::vector<MergeStock> OwnedGear(Call& call) {
  std::vector<MergeStock> stock;
  // All gear may be combined, equipped items included; CombineGear deals with the mods of those.
  for (auto& g : LoadGear(call, EconomyOf(call)).items) stock.push_back({g.id, g.mergeValue, true});
  return stock;
}

std::vector<MergeStep> GearSteps(Call& call) {
  std::vector<MergeStep> steps;
  for (auto& t : ThresholdsOf(EconomyOf(call))) steps.push_back({t.threshold, *t.lootBox});
  return steps;
}

/// The box gives one item of its rarity in a slot drawn from what was combined.
void CombineGear(Call& call, const std::vector<int64_t>& ids, const model::Effect& box) {
  const Economy& e = EconomyOf(call);
  GearRow row = LoadGear(call, e);
  // Has to be found out before the items are erased. If an equipped one goes, Answer must take its
  // mods off the team and empty its slot. The ids arrive checked by the combine handler: owned,
  // and each sent once.
  bool equippedChanged = false;
  for (int64_t id : ids)
    if (model::Gear* g = row.Find(id)) equippedChanged |= g->equipped;
  std::erase_if(row.items, [&](auto& g) { return std::ranges::find(ids, g.id) != ids.end(); });
  // "GEAR_PRO" opens into a "Pro" item.
  const std::string sub = box.subType.value_or("");
  const GearRarity* rarity = nullptr;
  for (auto& r : e.gearRarities) {
    std::string upper = r.rarity;
    std::ranges::transform(upper, upper.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (sub == "GEAR_" + upper) rarity = &r;
  }
  // A box whose name matches no rarity gives an item of the catalogue's first entry.
  if (!rarity) rarity = &e.gearRarities.front();
  // The slot is drawn from all five by the account and its count of items made, whatever slots the
  // combined items had. The offset gives a different seed from the one a debug drop would use at
  // the same count.
  const uint64_t seed = Mix(static_cast<uint64_t>(call.session.accountId), static_cast<uint64_t>(row.made) + 77);
  model::Gear made = MakeGear(call.session.accountId, row, kSlots[seed % kSlots.size()], *rarity);
  row.items.push_back(made);
  SaveGear(call, row);
  Answer(call, row, equippedChanged);
}

// Constructing it adds it to the list of merge kinds, from which the merge feature registers the
// route. The route keeps a pointer to its spec, so the object must live as long as the routes do.
// `idsKey` has to be a key that the combine's body knows.
const MergeKind kGearMerge{{.route = "gear/combine",
                            .idsKey = "gearIds",
                            .owned = OwnedGear,
                            .thresholds = GearSteps,
                            .combine = CombineGear}};

// Catching up comes first, so that the inventory is read after whatever that changes.
void PartInventory(Call& call, GameState& s) {
  game::CatchUp(call);
  s.Set("inventory", InventoryOf(LoadGear(call, EconomyOf(call))));
}
void PartThresholds(Call& call, GameState& s) { s.Set("gearMergingThresholds", ThresholdsOf(EconomyOf(call))); }

// Each club's gear: its items with what is equipped, as one document.
constexpr Sql kGearTables = R"sql(
CREATE TABLE team_gear (
  account_id INTEGER PRIMARY KEY REFERENCES accounts(id),
  body TEXT NOT NULL
);
)sql";

// The writers of "gearSlots" and "teamStats" are not registered here but offered through the
// header.
void RegisterGear(Routes& routes) {
  routes.Post("gear/equip", Equip);
  routes.Post("gear/seen", Seen);
  routes.Post("gear/scrap", Scrap, {.once = true});
  routes.Post("debug/gear/drop", DebugDrop, {.developer = true});
  routes.Part("inventory", PartInventory);
  routes.Part("gearMergingThresholds", PartThresholds);
  routes.Migration(12, kGearTables);
}

// The merge feature names "gear" as the one it comes after, so the two texts must stay equal.
const Feature kFeature{"gear", {.after = {"team"}}, RegisterGear};

}  // namespace

void GearSlotsPart(Call& call, GameState& s) {
  game::CatchUp(call);
  s.Set("gearSlots", SlotsOf(LoadGear(call, EconomyOf(call))));
}

// Reads the mods kept in the stored team instead of working them out from the gear, so the client
// sees the figures the match calculator uses. A team without mods gives an empty list.
void GearStatsPart(Call& call, GameState& s) {
  game::CatchUp(call);
  std::vector<model::StatMod> stats;
  if (auto own = game::ViewOwnTeam(call); own->statMods)
    for (auto& m : *own->statMods)
      if (m) stats.push_back(*m);
  s.Set("teamStats", stats);
}

void DropGearAfterMatch(Call& call, const Economy& e, int64_t accountId, uint64_t seed, bool won) {
  const int percent = std::clamp(won ? e.gearDropWinPercent : e.gearDropLossPercent, 0, 100);
  // The roll is 0 to 99, so 40 percent means 0 to 39 hit; 0 never drops and 100 always does. It is
  // mixed with its own constant to keep it apart from the draw of the item, which uses the same
  // seed.
  if (Mix(seed, 0x6765617200ULL) % 100 < static_cast<uint64_t>(percent)) Drop(call, e, accountId, seed, 1);
}

// Limits the configured number to ten items, and a negative one to none. The seed is mixed once
// more, so a match with the same seed would draw differently.
void DropGearAtSeasonEnd(Call& call, const Economy& e, int64_t accountId, uint64_t seed) {
  Drop(call, e, accountId, Mix(seed, 0x736561736f6eULL), std::clamp(e.gearSeasonDrops, 0, 10));
}

}  // namespace features

}  // namespace tolva::server
