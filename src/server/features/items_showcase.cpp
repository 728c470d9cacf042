// The trophy showcase: the team's showcase items, the eight places of its cabinet ("/showcase/equip",
// "/showcase/unequip", "/showcase/seen"), the achievements that count what the team does and grant items, and the
// items that drop after matches and at a season's end, and the merging of mergeable items into a box of a showcase
// item ("/showcase/combine", through the merge kinds). The parts "showcase", "showcaseInventory", "achievements",
// "achievementProgresses" and "showcaseMergingThresholds". A scouted team's showcase is the stored one for the own
// team and one made from its strength for a bot.
#include "server/features/items_showcase.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

#include "engine/services/files.h"
#include "model/items.h"
#include "model/progress.h"
#include "model/record.h"
#include "model/team.h"
#include "server/call.h"
#include "server/config.h"
#include "server/db.h"
#include "server/economy.h"
#include "server/features/inbox.h"
#include "server/features/items_merge.h"
#include "server/game/league.h"
#include "server/routes.h"

namespace tolva::server::features {

namespace {

using model::Ptr;
using model::ShowcaseSlotId;
using model::ShowcaseSlotType;

constexpr int kSlots = 8;

ShowcaseSlotType TypeOfSlot(int slot) {
  if (slot == 0) return ShowcaseSlotType::BACKGROUND;
  return slot <= 5 ? ShowcaseSlotType::TROPHY : ShowcaseSlotType::DECORATION;
}

/// The downloaded catalogue, the one the client reads too: read once per file.
std::shared_ptr<const model::ShowcaseCatalog> Catalogue(const Call& call) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const model::ShowcaseCatalog>> cache;
  const auto& files = call.Config().content;
  auto file = files.find("showcaseCatalog");
  if (file == files.end()) return std::make_shared<model::ShowcaseCatalog>();
  const std::string path = (call.Config().folder / file->second).string();
  std::lock_guard lock(mutex);
  auto& slot = cache[path];
  if (!slot) {
    auto read = model::ReadRecord<model::ShowcaseCatalog>(files::ReadText(path));
    if (!read->showcaseItems) read->showcaseItems = std::make_shared<std::vector<Ptr<model::ShowcaseItem>>>();
    slot = std::move(read);
  }
  return slot;
}

const model::ShowcaseItem* Template(const model::ShowcaseCatalog& c, const std::string& templateId) {
  for (auto& item : *c.showcaseItems)
    if (item && item->templateId == templateId) return item.get();
  return nullptr;
}

struct OwnedRow {
  int64_t id = 0;
  std::string templateId;
  bool seen = true;
  void Describe(Fields& f) { f("id", id)("templateId", templateId)("seen", seen); }
};
struct ProgressRow {
  std::string taskType;
  int32_t value = 0;
  void Describe(Fields& f) { f("taskType", taskType)("value", value); }
};

/// The team's showcase as stored: its items, the item id in each of the eight places (0 for none), the count of
/// each kind of deed, and the achievements already granted.
struct ShowcaseRow {
  std::vector<OwnedRow> items;
  std::vector<int64_t> slots = std::vector<int64_t>(kSlots, 0);
  std::vector<ProgressRow> progress;
  std::vector<std::string> granted;
  int64_t nextId = 1;
  void Describe(Fields& f) {
    f("items", items)("slots", slots)("progress", progress)("granted", granted)("nextId", nextId);
  }
  OwnedRow* Item(int64_t id) {
    for (auto& i : items)
      if (i.id == id) return &i;
    return nullptr;
  }
  int32_t& Count(const std::string& taskType) {
    for (auto& p : progress)
      if (p.taskType == taskType) return p.value;
    progress.push_back({taskType, 0});
    return progress.back().value;
  }
};

void Grant(ShowcaseRow& r, const model::ShowcaseCatalog& c, const std::string& templateId) {
  if (!Template(c, templateId)) return;
  r.items.push_back({r.nextId++, templateId, false});
}

/// The achievements a change reached, to tell the club of once its showcase is saved.
using Reached = std::vector<const ShowcaseAchievementRule*>;

/// Counts `by` more deeds of the kind and grants every achievement the count reaches that was not granted yet,
/// noting it in `reached`.
void Progress(ShowcaseRow& r, const ShowcaseEconomy& e, const model::ShowcaseCatalog& c, const std::string& taskType,
              int by, Reached& reached) {
  int32_t& count = r.Count(taskType);
  count = static_cast<int32_t>(std::min<int64_t>(INT32_MAX, int64_t{count} + by));
  for (auto& a : e.showcaseAchievements) {
    if (a.taskType != taskType || count < std::max(1, a.target)) continue;
    if (std::ranges::find(r.granted, a.achievementId) != r.granted.end()) continue;
    r.granted.push_back(a.achievementId);
    Grant(r, c, a.reward);
    reached.push_back(&a);
  }
}

/// Tells the club of each achievement reached, dated `atMs` (0: now), in a message that waits in the inbox, unread,
/// rather than popping up over the end of a match. Its text names the item it brought, which is in the showcase's
/// inventory already: the message grants nothing.
void TellReached(Call& call, const Reached& reached, int64_t atMs) {
  for (const ShowcaseAchievementRule* a : reached) {
    inbox::Message m;
    m.templateId = "Achievement";
    m.data = R"({"achievementId":")" + a->achievementId + "\"}";
    m.inboxTextKey = "Achievements/" + a->achievementId + "/Won";
    m.icon = "trophy";
    m.atMs = atMs;
    inbox::Post(call, call.session.accountId, m);
  }
}

/// Basic 0, Rookie 1, Pro 2, Star 3, Legend 4.
int Rank(proto::Rarity r) { return r == proto::RARITY_BASIC ? 0 : std::clamp(static_cast<int>(r), 0, 4); }

uint64_t SplitMix(uint64_t& s) {
  uint64_t z = (s += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

/// A catalogue item drawn by rarity weight, then evenly among the items of that rarity; none for an empty
/// catalogue or weights that add up to nothing.
const model::ShowcaseItem* Draw(const model::ShowcaseCatalog& c, const std::vector<int>& weights, uint64_t& seed) {
  static constexpr proto::Rarity kOrder[] = {proto::RARITY_BASIC, proto::RARITY_ROOKIE, proto::RARITY_PRO,
                                             proto::RARITY_STAR, proto::RARITY_LEGEND};
  std::vector<std::vector<const model::ShowcaseItem*>> by(std::size(kOrder));
  for (auto& item : *c.showcaseItems)
    for (size_t i = 0; i < std::size(kOrder); ++i)
      if (item && item->rarity == kOrder[i]) by[i].push_back(item.get());
  int64_t total = 0;
  for (size_t i = 0; i < by.size() && i < weights.size(); ++i)
    if (!by[i].empty()) total += std::max(0, weights[i]);
  if (total <= 0) return nullptr;
  int64_t pick = static_cast<int64_t>(SplitMix(seed) % static_cast<uint64_t>(total));
  for (size_t i = 0; i < by.size() && i < weights.size(); ++i) {
    if (by[i].empty()) continue;
    pick -= std::max(0, weights[i]);
    if (pick < 0) return by[i][SplitMix(seed) % by[i].size()];
  }
  return nullptr;
}

void DropOne(ShowcaseRow& r, const ShowcaseEconomy& e, const model::ShowcaseCatalog& c, uint64_t seed) {
  if (const model::ShowcaseItem* item = Draw(c, e.showcaseDropRarityWeights, seed)) Grant(r, c, *item->templateId);
}

ShowcaseRow NewRow(const ShowcaseEconomy& e, const model::ShowcaseCatalog& c) {
  ShowcaseRow r;
  for (auto& t : e.showcaseStarterItems) Grant(r, c, t);
  for (auto& a : e.showcaseAchievements) r.Count(a.taskType);
  return r;
}

std::optional<ShowcaseRow> StoredRow(Db& db, int64_t accountId) {
  auto& q = db.Prepare("SELECT body FROM showcases WHERE account_id = ?1");
  if (!q.Bind(accountId).Step()) return std::nullopt;
  return *model::ReadRecord<ShowcaseRow>(q.Text(0));
}

/// The account's showcase; a club that has none yet gets its starter items. Every achievement's kind of deed
/// has a count, and the row always has its eight places.
ShowcaseRow LoadRow(Call& call, const ShowcaseEconomy& e, const model::ShowcaseCatalog& c) {
  std::optional<ShowcaseRow> stored = StoredRow(call.Database(), call.session.accountId);
  ShowcaseRow r = stored ? std::move(*stored) : NewRow(e, c);
  if (!stored)
    call.Database()
        .Prepare("INSERT INTO showcases (account_id, body) VALUES (?1, ?2)")
        .Bind(call.session.accountId, ToJson(r, {.compact = true}))
        .Run();
  r.slots.resize(kSlots, 0);
  for (auto& a : e.showcaseAchievements) r.Count(a.taskType);
  return r;
}

void SaveRow(Call& call, const ShowcaseRow& r) {
  call.Database()
      .Prepare("UPDATE showcases SET body = ?2 WHERE account_id = ?1")
      .Bind(call.session.accountId, ToJson(r, {.compact = true}))
      .Run();
}

/// An item as the client reads it: the catalogue's entry under the owned id.
Ptr<model::ShowcaseItem> ItemRecord(const model::ShowcaseCatalog& c, const OwnedRow& owned, bool equipped) {
  const model::ShowcaseItem* t = Template(c, owned.templateId);
  if (!t) return nullptr;
  auto item = std::make_shared<model::ShowcaseItem>();
  item->id = owned.id;
  item->templateId = owned.templateId;
  item->rarity = t->rarity;
  item->mergeValue = t->mergeValue;
  item->seen = owned.seen;
  item->equipped = equipped;
  item->icon = t->icon;
  item->image = t->image;
  item->slotType = t->slotType;
  item->mergeable = t->mergeable;
  item->sourceAchievement = t->sourceAchievement;
  item->includeInShowAll = t->includeInShowAll;
  return item;
}

/// The eight places, each with its type and its item (none when empty).
model::Showcase ShowcaseOf(const std::vector<Ptr<model::ShowcaseItem>>& inPlace) {
  model::Showcase s;
  s.slots = std::make_shared<std::vector<Ptr<model::ShowcaseSlot>>>();
  for (int i = 0; i < kSlots; ++i) {
    auto slot = std::make_shared<model::ShowcaseSlot>();
    slot->slotId = static_cast<ShowcaseSlotId>(i);
    slot->slotType = TypeOfSlot(i);
    slot->item = inPlace[static_cast<size_t>(i)];
    s.slots->push_back(slot);
  }
  return s;
}

bool InPlace(const ShowcaseRow& r, int64_t id) { return std::ranges::find(r.slots, id) != r.slots.end(); }

model::Showcase StoredShowcase(const ShowcaseRow& r, const model::ShowcaseCatalog& c) {
  std::vector<Ptr<model::ShowcaseItem>> inPlace(kSlots);
  for (int i = 0; i < kSlots; ++i)
    for (auto& owned : r.items)
      if (r.slots[static_cast<size_t>(i)] != 0 && owned.id == r.slots[static_cast<size_t>(i)])
        inPlace[static_cast<size_t>(i)] = ItemRecord(c, owned, true);
  return ShowcaseOf(inPlace);
}

constexpr proto::Rarity kRarities[] = {proto::RARITY_BASIC, proto::RARITY_ROOKIE, proto::RARITY_PRO, proto::RARITY_STAR,
                                       proto::RARITY_LEGEND};
constexpr const char* kBoxes[] = {"SHOWCASE_BASIC", "SHOWCASE_ROOKIE", "SHOWCASE_PRO", "SHOWCASE_STAR",
                                  "SHOWCASE_LEGEND"};

std::vector<model::MergingThreshold> MergeThresholds(const ShowcaseEconomy& e) {
  return BoxThresholds(e.showcaseMergeThresholds, kBoxes, "RANDOM_SHOWCASE_ITEM", 30, "SHOWCASE_ROOKIE");
}

void WriteParts(GameState& s, const ShowcaseEconomy& e, const model::ShowcaseCatalog& c, const ShowcaseRow& r) {
  s.Set("showcase", StoredShowcase(r, c));
  s.Set("showcaseMergingThresholds", MergeThresholds(e));
  std::vector<Ptr<model::ShowcaseItem>> inventory;
  for (auto& owned : r.items)
    if (auto item = ItemRecord(c, owned, InPlace(r, owned.id))) inventory.push_back(item);
  s.Set("showcaseInventory", inventory);
  std::vector<model::Achievement> achievements;
  for (auto& a : e.showcaseAchievements) {
    model::Achievement out;
    out.achievementId = a.achievementId;
    out.taskType = a.taskType;
    out.targetValue = std::max(1, a.target);
    auto reward = std::make_shared<model::Effect>();
    reward->effectType = std::string("SHOWCASE_ITEM");
    reward->subType = a.reward;
    reward->minValue = reward->maxValue = 1;
    out.rewards = std::make_shared<std::vector<Ptr<model::Effect>>>(1, reward);
    achievements.push_back(std::move(out));
  }
  s.Set("achievements", achievements);
  std::vector<model::AchievementProgress> progress;
  for (auto& p : r.progress) progress.push_back({p.taskType, p.value});
  s.Set("achievementProgresses", progress);
}

/// The turn of a route that changes the showcase: caught up first, then answered with its parts.
struct ShowcaseTurn {
  explicit ShowcaseTurn(Call& c) : call(c), e(CaughtUp(c)), catalogue(Catalogue(c)), row(LoadRow(c, e, *catalogue)) {}
  Reply Answer() {
    SaveRow(call, row);
    WriteParts(call.state, e, *catalogue, row);
    call.Changed();
    return Reply::State();
  }
  OwnedRow& Owned(int64_t id) {
    OwnedRow* item = row.Item(id);
    if (!item) throw Refusal(400, "no such showcase item");
    return *item;
  }
  Call& call;
  const Economy& e;
  std::shared_ptr<const model::ShowcaseCatalog> catalogue;
  ShowcaseRow row;

 private:
  static const Economy& CaughtUp(Call& c) {
    game::Sync(c, true);
    return EconomyOf(c);
  }
};

int SlotOf(ShowcaseSlotId slot) {
  const int n = static_cast<int>(slot);
  if (n < 0 || n >= kSlots) throw Refusal(400, "no such showcase slot");
  return n;
}

struct EquipBody {
  int64_t id = 0;
  ShowcaseSlotId slot = ShowcaseSlotId::BACKGROUND;
  void Describe(Fields& f) { f("id", id)("slot", slot); }
};
struct SlotBody {
  ShowcaseSlotId slot = ShowcaseSlotId::BACKGROUND;
  void Describe(Fields& f) { f("slot", slot); }
};
struct IdBody {
  int64_t id = 0;
  void Describe(Fields& f) { f("id", id); }
};

/// Places an owned item of the slot's type; an item placed elsewhere moves, and the slot's earlier item goes back
/// to the inventory.
Reply Equip(Call& call) {
  auto body = call.Body<EquipBody>();
  const int slot = SlotOf(body.slot);
  ShowcaseTurn t(call);
  OwnedRow& owned = t.Owned(body.id);
  const model::ShowcaseItem* item = Template(*t.catalogue, owned.templateId);
  if (!item || item->slotType != TypeOfSlot(slot)) throw Refusal(400, "the item does not fit the slot");
  for (auto& s : t.row.slots)
    if (s == owned.id) s = 0;
  t.row.slots[static_cast<size_t>(slot)] = owned.id;
  owned.seen = true;
  return t.Answer();
}

Reply Unequip(Call& call) {
  const int slot = SlotOf(call.Body<SlotBody>().slot);
  ShowcaseTurn t(call);
  t.row.slots[static_cast<size_t>(slot)] = 0;
  return t.Answer();
}

Reply Seen(Call& call) {
  auto body = call.Body<IdBody>();
  ShowcaseTurn t(call);
  t.Owned(body.id).seen = true;
  return t.Answer();
}

// Merging showcase items.
std::vector<MergeStock> OwnedShowcase(Call& call) {
  const Economy& e = EconomyOf(call);
  auto catalogue = Catalogue(call);
  std::vector<MergeStock> stock;
  for (auto& owned : LoadRow(call, e, *catalogue).items) {
    const model::ShowcaseItem* t = Template(*catalogue, owned.templateId);
    stock.push_back({owned.id, t ? t->mergeValue : 0, t && t->mergeable});
  }
  return stock;
}

std::vector<MergeStep> ShowcaseSteps(Call& call) {
  std::vector<MergeStep> steps;
  for (auto& t : MergeThresholds(EconomyOf(call))) steps.push_back({t.threshold, *t.lootBox});
  return steps;
}

/// Takes the items out of the cabinet and its places and gives one catalogue item of the box's rarity, unseen,
/// drawn from the club's account and its count of items so far.
void CombineShowcase(Call& call, const std::vector<int64_t>& ids, const model::Effect& box) {
  ShowcaseTurn t(call);
  for (auto& slot : t.row.slots)
    if (std::ranges::find(ids, slot) != ids.end()) slot = 0;
  std::erase_if(t.row.items, [&](const OwnedRow& o) { return std::ranges::find(ids, o.id) != ids.end(); });
  const auto* at = std::ranges::find(kBoxes, box.subType.value_or(""));
  const proto::Rarity rarity = at == std::end(kBoxes) ? proto::RARITY_ROOKIE : kRarities[at - std::begin(kBoxes)];
  std::vector<const model::ShowcaseItem*> fits;
  for (auto& item : *t.catalogue->showcaseItems)
    if (item && item->rarity == rarity && item->templateId) fits.push_back(item.get());
  if (!fits.empty()) {
    uint64_t seed = static_cast<uint64_t>(call.session.accountId) * 0x100000001b3ULL ^
                    static_cast<uint64_t>(t.row.nextId) << 24 ^ 0x6d65726765ULL;
    Grant(t.row, *t.catalogue, *fits[SplitMix(seed) % fits.size()]->templateId);
  }
  t.Answer();
}

const MergeKind kShowcaseMerge{{.route = "showcase/combine",
                                .idsKey = "showcaseIds",
                                .owned = OwnedShowcase,
                                .thresholds = ShowcaseSteps,
                                .combine = CombineShowcase}};

void PartShowcase(Call& call, GameState& s) {
  const Economy& e = EconomyOf(call);
  auto catalogue = Catalogue(call);
  std::optional<ShowcaseRow> stored = StoredRow(call.Database(), call.session.accountId);
  ShowcaseRow r = stored ? std::move(*stored) : NewRow(e, *catalogue);
  r.slots.resize(kSlots, 0);
  for (auto& a : e.showcaseAchievements) r.Count(a.taskType);
  WriteParts(s, e, *catalogue, r);
}

/// Runs `change` on the account's showcase, stores it and writes its parts into the answer.
template <class F>
void Change(Call& call, F&& change) {
  const Economy& e = EconomyOf(call);
  auto catalogue = Catalogue(call);
  ShowcaseRow r = LoadRow(call, e, *catalogue);
  change(r, e, *catalogue);
  SaveRow(call, r);
  WriteParts(call.state, e, *catalogue, r);
}

constexpr Sql kShowcaseTable = R"sql(
-- The showcase of each account as one document: its items, its eight places and its achievements' counts.
CREATE TABLE showcases (
  account_id INTEGER PRIMARY KEY REFERENCES accounts(id),
  body TEXT NOT NULL
);
)sql";

void RegisterShowcase(Routes& routes) {
  routes.Post("showcase/equip", Equip);
  routes.Post("showcase/unequip", Unequip);
  routes.Post("showcase/seen", Seen);
  routes.Part("showcase", PartShowcase);
  routes.Part("showcaseInventory", [](Call& c, GameState& s) {
    if (!s.Has("showcaseInventory")) PartShowcase(c, s);
  });
  routes.Part("achievements", [](Call& c, GameState& s) {
    if (!s.Has("achievements")) PartShowcase(c, s);
  });
  routes.Part("achievementProgresses", [](Call& c, GameState& s) {
    if (!s.Has("achievementProgresses")) PartShowcase(c, s);
  });
  routes.Part("showcaseMergingThresholds", [](Call& c, GameState& s) {
    if (!s.Has("showcaseMergingThresholds")) PartShowcase(c, s);
  });
  routes.Migration(11, kShowcaseTable);
}

const Feature kFeature{"showcase", {.after = {"house"}}, RegisterShowcase};

}  // namespace

void ShowcaseAfterMatch(Call& call, bool league, bool won, uint64_t seed, int64_t atMs) {
  Reached reached;
  Change(call, [&](ShowcaseRow& r, const ShowcaseEconomy& e, const model::ShowcaseCatalog& c) {
    Progress(r, e, c, "MATCHES_PLAYED", 1, reached);
    if (league && won) Progress(r, e, c, "LEAGUE_WINS", 1, reached);
    uint64_t s = seed ^ 0x73686f77636173ULL;
    const int percent = e.showcaseMatchDropPercent * (won ? 2 : 1);
    if (static_cast<int>(SplitMix(s) % 100) < percent) DropOne(r, e, c, s);
  });
  TellReached(call, reached, atMs);
}

void ShowcaseAfterSeason(Call& call, int season, int place, bool promoted, int64_t atMs) {
  Reached reached;
  Change(call, [&](ShowcaseRow& r, const ShowcaseEconomy& e, const model::ShowcaseCatalog& c) {
    Progress(r, e, c, "SEASONS_FINISHED", 1, reached);
    uint64_t s = static_cast<uint64_t>(call.session.accountId) * 0x100000001b3ULL ^
                 static_cast<uint64_t>(season) << 20 ^ static_cast<uint64_t>(place);
    if (promoted || static_cast<int>(SplitMix(s) % 100) < e.showcaseSeasonDropPercent) DropOne(r, e, c, s);
  });
  TellReached(call, reached, atMs);
}

void ShowcaseAfterHouseUpgrade(Call& call) {
  Reached reached;
  Change(call, [&](ShowcaseRow& r, const ShowcaseEconomy& e, const model::ShowcaseCatalog& c) {
    Progress(r, e, c, "HOUSE_UPGRADES", 1, reached);
  });
  TellReached(call, reached, 0);
}

Ptr<model::Showcase> ScoutedShowcase(Call& call, const model::Team& team) {
  const Economy& e = EconomyOf(call);
  auto catalogue = Catalogue(call);
  if (team.teamId == static_cast<int32_t>(call.session.accountId)) {
    std::optional<ShowcaseRow> stored = StoredRow(call.Database(), call.session.accountId);
    ShowcaseRow r = stored ? std::move(*stored) : NewRow(e, *catalogue);
    r.slots.resize(kSlots, 0);
    return std::make_shared<model::Showcase>(StoredShowcase(r, *catalogue));
  }
  // A bot's cabinet follows its strength: the league level its players' mean attribute stands at.
  int64_t sum = 0, n = 0;
  if (team.players)
    for (auto& p : *team.players)
      if (p && p->attributes)
        for (auto& a : *p->attributes)
          if (a) sum += a->currentValue, ++n;
  const int mean = n ? static_cast<int>(sum / n) : e.attributeBase;
  const int level = std::clamp(1 + (mean - e.attributeBase) / std::max(1, e.attributePerLeagueLevel), 1, 5);
  uint64_t seed = static_cast<uint64_t>(static_cast<int64_t>(team.teamId));
  for (char ch : team.botId.value_or("")) seed = (seed ^ static_cast<unsigned char>(ch)) * 0x100000001b3ULL;
  std::vector<Ptr<model::ShowcaseItem>> inPlace(kSlots);
  int64_t id = 1;
  auto place = [&](int slot) {
    std::vector<const model::ShowcaseItem*> fits;
    for (auto& item : *catalogue->showcaseItems)
      if (item && item->slotType == TypeOfSlot(slot) && Rank(item->rarity) < level) fits.push_back(item.get());
    if (fits.empty()) return;
    const model::ShowcaseItem* t = fits[SplitMix(seed) % fits.size()];
    inPlace[static_cast<size_t>(slot)] = ItemRecord(*catalogue, {id++, *t->templateId, true}, true);
  };
  if (level >= e.showcaseBotBackgroundLevel) place(0);
  for (int i = 1; i <= level; ++i) place(i);
  if (level >= e.showcaseBotDecorationLevel) place(6), place(7);
  return std::make_shared<model::Showcase>(ShowcaseOf(inPlace));
}

}  // namespace tolva::server::features
