// The match's art as the game's content holds it: every address the match builds from the rules' enumerations
// resolves, rasterises and has the framing its widgets expect.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "engine/core/build_paths.h"
#include "engine/core/log.h"
#include "engine/gfx/sdl_renderer.h"
#include "engine/gfx/sprites.h"
#include "engine/ui/label.h"
#include "proto/enum_text.h"
#include "proto/match.h"

using namespace tolva;

namespace {

std::string Upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

template <class E>
std::vector<std::string> Members() {
  std::vector<std::string> names;
  for (E v : proto::Values<E>())
    if (int(v) != 0) names.push_back(proto::TextName(v));
  return names;
}

class MatchArt : public ::testing::Test {
 protected:
  void SetUp() override {
    renderer = SdlRenderer::Headless(64, 64);
    ASSERT_TRUE(renderer);
    Renderer::SetCurrent(renderer.get());
    token = log::Subscribe([this](const LogEntry& e) {
      if (e.level == LogLevel::Error) errors.push_back(e.text);
    });
    SpriteCatalogue::Get().Load((tolva::build_paths::SourceDir() / "content").string());
  }
  void TearDown() override {
    SpriteCatalogue::Get().Flush();
    Renderer::SetCurrent(nullptr);
    log::Unsubscribe(token);
  }

  /// The aspect of the art at the address drawn 40 pixels high, or 0 when it does not resolve.
  float Aspect(const std::string& address) {
    auto info = SpriteCatalogue::Get().Resolve(address, 40);
    return info && info->texture ? info->aspect : 0.f;
  }

  std::unique_ptr<SdlRenderer> renderer;
  std::vector<std::string> errors;
  int token = 0;
};

}  // namespace

TEST_F(MatchArt, EveryChampionHasItsEightPicturesInTheirFramings) {
  struct Framing {
    const char* pattern;
    float minAspect, maxAspect;
  };
  const Framing framings[] = {
      {"Match/MatchWorld/Atlas[Map_Champ_{}]", 1, 1},
      {"Champions/Small/Atlas[Img_Champ_{}]", 1, 1},
      {"Champions/Rect/Atlas[Img_Champ_Rect_{}]", 1, 1},
      {"Champions/Bans/Img_Bans_Champ_{}", 1, 1},
      {"Champions/Picks/Img_Picks_Champ_{}", 0.6f, 0.9f},
      {"Champions/Large/Img_Champ_{}", 0.6f, 0.9f},
      {"Champions/Rect/Atlas[Img_Preference_Champ_{}]", 1.1f, 1.5f},
      {"Champions/Slanted/Atlas[Img_PickandBan_Summary_Champ_{}]", 1.8f, 2.2f},
      {"Champions/Wide/Img_ChampWide_{:03d}", 2, 2.5f},
      {"TextSprites/Champion_{}", 1, 1},
  };
  int champions = 0;
  for (auto id : proto::Values<proto::ChampionId>()) {
    if (int(id) == 0) continue;
    ++champions;
    for (const Framing& f : framings) {
      std::string address = fmt::format(fmt::runtime(f.pattern), int(id));
      float aspect = Aspect(address);
      EXPECT_GE(aspect, f.minAspect - 0.01f) << address;
      EXPECT_LE(aspect, f.maxAspect + 0.01f) << address;
    }
  }
  EXPECT_EQ(champions, 30);
  // The wide banner is named with three digits only; the other framings by the plain number.
  EXPECT_FALSE(SpriteCatalogue::Get().Exists("Champions/Wide/Img_ChampWide_7"));
  EXPECT_FALSE(SpriteCatalogue::Get().Exists("Match/MatchWorld/Atlas[Map_Champ_31]"));
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(MatchArt, EveryAddressBuiltFromTheMatchEnumerationsHasItsArt) {
  std::vector<std::string> addresses;
  for (auto& c : Members<proto::ChampionClass>()) {
    addresses.push_back("Champions/Class/Atlas[Ico_Class_" + Upper(c) + "]");
    addresses.push_back("Champions/Silhouettes/Atlas[Img_PickandBan_Champ_" + c + "]");
  }
  addresses.push_back("Champions/Silhouettes/Atlas[Img_PickandBan_Champ_Other]");
  for (auto& r : Members<proto::Role>()) {
    if (r == "All") continue;
    addresses.push_back("Champions/Role/Atlas[Ico_Position_" + r + "]");
    addresses.push_back("Champions/Role/Atlas[Ico_Role_" + r + "]");
    addresses.push_back("TextSprites/Role_" + Upper(r));
  }
  for (auto& a : Members<proto::Aspect>()) addresses.push_back("Match/MatchUI/Atlas[Ico_Aspect_" + a + "]");
  for (auto& m : Members<proto::MetaPhase>()) addresses.push_back("ChampionSpikes/Img_Gen_Powerspike_" + Upper(m));
  for (auto& p : Members<proto::PlayName>()) addresses.push_back("Match/MatchUI/Atlas[Ico_Play_" + p + "]");
  for (const char* o : {"O1", "O2"})
    addresses.push_back(fmt::format("Match/MatchWorld/Atlas[Img_Matchvis_Monster_Round_{}]", o));
  for (const char* e : {"Tower", "Core", "Minionwave", "Dragon", "Hydra"})
    addresses.push_back(fmt::format("Match/MatchUI/Atlas[Ico_{}]", e));
  for (const char* result : {"Victory", "Defeat"}) {
    addresses.push_back(fmt::format("Match/End Result/Img_Background_{}", result));
    addresses.push_back(fmt::format("Match/End Result/Img_{}_Top", result));
    for (const char* kind : {"Scrim", "Tournament"}) {
      addresses.push_back(fmt::format("Match/End Result/Img_{}_{}", kind, result));
      addresses.push_back(fmt::format("Match/End Result/Img_Glow_{}_{}", kind, result));
    }
  }
  for (const char* kind : {"Scrim", "Ranked"})
    for (const char* mood : {"Good", "Bad", "Neutral"})
      for (const char* place : {"Top", "Bottom"})
        addresses.push_back(
            fmt::format("Match/MatchVisReactions/Img_MatchVis_InterstitialBanner_{}_{}_{}", kind, mood, place));
  for (auto v : proto::Values<proto::matchcalc::InterstitialImage>())
    if (int(v) != 0) addresses.push_back("Match/MatchVisReactions/Img_MatchVis_Interstitial_" + proto::TextName(v));
  for (const char* side : {"Player", "Opponent", "Neutral"})
    addresses.push_back(fmt::format("Match/MatchUI/Atlas[Img_MatchVis_Feedback_Banner_{}]", side));
  for (const char* metal : {"White", "Silver", "Gold"}) {
    addresses.push_back(fmt::format("Match/MatchUI/Atlas[Img_FX_PickandBan_Border_{}]", metal));
    addresses.push_back(fmt::format("Match/MatchUI/Atlas[Img_FX_PickandBan_Summary_Border_{}]", metal));
  }
  for (const char* fixed :
       {"Match/MatchUI/Atlas[Ico_Picks_Circle]", "Match/MatchUI/Atlas[Ico_Ban_Circle]",
        "Match/MatchUI/Atlas[Ico_Ban_Circle_Grey]", "Match/MiscMatchLarge/Img_PickandBan_VS",
        "Match/MiscMatchLarge/Img_PickandBan_Summary_Corner_Blue",
        "Match/MiscMatchLarge/Img_PickandBan_Summary_Corner_Red", "Match/MatchWorld/Atlas[Img_MatchVis_Border_Player]",
        "Match/MatchWorld/Atlas[Img_MatchVis_Objective_BorderDeathOpponent]"})
    addresses.push_back(fixed);
  for (const std::string& address : addresses) EXPECT_GT(Aspect(address), 0.f) << address;
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(MatchArt, TextsFindTheirInlineSpritesByName) {
  auto& lookup = Label::Sprites();
  ASSERT_TRUE(lookup);
  for (const char* name : {"Champion_7", "AttackPower", "VC", "HC", "Role_JNG", "Monster_White"}) {
    auto found = lookup(name);
    ASSERT_TRUE(found) << name;
    EXPECT_NE(found->first, 0u) << name;
  }
  // An unknown name is left out without an art error; the text engine warns of it once.
  EXPECT_FALSE(lookup("NoSuchSprite"));
  EXPECT_TRUE(errors.empty()) << errors.front();
}

// Every inline sprite that a text of the game's content names by a fixed name is in the art: the terms, and the
// texts that scenes and templates write.
TEST_F(MatchArt, EveryInlineSpriteTheContentsTextsNameExists) {
  // A name written in quotes may be escaped in YAML (name=\"VC\"); one built from a placeholder ({0}) is not fixed.
  const std::regex sprite(R"(<sprite name=\\?"?([A-Za-z0-9_/]+)[\\"> ])");
  const auto content = tolva::build_paths::SourceDir() / "content";
  int named = 0;
  for (const auto& folder : {"loca", "templates", "scenes", "assets"})
    for (const auto& entry : std::filesystem::recursive_directory_iterator(content / folder)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path());
      std::stringstream all;
      all << in.rdbuf();
      std::string text = all.str();
      for (std::sregex_iterator m(text.begin(), text.end(), sprite), end; m != end; ++m) {
        ++named;
        EXPECT_TRUE(Label::Sprites()((*m)[1].str())) << (*m)[1] << " in " << entry.path().filename();
      }
    }
  EXPECT_GT(named, 10);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

// The end screen's background stretches over the whole screen behind the result's ribbon and the line under it
// ("Your team lost the match"): its confetti and ash stay out of the band those words take at any height of the
// column, from 14 % of the screen's height (the title in the shortest column) to 53 % (the line under the
// ribbon, which ends just below the middle), so that no speck reads as a mark beside a letter.
TEST_F(MatchArt, TheEndBackgroundsSpecksStayOutOfTheBandOfTheResultsWords) {
  // A speck is a small circle (ash) or a small rect (confetti); the ground and its glows are rects with no place.
  const std::regex speck(
      R"re(<(?:circle cx="([0-9.]+)" cy="([0-9.]+)" r="([0-9.]+)"|rect x="([0-9.]+)" y="([0-9.]+)" width="([0-9.]+)" height="([0-9.]+)"))re");
  const std::regex size(R"re(<svg[^>]* viewBox="0 0 ([0-9.]+) ([0-9.]+)")re");
  for (const char* result : {"Victory", "Defeat"}) {
    const auto file =
        tolva::build_paths::SourceDir() / "content/art/match/end" / fmt::format("Img_Background_{}.svg", result);
    std::ifstream in(file);
    std::stringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    std::smatch box;
    ASSERT_TRUE(std::regex_search(text, box, size)) << file;
    const double w = std::stod(box[1]), h = std::stod(box[2]);
    int specks = 0;
    for (std::sregex_iterator m(text.begin(), text.end(), speck), end; m != end; ++m, ++specks) {
      const bool circle = (*m)[1].matched;
      const double x = circle ? std::stod((*m)[1]) : std::stod((*m)[4]) + std::stod((*m)[6]) / 2;
      const double y = circle ? std::stod((*m)[2]) : std::stod((*m)[5]) + std::stod((*m)[7]) / 2;
      const bool inBand = y > 0.14 * h && y < 0.53 * h && x > 0.04 * w && x < 0.96 * w;
      EXPECT_FALSE(inBand) << result << ": a speck at " << x << ", " << y;
    }
    EXPECT_GT(specks, 20) << result << ": the backdrop lost its specks";
  }
}
