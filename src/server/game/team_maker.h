#pragma once
// Generated teams: names, tags and branding from the word lists and the configuration's branding ids, players
// with attributes, proficiencies and portraits, and a valid match set-up.
#include <cstdint>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "model/config.h"
#include "model/team.h"
#include "server/game/team_name_generator.h"

namespace tolva::server {

/// The looks the generator dresses portraits in. A "NONE" entry leaves the layer empty; repeating it makes an
/// empty layer likelier.
struct PortraitWords {
  std::vector<std::string> background, body, face, head, eyes, mouth, hair, hairBack, hairMid, shirt, forearms,
      neckAccessory, vest, jacket, faceAccessory, glasses, hat;
  std::vector<std::string> skinPalettes, hairPalettes, clothPalettes, accessoryPalettes;
  void Describe(Fields& f) {
    f("background", background)("body", body)("face", face)("head", head)("eyes", eyes)("mouth", mouth)("hair", hair);
    f("hairBack", hairBack)("hairMid", hairMid)("shirt", shirt)("forearms", forearms)("neckAccessory", neckAccessory);
    f("vest", vest)("jacket", jacket)("faceAccessory", faceAccessory)("glasses", glasses)("hat", hat);
    f("skinPalettes", skinPalettes)("hairPalettes", hairPalettes)("clothPalettes", clothPalettes);
    f("accessoryPalettes", accessoryPalettes);
  }
};

/// The word lists of "names.json".
struct NameWords {
  /// The generator's word tables, which name the bundled server's teams.
  TeamNameWords teamNames;
  std::vector<std::string> playerNames, coachNames, nationalities;
  PortraitWords portrait;
  void Describe(Fields& f) {
    f("teamNames", teamNames)("playerNames", playerNames)("coachNames", coachNames)("nationalities", nationalities)(
        "portrait", portrait);
  }
};

/// A champion of the rules catalogue as the generator needs it.
struct ChampionEntry {
  int id = 0;
  std::string championClass;  // "MAGE"
  std::string role;           // first preferred role, "TOP"
};

/// What a generated team is made from; read once per configuration folder.
struct MakerData {
  NameWords words;
  std::vector<ChampionEntry> champions;
  std::vector<int> earlyTactics, midTactics, lateTactics;
  std::vector<std::string> emblems, colors, jerseyBaseColors, jerseyPatterns;
  /// The branding catalogue whole: each item's unlock state and price.
  model::Ptr<model::EmblemParentConfig> brandingCatalogue;
  std::vector<int> pickPresets;
  /// Reads "names.json" beside the configuration, the rules tables of "../rules" and the client document's
  /// branding ids and pick presets. Throws when a list is empty.
  static const MakerData& For(const std::filesystem::path& serverFolder, const std::string& clientDocument);
  bool KnowsChampion(int id) const;
  bool KnowsTactic(int id, const std::string& phase) const;
};

/// The most characters of a generated club's name; a player may type longer ones.
constexpr int kGeneratedNameLength = 20;

/// The five lineup roles, as the wire names them.
inline const std::vector<std::string> kRoles = {"TOP", "JUNGLER", "MID", "BOTTOM", "SUPPORT"};

struct TeamSpec {
  int32_t teamId = 0;
  std::string botId;  // empty for a player's team
  int32_t firstPlayerId = 1;
  int attributeMean = 40;  // mean of every attribute
  int spread = 10;
  int reserves = 2;
  int64_t power = 0;  // when set, the team's power exactly (`TeamMaker::SetPower`), whatever its spread drew
};

/// The power of a team whose fielded players' attributes are all `mean`: five players of ten attributes each.
inline int64_t PowerOfMean(int mean) { return int64_t{mean} * 50; }

/// The first name of `list` from its entry `from` on, round to its start, that `taken` does not hold; null where it
/// holds them all. Generated names keep clear of those in use this way without a new draw, so that the draws after
/// them stay as they were.
template <class Taken>
const std::string* FirstFreeName(const std::vector<std::string>& list, size_t from, Taken&& taken) {
  for (size_t i = 0; i < list.size(); ++i)
    if (const std::string& name = list[(from + i) % list.size()]; !taken(name)) return &name;
  return nullptr;
}

class TeamMaker {
 public:
  TeamMaker(const MakerData& data, uint64_t seed) : data_(data), rng_(seed) {}
  /// A complete team: branding, five fielded players (one per role) and the reserves, known tactics, the
  /// EARLY1/MID1/LATE1 set-up, five empty ban slots and a pick preset; a bot's also its gear (`Equip`).
  model::Ptr<model::Team> Make(const TeamSpec& spec);
  /// How many teams the makers made on the calling thread so far: which work makes teams, and where.
  static uint64_t MadeOnThisThread();
  /// Keeps the team's player names from every later player of this maker, and its name and emblem from every
  /// later team, as it keeps those it made: the names and emblems of a league, of a list of scrim offers with the
  /// own team, or of a match's two sides, are all different while the lists have enough.
  void Avoid(const model::Team& team);
  model::Ptr<model::Player> MakePlayer(int32_t playerId, const std::string& role, bool fielded, int mean, int spread);
  model::Ptr<model::Branding> MakeBranding();
  /// A portrait of the generator's words: its layers drawn at random, with one skin and one hair colour.
  model::Ptr<model::ProfilePictureSetup> MakePortrait();
  /// Gives every player of the team `gear` more in each attribute through the team's stat mods, by the role
  /// it is proficient in, and as much less of its own.
  static void Equip(model::Team& team, int gear);
  /// Moves the fielded players' attributes a point at a time, each player's in turn, until the team's power
  /// (`Team::TeamPower`, the figure its card and the set-up's odds read) is `power`, or no attribute can move.
  static void SetPower(model::Team& team, int64_t power);

 private:
  const std::string& Pick(const std::vector<std::string>& list);
  /// A player name no player of this maker (or of a team it avoids) has: the drawn one, else the next free one
  /// in the list, else the drawn one with a number.
  std::string FreshName();
  int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  const ChampionEntry& ChampionFor(const std::string& role);
  const MakerData& data_;
  std::mt19937_64 rng_;
  std::set<std::string> takenNames_;
  std::set<std::string> takenEmblems_;
  std::set<std::string> takenTeamNames_;
  std::set<std::string> takenCoachNames_;
};

/// The mean of the fielded players' attributes, scaled by their condition; 0 without fielded players.
int TeamStrength(const model::Team& team);

}  // namespace tolva::server
