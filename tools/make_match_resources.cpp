// Writes the match scene's built-in resources with the bundled calculator: the captured replay (its output and
// metadata), the tutorial match, and the game configuration that goes with them.
//   tolva-match-resources CONTENT_DIR OUT_DIR
#include <boost/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/services/files.h"
#include "model/match.h"
#include "model/record.h"
#include "proto/match.h"
#include "rules/catalogue.h"
#include "server/game/team_maker.h"
#include "server/match/calculator.h"
#include "server/match/model.h"

namespace fs = std::filesystem;
namespace pm = tolva::proto::matchcalc;
using namespace tolva;

namespace {

constexpr int64_t kCaptureMatchId = 900001;
constexpr uint64_t kTutorialSeed = 424242;
const char* kRoleTexts[] = {"TOP", "JUNGLER", "MID", "BOTTOM", "SUPPORT"};
// The protocol's attributes in its order, as the team records name them.
const char* kAttributeTexts[] = {"PERCEPTION", "POSITIONING", "PRECISION",  "SURVIVAL", "KNOWLEDGE",
                                 "DISCIPLINE", "AGGRESSION",  "LEADERSHIP", "TIMING",   "CREATIVITY"};
const char* kBlueNames[] = {"Ardent", "Brisk", "Cinder", "Dawnfall", "Ember"};
const char* kRedNames[] = {"Fathom", "Gale", "Hollow", "Ivory", "Jolt"};

std::string ClassText(proto::ChampionClass c) {
  switch (c) {
    case proto::CHAMPION_CLASS_ASSASSIN: return "ASSASSIN";
    case proto::CHAMPION_CLASS_TANK: return "TANK";
    case proto::CHAMPION_CLASS_MARKSMAN: return "MARKSMAN";
    case proto::CHAMPION_CLASS_MAGE: return "MAGE";
    case proto::CHAMPION_CLASS_SPECIALIST: return "SPECIALIST";
    default: return "UNSPECIFIED";
  }
}

/// Five players of one side, in the input and as the team record the scene shows, with the generator's portraits
/// and an emblem of its own.
model::Ptr<model::Team> AddSide(pm::MatchInput& in, proto::Side side, const rules::IAlgorithmSettings& catalogue,
                                const server::MakerData& maker, uint64_t seed, int32_t teamId, const char* name,
                                const char* tag, const char* const* names) {
  server::match::Rng rng(seed);
  server::TeamMaker looks(maker, seed);
  auto team = std::make_shared<model::Team>();
  team->teamId = teamId;
  team->name = name;
  team->tag = tag;
  team->branding = looks.MakeBranding();
  team->players = std::make_shared<std::vector<model::Ptr<model::Player>>>();
  const auto& champions = catalogue.AllChampions();
  for (int r = 0; r < 5; ++r) {
    auto* p = in.add_players();
    p->set_side(side);
    p->set_role(server::match::RoleOf(r));
    uint64_t id = static_cast<uint64_t>(teamId) * 10 + r + 1;
    p->set_player_id(id);
    p->set_condition(90);
    auto player = std::make_shared<model::Player>();
    player->attributes = std::make_shared<std::vector<model::Ptr<model::PlayerAttribute>>>();
    for (int a = 1; a <= 10; ++a) {
      auto* v = p->add_attributes();
      v->set_attribute(static_cast<proto::Attribute>(a));
      v->set_value(static_cast<int>(42 + 16 * rng.Unit()));
      auto attribute = std::make_shared<model::PlayerAttribute>();
      attribute->type = kAttributeTexts[a - 1];
      attribute->currentValue = v->value();
      player->attributes->push_back(attribute);
    }
    const auto& c = champions[rng.Below(champions.size())];
    p->add_champion_proficiencies(c.id);
    p->add_class_proficiencies(c.championClass);

    player->playerId = static_cast<int32_t>(id);
    player->name = names[r];
    player->profilePicture = looks.MakePortrait();
    player->currentRole = kRoleTexts[r];
    player->condition = 90;
    player->rarity = proto::RARITY_ROOKIE;
    player->proficiencies = std::make_shared<std::vector<model::Ptr<model::PlayerProficiency>>>();
    auto add = [&](const char* type, std::string specifier) {
      auto prof = std::make_shared<model::PlayerProficiency>();
      prof->type = type;
      prof->specifier = std::move(specifier);
      player->proficiencies->push_back(prof);
    };
    add("ROLE", kRoleTexts[r]);
    add("CLASS", ClassText(c.championClass));
    add("CHAMPION", std::to_string(static_cast<int>(c.id)));
    team->players->push_back(player);
  }
  return team;
}

void Write(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s CONTENT_DIR OUT_DIR\n", argv[0]);
    return 2;
  }
  try {
    fs::path content = argv[1], out = argv[2];
    auto catalogue = rules::StringSettingsLoader::FromFolder(content / "rules", nullptr).Load();
    // The bundled server's configuration: the generator's words, and the client part the replays read.
    auto doc = boost::json::parse(files::ReadText(content / "server/config.json"));
    const std::string client = boost::json::serialize(doc.as_object().at("client"));
    const server::MakerData& maker = server::MakerData::For(content / "server", client);

    // The captured replay: a whole league match between two bundled teams.
    pm::MatchInput capture;
    capture.set_match_id(kCaptureMatchId);
    auto blue = AddSide(capture, proto::SIDE_BLUE, *catalogue, maker, 11, 501, "Northwind Academy", "NWA", kBlueNames);
    auto red = AddSide(capture, proto::SIDE_RED, *catalogue, maker, 23, 502, "Ashgrove Rovers", "AGR", kRedNames);
    pm::MatchOutput whole = server::match::CalculateMatch(*catalogue, capture, kCaptureMatchId);
    Write(out / "MatchV3/TutorialMatches/match.pb", whole.SerializeAsString());

    model::MatchMetadata meta;
    meta.matchId = kCaptureMatchId;
    meta.type = "SEASON_GROUP";
    meta.state = "RANKED";
    meta.startTime = 1767225600000;  // the capture's start; replays run on the local clock
    meta.teamIdBlue = blue->teamId;
    meta.teamIdRed = red->teamId;
    meta.teamBlue = blue;
    meta.teamRed = red;
    meta.teamBlueOnline = true;
    meta.teamIdWinner = whole.winner() == proto::SIDE_BLUE ? blue->teamId : red->teamId;
    meta.currentPhase = model::MatchPhaseId::Ended;
    Write(out / "MatchV3/CaptureData_MatchData.json", model::WriteRecord(meta));

    // The tutorial match, seen from the jungle.
    pm::MatchInput tutorial;
    tutorial.set_match_id(0);
    auto academy = AddSide(tutorial, proto::SIDE_BLUE, *catalogue, maker, 5, 1, "Tutorial", "TUT", kBlueNames);
    auto sparring = AddSide(tutorial, proto::SIDE_RED, *catalogue, maker, 7, 2, "Sparring Partners", "SPR", kRedNames);
    pm::MatchOutput tutorialOutput = server::match::CalculateMatch(*catalogue, tutorial, kTutorialSeed);
    Write(out / "MatchV3/TutorialMatches/Tutorial_Match_Jng.pb", tutorialOutput.SerializeAsString());
    // Its two sides as the match scene shows them; the blue one takes the own team's name and emblem there.
    model::MatchMetadata tutorialMeta;
    tutorialMeta.matchId = -1;
    tutorialMeta.type = "TUTORIAL";
    tutorialMeta.state = "SCHEDULED";
    tutorialMeta.teamIdBlue = academy->teamId;
    tutorialMeta.teamIdRed = sparring->teamId;
    tutorialMeta.teamBlue = academy;
    tutorialMeta.teamRed = sparring;
    tutorialMeta.teamBlueOnline = true;
    tutorialMeta.teamIdWinner = tutorialOutput.winner() == proto::SIDE_BLUE ? academy->teamId : sparring->teamId;
    tutorialMeta.currentPhase = model::MatchPhaseId::PicksAndBans;
    Write(out / "MatchV3/TutorialMatches/Tutorial_MatchData.json", model::WriteRecord(tutorialMeta));

    // The game configuration the replays read when none was loaded: the client part of the bundled server's.
    Write(out / "MatchV3/CaptureData_GameConfig.json", client);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "match resources: %s\n", e.what());
    return 1;
  }
  return 0;
}
