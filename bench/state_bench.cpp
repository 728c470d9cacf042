// Reading a game state of about 200 kB into records, against Boost.JSON's parse of the same bytes alone.
#include <benchmark/benchmark.h>

#include <boost/json.hpp>

#include "model/competition.h"
#include "model/house.h"
#include "model/inbox.h"

using namespace tolva::model;

namespace {

/// The parts of a game state that the records type.
struct GameState {
  Ptr<Team> team;
  RefArray<Player> players;
  RefArray<Staff> staff;
  RefArray<Gear> inventory;
  RefArray<MessageData> inbox;
  Ptr<League> league;
  Ptr<TransferMarketData> transferMarket;
  // Ties each field to its key in the document. The key order here is no more than a listing, but
  // a part missing from it would not be among the state's described fields.
  void Describe(tolva::Fields& f) {
    f("team", team)("players", players)("staff", staff)("inventory", inventory)("inbox", inbox)("league", league)(
        "transferMarket", transferMarket);
  }
};

// Calls `make` with 0 to n - 1 in order and collects the results; n = 0 gives an empty list, not a
// null one. Callers have to name T, because it cannot be deduced from a lambda passed as a
// std::function.
template <class T>
RefArray<T> Many(int n, const std::function<Ptr<T>(int)>& make) {
  auto out = std::make_shared<std::vector<Ptr<T>>>();
  for (int i = 0; i < n; ++i) out->push_back(make(i));
  return out;
}

// Everything is derived from i, without random numbers, so each run measures the same document.
// The squad uses i = 0 to 13 and the market 100 to 105, which keeps their ids apart: 1000 to 1013
// and 1100 to 1105.
Ptr<Player> MakePlayer(int i) {
  auto p = std::make_shared<Player>();
  static const char* roles[] = {"TOP", "JUNGLER", "MID", "BOTTOM", "SUPPORT"};
  p->playerId = 1000 + i;
  p->name = "Player " + std::to_string(i);
  p->currentRole = roles[i % 5];
  p->state = "OK";
  p->rarity = tolva::proto::RARITY_STAR;
  p->condition = 70 + i % 30;
  p->playBonus = i % 20;
  p->contractExpireAt = 1'760'000'000'000 + i;
  p->profilePicture = std::make_shared<ProfilePictureSetup>();
  p->attributes = Many<PlayerAttribute>(10, [&](int a) {
    auto attr = std::make_shared<PlayerAttribute>();
    // The type's name is looked up by index in the enum's own table, so the ten attributes follow
    // that table and are not spelled out here.
    attr->type = tolva::TypeOf<PlayerAttributeType>().enumInfo->Name(a);
    // Stays within 10 to 49: for player 3 and attribute 5 it is 10 + 38 % 40 = 48.
    attr->currentValue = 10 + (a * 7 + i) % 40;
    return attr;
  });
  // The first entry is the role, the same one as currentRole; the other three are neighbouring
  // champion ids, wrapped to 1 to 30. Player 28 gets 30, 1 and 2.
  p->proficiencies = Many<PlayerProficiency>(4, [&](int k) {
    return k == 0 ? PlayerProficiency::Make(PlayerProficiencyType::ROLE, roles[i % 5])
                  : PlayerProficiency::Make(PlayerProficiencyType::CHAMPION, std::to_string(1 + (i + k) % 30));
  });
  return p;
}

Ptr<Gear> MakeGear(int i) {
  auto g = std::make_shared<Gear>();
  // The base is already past the 32-bit range, so these ids exercise 64-bit numbers in the
  // document, as those of messages and matches do.
  g->id = 5'000'000'000LL + i;
  g->templateId = "gear_" + std::to_string(i % 17);
  g->rarity = tolva::proto::RARITY_PRO;
  // Slots run from 1 to 5, so value 0 of the enum is not used.
  g->slot = static_cast<GearSlot>(1 + i % 5);
  g->seen = i % 3 != 0;
  g->level = i % 10;
  g->icon = "Icon" + std::to_string(i % 9);
  g->name = MessageText::FromLocaKey("Gear/" + std::to_string(i % 17) + "/Name");
  g->effects = Many<GearEffect>(2, [&](int k) {
    auto e = std::make_shared<GearEffect>();
    e->effectId = k ? "All_Mechanics" : "Top_Perception";
    e->effectType = "STAT";
    auto param = std::make_shared<GearEffectParam>();
    param->name = "VALUE";
    param->value = 1 + i % 4;
    e->effectParams = std::make_shared<std::vector<Ptr<GearEffectParam>>>(std::vector{param});
    return e;
  });
  return g;
}

Ptr<MessageData> MakeMessage(int i) {
  auto m = std::make_shared<MessageData>();
  m->id = 9'000'000'000LL + i;
  m->createdAt = 1'760'000'000'000 + i * 1000;
  m->templateId = "MatchReward";
  m->inboxText = MessageText::FromLocaKey("Inbox/MatchReward/Title");
  m->data = R"({"rewards":[{"effectType":"CURRENCY","subType":"VC","value":250}],"rankingPointsDelta":12})";
  m->locaParams = std::make_shared<std::map<std::string, AnyValue>>();
  (*m->locaParams)["OPPONENT"] = AnyValue{"Team " + std::to_string(i)};
  return m;
}

Ptr<MatchPreview> MakeMatch(int i) {
  auto m = std::make_shared<MatchPreview>();
  m->matchId = 7'000'000'000LL + i;
  // The product is computed in int before it is added to the 64-bit base. The 40 matches reach 39
  // * 3'600'000 = 140,400,000; from i = 597 on it would overflow.
  m->startTime = 1'760'000'000'000 + i * 3'600'000;
  m->state = i % 2 ? "RANKED" : "SCHEDULED";
  m->type = "SEASON_GROUP";
  // The rivals' ids start at 2, so none is equal to the blue side's 1, which is also the id of the
  // document's own team.
  m->teamIdBlue = 1, m->teamIdRed = 2 + i;
  m->teamBlue = std::make_shared<TeamPreview>();
  m->teamBlue->name = "Lynx";
  m->teamBlue->branding = std::make_shared<Branding>();
  m->teamRed = std::make_shared<TeamPreview>();
  m->teamRed->name = "Rival " + std::to_string(i);
  m->teamRed->branding = std::make_shared<Branding>();
  return m;
}

// Builds the state from the makers above and writes it out as text. The list lengths set the
// document's size, so changing one shifts the results of both benchmarks.
std::string MakeDocument() {
  GameState s;
  s.players = Many<Player>(14, MakePlayer);
  s.team = std::make_shared<Team>();
  s.team->teamId = 1;
  s.team->name = "Lynx";
  s.team->branding = std::make_shared<Branding>();
  // The team and the state share one list; the players are not built a second time.
  s.team->players = s.players;
  s.staff = Many<Staff>(12, [](int i) {
    auto st = std::make_shared<Staff>();
    st->staffId = i;
    st->role = "STREAMER";
    st->picture = std::make_shared<ProfilePictureSetup>();
    st->rewardEffect = std::make_shared<Effect>();
    st->rewardEffect->effectType = "CURRENCY";
    st->cooldown = 3600;
    return st;
  });
  s.inventory = Many<Gear>(160, MakeGear);
  s.inbox = Many<MessageData>(80, MakeMessage);
  s.league = std::make_shared<League>();
  s.league->schedule = Many<MatchPreview>(40, MakeMatch);
  s.transferMarket = std::make_shared<TransferMarketData>();
  s.transferMarket->sections = Many<TransferMarketSection>(2, [](int i) {
    auto section = std::make_shared<TransferMarketSection>();
    section->id = i;
    // The inner maker does not use the section's index, so both sections offer the same six
    // players.
    section->offers = Many<Offer>(6, [](int k) {
      auto o = std::make_shared<Offer>();
      o->offerId = k;
      o->offerType = "TALENT";
      o->player = MakePlayer(100 + k);
      return o;
    });
    return section;
  });
  return WriteRecord(s);
}

// Built on the first call and kept. Both benchmarks call it before their loop, so making the
// document is not timed and they read identical bytes.
const std::string& Document() {
  static const std::string doc = MakeDocument();
  return doc;
}

void StateRead(benchmark::State& state) {
  const std::string& doc = Document();
  for (auto _ : state) {
    // The records are also destroyed at the end of each pass, so freeing them counts towards the
    // time, just as freeing the parsed value does in the other benchmark.
    auto s = ReadRecord<GameState>(doc);
    benchmark::DoNotOptimize(s);
  }
  // Gives a throughput in bytes per second; both benchmarks report it over the same document, so
  // the two figures compare directly.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
  state.counters["kB"] = static_cast<double>(doc.size()) / 1000;
}

// The baseline for StateRead: it builds only Boost.JSON's generic value tree and fills no records.
void StateParseOnly(benchmark::State& state) {
  const std::string& doc = Document();
  for (auto _ : state) {
    boost::json::value v = boost::json::parse(doc);
    benchmark::DoNotOptimize(v);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}

}  // namespace

BENCHMARK(StateRead)->Name("state/read")->Unit(benchmark::kMicrosecond);
BENCHMARK(StateParseOnly)->Name("state/parse_only")->Unit(benchmark::kMicrosecond);
