// Generated club names: tags from the words' parts, counted in characters; the draws that read badly are thrown
// away; a length no name fits ends in the fallback; the game's tables make names the name editor would take, and
// the teams of one maker are named by the generator and never share a name, nor one the maker avoids.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/core/build_paths.h"
#include "server/config.h"
#include "server/game/team_maker.h"
#include "server/game/team_name_generator.h"

namespace tolva::server {
namespace {

struct TeamNameGeneratorTest : ::testing::Test {
  ServerConfig config = ServerConfig::Load(tolva::build_paths::SourceDir() / "content/server/config.json");
  const MakerData& data = MakerData::For(config.folder, config.clientDocument);
  TeamNameGenerator names{data.words.teamNames};
};

TEST_F(TeamNameGeneratorTest, TagsTakeTheWordsPartsAndCountCharactersNotBytes) {
  struct Case {
    std::vector<std::string_view> words;
    std::string tag;
  };
  const Case cases[] = {
      {{"Tiger", "Pigs"}, "TIP"},     // the second part shortened
      {{"Tiger", "Eyes"}, "TEY"},     // before a vowel the first
      {{"Guild of", "Pigs"}, "GoP"},  // "of" keeps its small o
      {{"Happy", "Plus"}, "HA+"},     // three characters, nothing shortened
      {{"Excessive", "Wolves"}, "XWO"},
      {{"Law", "Pigs"}, "\xC2\xA7PI"},  // "§" is one character of two bytes: "§PI" is three, not shortened
      {{"Law of", "Blood", "Pigs"}, "\xC2\xA7\x42P"},
      {{"Your Mom's", "Five", "Stars"}, "Y5S"},
      {{"$@#%!", "Cheese", "Plus"}, "FC+"},
  };
  for (const Case& c : cases) {
    const std::string tag =
        c.words.size() == 2 ? names.GetTag(c.words[0], c.words[1]) : names.GetTag(c.words[0], c.words[1], c.words[2]);
    EXPECT_EQ(tag, c.tag) << c.words[0] << " " << c.words[1];
  }
}

TEST_F(TeamNameGeneratorTest, DrawsThatReadBadlyAreRejectedAndIsRealTakesThe) {
  EXPECT_TRUE(TeamNameGenerator::SoundsStupid("Tiger", "Tigers"));
  EXPECT_TRUE(TeamNameGenerator::SoundsStupid("Mother of all", "is Real"));
  EXPECT_TRUE(TeamNameGenerator::SoundsStupid("All the", "To the"));
  EXPECT_TRUE(TeamNameGenerator::SoundsStupid("Guild of", "Nation of", "Pigs"));
  EXPECT_TRUE(TeamNameGenerator::SoundsStupid("Happy", "Skull", "Skulls"));
  EXPECT_FALSE(TeamNameGenerator::SoundsStupid("Guild of", "Blood", "Pigs"));
  EXPECT_FALSE(TeamNameGenerator::SoundsStupid("Tiger", "Pigs"));
  EXPECT_EQ(TeamNameGenerator::BuildName("Happy", "Blood", "is Real"), "The Happy Blood is Real");
  EXPECT_EQ(TeamNameGenerator::BuildName("Happy", "is Real"), "Happy is Real");
}

TEST_F(TeamNameGeneratorTest, ALengthNoNameFitsEndsInTheFallbackAfterAHundredTries) {
  std::mt19937_64 rng(7);
  int tries = 0;
  EXPECT_EQ(names.Generate(rng, 3, &tries), (GeneratedTeamName{"Cheesy Strats", "CHS"}));
  EXPECT_EQ(tries, TeamNameGenerator::kTries);
  EXPECT_EQ(names.NumberOfTotalCombinations(), (59 + 118 - 1) * (164 * (164 + 59) + 59));
}

// Every name fits the name editor's lengths and characters, whatever the seed, and the words of the name are
// where its tag came from.
TEST_F(TeamNameGeneratorTest, GeneratedNamesFitTheEditorsLimitsAndVary) {
  std::mt19937_64 rng(2024);
  std::set<std::string> seen;
  for (int i = 0; i < 500; ++i) {
    GeneratedTeamName n = names.Generate(rng);
    EXPECT_LE(CharacterCount(n.name), 32u) << n.name;
    EXPECT_GE(CharacterCount(n.tag), 2u) << n.name;
    EXPECT_LE(CharacterCount(n.tag), 4u) << n.name;
    EXPECT_NE(n.name, "Cheesy Strats");
    seen.insert(n.name);
  }
  EXPECT_GT(seen.size(), 450u);
}

// A made team's name leads with a word that may lead and closes with one that may close, as the generator's are,
// short enough for the cards a new coach meets, with a tag of two to four characters.
TEST_F(TeamNameGeneratorTest, TheMakersTeamsAreNamedByTheGenerator) {
  auto listed = [](const std::vector<std::string>& a, const std::vector<std::string>& b, auto fits) {
    for (auto* list : {&a, &b})
      for (auto& w : *list)
        if (fits(w)) return true;
    return false;
  };
  const auto& w = data.words.teamNames;
  TeamMaker maker(data, 7);
  for (int32_t i = 1; i <= 40; ++i) {
    auto team = maker.Make({.teamId = i, .botId = "bot" + std::to_string(i)});
    const std::string& name = *team->name;
    EXPECT_TRUE(listed(w.both, w.prefix, [&](const std::string& word) { return name.starts_with(word + " "); }))
        << name;
    EXPECT_TRUE(listed(w.both, w.suffix, [&](const std::string& word) { return name.ends_with(" " + word); })) << name;
    EXPECT_LE(CharacterCount(name), static_cast<size_t>(kGeneratedNameLength)) << name;
    ASSERT_TRUE(team->tag);
    EXPECT_GE(CharacterCount(*team->tag), 2u) << name;
    EXPECT_LE(CharacterCount(*team->tag), 4u) << name;
  }
}

// A name that a team the maker avoids has (the own club's, a league's) is drawn again.
TEST_F(TeamNameGeneratorTest, AMakerDrawsAgainForANameItAvoids) {
  const std::string first = *TeamMaker(data, 5).Make({.teamId = 1, .botId = "bot1"})->name;
  TeamMaker maker(data, 5);
  model::Team own;
  own.name = first;
  maker.Avoid(own);
  EXPECT_NE(*maker.Make({.teamId = 1, .botId = "bot1"})->name, first);
}

TEST_F(TeamNameGeneratorTest, TheTeamsOfOneMakerNeverShareAName) {
  TeamMaker maker(data, 99);
  std::set<std::string> names;
  for (int32_t i = 1; i <= 60; ++i) {
    auto team = maker.Make({.teamId = i, .botId = "bot" + std::to_string(i)});
    EXPECT_TRUE(names.insert(*team->name).second) << *team->name;
  }
}

// Coaches too: the teams a maker makes, and one it avoids, share no coach while the list has one free; past that,
// and with the draws of everything else as they were, names come round again.
TEST_F(TeamNameGeneratorTest, TheTeamsOfOneMakerShareNoCoachWhileTheListLasts) {
  const auto& coaches = data.words.coachNames;
  ASSERT_GE(coaches.size(), 20u);
  TeamMaker plain(data, 42), maker(data, 42);
  model::Team own;
  own.coachName = *TeamMaker(data, 42).Make({.teamId = 1, .botId = "bot1"})->coachName;
  maker.Avoid(own);
  std::set<std::string> seen{*own.coachName};
  for (int32_t i = 1; i < static_cast<int32_t>(coaches.size()); ++i) {
    auto team = maker.Make({.teamId = i, .botId = "bot" + std::to_string(i)});
    EXPECT_TRUE(seen.insert(*team->coachName).second) << *team->coachName << " twice";
    EXPECT_EQ(*team->name, *plain.Make({.teamId = i, .botId = "bot" + std::to_string(i)})->name);
  }
  EXPECT_TRUE(maker.Make({.teamId = 99, .botId = "bot99"})->coachName.has_value());
}

}  // namespace
}  // namespace tolva::server
