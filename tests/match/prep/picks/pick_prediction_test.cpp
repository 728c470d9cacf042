// The pick prediction's tiers for a player under each preset.
#include <gtest/gtest.h>

#include "match/prep/picks/pick_prediction.h"

using namespace tolva;
using proto::ChampionId;

namespace {

// The id is a plain number cast to ChampionId, so the expected tiers further down can be written
// as lists of ints.
rules::Champion Make(int id, proto::ChampionClass c, proto::MetaPhase spike) {
  rules::Champion ch;
  ch.id = static_cast<ChampionId>(id);
  ch.championClass = c;
  ch.powerSpike = spike;
  return ch;
}

/// Champions 1 to 6, in catalogue order 4, 1, 2, 3, 5, 6: mages 1 (Late) and 2 (Early), tank 3 (Late),
/// marksman 4 (Early), assassin 5 (no spike) and 6 (Late).
std::shared_ptr<rules::AlgorithmSettings> Catalogue() {
  using namespace proto;
  rules::OrderedMap<ChampionId, rules::Champion> champions;
  // Champion 4 goes in first, so catalogue order differs from id order: a builder that sorted by
  // id would end the no-proficiency case with 1, 2, 3, 4 instead of the expected 4, 1, 2, 3.
  for (auto c :
       {Make(4, CHAMPION_CLASS_MARKSMAN, META_PHASE_EARLY), Make(1, CHAMPION_CLASS_MAGE, META_PHASE_LATE),
        Make(2, CHAMPION_CLASS_MAGE, META_PHASE_EARLY), Make(3, CHAMPION_CLASS_TANK, META_PHASE_LATE),
        Make(5, CHAMPION_CLASS_ASSASSIN, META_PHASE_UNSPECIFIED), Make(6, CHAMPION_CLASS_ASSASSIN, META_PHASE_LATE)})
    champions.Insert(c.id, c);
  // The tiers depend on class, power spike and the player's proficiencies, so the tactic, play and
  // power-play tables can stay empty.
  return std::make_shared<rules::AlgorithmSettings>(
      rules::OrderedMap<int, rules::TacticConfig>{}, rules::OrderedMap<rules::PlayKey, rules::PlayData>{},
      rules::OrderedMap<rules::PowerPlayKey, rules::PowerPlay>{},
      rules::OrderedMap<rules::StandardPlayVariant::Index, std::string>{}, std::move(champions), std::vector<int>{});
}

/// Proficient with champion 2 and with the Mage and Tank classes.
std::shared_ptr<model::Player> Player(bool proficient = true) {
  auto p = std::make_shared<model::Player>();
  p->proficiencies = std::make_shared<std::vector<std::shared_ptr<model::PlayerProficiency>>>();
  // With false the list exists but is empty, which is not the same as a null list. The ROLE entry
  // names neither a champion nor a class, and the expected tiers show that it moves nothing.
  if (proficient)
    for (auto [type, spec] : {std::pair{"CHAMPION", "2"}, {"CLASS", "MAGE"}, {"CLASS", "TANK"}, {"ROLE", "MID"}})
      p->proficiencies->push_back(std::make_shared<model::PlayerProficiency>(model::PlayerProficiency{type, spec}));
  return p;
}

std::vector<std::vector<int>> Ids(const std::vector<PickPredictionTier>& tiers) {
  std::vector<std::vector<int>> out;
  for (const auto& t : tiers) {
    // The inner list is added before its ids, so a tier without champions still keeps its place
    // and the comparison covers tier positions too.
    out.emplace_back();
    for (auto id : t.Champions) out.back().push_back(static_cast<int>(id));
  }
  return out;
}

}  // namespace

// A champion lands in the first tier that fits and in no later one. Under preset 1, champion 4 is
// Early but of no comfort class, so it skips the first four tiers and lands in AnyEarly; under
// preset 3, which looks for Late, the same champion drops to AnyPossible.
TEST(PickPrediction, TiersPerPresetInCatalogueOrder) {
  auto catalogue = Catalogue();
  struct Case {
    int preset;
    std::vector<std::vector<int>> tiers;
    std::vector<std::string> descriptions;
  };
  const std::string P = "Popup/Picks/PickPredictionTier/";
  for (const auto& c : std::vector<Case>{
           // Champion 2 is a comfort pick whatever its spike; 1 and 3 are of comfort classes.
           {1,
            {{2}, {}, {}, {1, 3}, {4}, {5, 6}},
            {P + "EarlyComfort", P + "AnyComfort", P + "EarlyClass", P + "AnyClass", P + "AnyEarly",
             P + "AnyPossible"}},
           {3,
            {{}, {2}, {1, 3}, {}, {6}, {4, 5}},
            {P + "LateComfort", P + "AnyComfort", P + "LateClass", P + "AnyClass", P + "AnyLate", P + "AnyPossible"}},
           {4, {{2}, {1, 3}, {4, 5, 6}}, {P + "Comfort", P + "Class", P + "Other"}},
           {5, {{2}, {1, 3}, {4, 5, 6}}, {P + "Comfort", P + "Class", P + "Other"}},
       }) {
    auto tiers = PickPredictionBuilder(*catalogue).WithPickPreset(c.preset).WithPlayer(Player()).Build();
    EXPECT_EQ(Ids(tiers), c.tiers) << "preset " << c.preset;
    // Priority is the zero-based tier index; the tier widget adds one when it shows the rank.
    for (int i = 0; i < static_cast<int>(tiers.size()); ++i) {
      EXPECT_EQ(tiers[i].Priority, i);
      EXPECT_EQ(tiers[i].DescriptionLoca, c.descriptions[i]) << "preset " << c.preset;
    }
  }
  // Without any proficiency everything falls to the last tier (with the focus split for power-spike presets).
  EXPECT_EQ(Ids(PickPredictionBuilder(*catalogue).WithPickPreset(2).WithPlayer(Player(false)).Build()),
            (std::vector<std::vector<int>>{{}, {}, {}, {}, {}, {4, 1, 2, 3, 5, 6}}));
  // Preset 5 has no focus split, so the same player gets three tiers instead of six, and the empty
  // ones are still returned.
  EXPECT_EQ(Ids(PickPredictionBuilder(*catalogue).WithPickPreset(5).WithPlayer(Player(false)).Build()),
            (std::vector<std::vector<int>>{{}, {}, {4, 1, 2, 3, 5, 6}}));
}

TEST(PickPrediction, StrategyNamesAndRefusals) {
  PickStrategyFactory factory;
  auto s = factory.CreatePickStrategy(3);
  EXPECT_EQ(s->NameLoca(), "Object/PickPreset/3/Name");
  EXPECT_EQ(s->ShortDescriptionLoca(), "Object/PickPreset/3/Desc");
  EXPECT_EQ(s->LongDescriptionLoca(), "Object/PickPreset/3/Desc/Long");
  EXPECT_EQ(s->IconAddress(), "Ico_Picks_03");
  // These are the nearest ids on either side of the accepted presets 1 to 5. The exception's
  // message is the bare id, which is why it is caught here and not just expected by type.
  for (int id : {0, 6}) {
    try {
      factory.CreatePickStrategy(id);
      ADD_FAILURE() << "preset " << id << " was accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()), std::to_string(id));
    }
  }
  // Preset 4 has three tiers, so index 3 is the first one out of range; for preset 3 with its six
  // tiers it is index 6.
  EXPECT_THROW(factory.CreatePickStrategy(4)->TierDescriptionLoca(3), std::invalid_argument);
  EXPECT_THROW(s->TierDescriptionLoca(6), std::invalid_argument);

  auto catalogue = Catalogue();
  try {
    // A missing player is refused in Build. Since std::invalid_argument is also a
    // std::logic_error, the message is what tells this refusal from a bad preset id.
    PickPredictionBuilder(*catalogue).WithPickPreset(1).Build();
    ADD_FAILURE();
  } catch (const std::logic_error& e) {
    EXPECT_EQ(std::string(e.what()), "Player not set");
  }
  try {
    PickPredictionBuilder(*catalogue).WithPlayer(Player()).Build();
    ADD_FAILURE();
  } catch (const std::logic_error& e) {
    EXPECT_EQ(std::string(e.what()), "PickPresetId not set");
  }
}
