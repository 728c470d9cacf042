/*
 * Turns word lists, rules tables and the client document into a cached `MakerData`, then builds
 * whole teams from it with a seeded random source. The file-local readers feed `Load`, which
 * refuses to return data whose required lists are empty, so the makers can draw from those lists
 * without checking again. `Make` drives the rest: it picks names, calls `MakeBranding` and
 * `MakePlayer`, fills the match set-up, and last adjusts strength through `Equip` and `SetPower`.
 * Each maker carries one random source and its sets of taken names and emblems from team to team,
 * so the order of calls, and of the draws within them, decides the result.
 */
#include "server/game/team_maker.h"

#include <boost/json.hpp>
#include <map>
#include <mutex>
#include <sstream>
#include <vector>

#include "engine/services/files.h"
#include "engine/services/json.h"
#include "proto/enum_text.h"
#include "rules/archetype.h"

namespace tolva::server {

namespace {

using model::Ptr;
using model::RefArray;

template <class T>
RefArray<T> NewArray() {
  return std::make_shared<std::vector<Ptr<T>>>();
}

// Splits tab-separated text into lines and cells, accepting CRLF line ends. An empty line still
// yields a row, with no cells, so that row indexes match line numbers for `Table`. An empty cell
// after the last tab is dropped, because getline finds nothing left to read.
std::vector<std::vector<std::string>> Rows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> cells;
    std::istringstream cellsIn(line);
    for (std::string cell; std::getline(cellsIn, cell, '\t');) cells.push_back(cell);
    rows.push_back(std::move(cells));
  }
  return rows;
}

/// The rows of a rules table below its column names (the third line), as column name to cell.
std::vector<std::map<std::string, std::string>> Table(const std::filesystem::path& file) {
  auto rows = Rows(files::ReadText(file));
  std::vector<std::map<std::string, std::string>> out;
  for (size_t r = 3; r < rows.size() && rows.size() > 2; ++r) {
    std::map<std::string, std::string> row;
    // A row shorter than the header gets no entry for the missing columns, and cells beyond the
    // header are ignored. If a column name occurs twice, emplace keeps the first cell.
    for (size_t c = 0; c < rows[r].size() && c < rows[2].size(); ++c) row.emplace(rows[2][c], rows[r][c]);
    // The map is sorted by column name, so the cell tested here belongs to the name that sorts
    // first, not to the leftmost column of the file.
    if (!row.empty() && !row.begin()->second.empty()) out.push_back(std::move(row));
  }
  return out;
}

// Translates the role codes of the champion table to the names in `kRoles`, such as "JNG" to
// "JUNGLER". An unknown code becomes an empty string, which matches none of the lineup roles, so
// `ChampionFor` reaches such a champion only when no champion fits the role asked for.
std::string WireRole(const std::string& tableRole) {
  static const std::map<std::string, std::string> roles = {
      {"TOP", "TOP"}, {"JNG", "JUNGLER"}, {"MID", "MID"}, {"BOT", "BOTTOM"}, {"SUP", "SUPPORT"}};
  auto it = roles.find(tableRole);
  return it == roles.end() ? "" : it->second;
}

/// Only the champion and tactic tables: the generator needs ids, classes, roles and phases, not the plays.
void ReadCatalogue(const std::filesystem::path& rulesFolder, MakerData& d) {
  // A row without a "Number" cell reads as an empty string here, and std::stoi then throws, which
  // ends the whole load.
  for (auto& row : Table(rulesFolder / "Champions.tsv"))
    d.champions.push_back({std::stoi(row["Number"]), row["Class"], WireRole(row["Prio1"])});
  for (auto& row : Table(rulesFolder / "Tactics.tsv")) {
    const std::string& phase = row["PHASE"];
    // Whatever is neither "EARLY" nor "MID" counts as late, the same fallback that `KnowsTactic`
    // uses.
    auto& into = phase == "EARLY" ? d.earlyTactics : phase == "MID" ? d.midTactics : d.lateTactics;
    into.push_back(std::stoi(row["ID"]));
  }
}

std::vector<std::string> Ids(const model::RefArray<model::EmblemConfig>& list) {
  std::vector<std::string> out;
  if (list)
    for (auto& e : *list)
      if (e && e->id) out.push_back(*e->id);
  return out;
}

// Collects the ids that branding may draw from. Without an emblem section the lists stay empty,
// and `Load` then rejects the data; the two jersey lists alone may stay empty, since
// `MakeBranding` skips them.
void ReadClientDocument(const std::string& doc, MakerData& d) {
  auto config = model::ReadRecord<model::GameConfigData>(doc);
  if (config->emblems) {
    d.brandingCatalogue = config->emblems;
    d.emblems = Ids(config->emblems->emblems);
    d.colors = Ids(config->emblems->colors);
    d.jerseyBaseColors = Ids(config->emblems->jerseyBaseColors);
    d.jerseyPatterns = Ids(config->emblems->jerseyPatterns);
  }
  // Presets without picks are left out, so the first preset that `Make` hands to a team has at
  // least one pick.
  if (config->pickPresets)
    for (auto& p : *config->pickPresets)
      if (p && p->picks && !p->picks->empty()) d.pickPresets.push_back(p->presetId);
}

void Require(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("the team generator lacks ") + what);
}

// Gathers the three sources and checks them before anything is drawn. `Pick` and the calls to
// `front()` in `Make` need lists with at least one entry, which is what the `Require` lines
// guarantee. Nationalities, coach names and portrait words are not checked, as the maker has a
// fallback for each.
MakerData Load(const std::filesystem::path& folder, const std::string& clientDocument) {
  MakerData d;
  FromJson(files::ReadText(folder / "names.json"), d.words);
  // The rules folder is a sibling of the given one: "data/server" leads to "data/rules". A
  // trailing slash would change that, since parent_path then only strips the slash.
  ReadCatalogue(folder.parent_path() / "rules", d);
  ReadClientDocument(clientDocument, d);
  const auto& teamNames = d.words.teamNames;
  Require(
      !teamNames.both.empty() && !teamNames.prefix.empty() && !teamNames.suffix.empty() && !d.words.playerNames.empty(),
      "names");
  Require(!d.champions.empty() && !d.earlyTactics.empty() && !d.midTactics.empty() && !d.lateTactics.empty(),
          "champions or tactics");
  Require(!d.emblems.empty() && !d.colors.empty() && !d.pickPresets.empty(), "branding ids or pick presets");
  return d;
}

model::Ptr<model::TacticPhaseSetup> PhaseSetup(int tacticId, const char* phase) {
  auto s = std::make_shared<model::TacticPhaseSetup>();
  s->tacticId = tacticId;
  s->phase = std::string(phase);
  return s;
}

}  // namespace

// The key holds the whole client document, so a changed document gets its own entry. Entries are
// never erased and sit behind a unique_ptr, so the returned reference stays valid as the map
// grows, which a `TeamMaker` relies on because it stores only a reference.
const MakerData& MakerData::For(const std::filesystem::path& serverFolder, const std::string& clientDocument) {
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<MakerData>> cache;
  std::lock_guard lock(mutex);
  auto& slot = cache[serverFolder.string() + '\n' + clientDocument];
  // Loading happens under the lock, so two threads asking at once do not read the files twice. If
  // `Load` throws, the slot stays null and the next call tries again.
  if (!slot) slot = std::make_unique<MakerData>(Load(serverFolder, clientDocument));
  return *slot;
}

bool MakerData::KnowsChampion(int id) const {
  for (auto& c : champions)
    if (c.id == id) return true;
  return false;
}

bool MakerData::KnowsTactic(int id, const std::string& phase) const {
  // Only the start of the phase counts, so "EARLY1" is looked up in the early list.
  const auto& list = phase.starts_with("EARLY") ? earlyTactics : phase.starts_with("MID") ? midTactics : lateTactics;
  return std::find(list.begin(), list.end(), id) != list.end();
}

// The list must not be empty, or the range would be 0 to -1. The result refers to the element
// itself, which lets `Make` work out its index from its address.
const std::string& TeamMaker::Pick(const std::vector<std::string>& list) {
  return list[static_cast<size_t>(Uniform(0, static_cast<int>(list.size()) - 1))];
}

std::string TeamMaker::FreshName() {
  const auto& names = data_.words.playerNames;
  const size_t drawn = static_cast<size_t>(Uniform(0, static_cast<int>(names.size()) - 1));
  const std::string* free = FirstFreeName(names, drawn, [&](const std::string& n) { return takenNames_.count(n) > 0; });
  std::string name = free ? *free : names[drawn];
  // Runs only when the whole list is taken. If "Ada" is drawn and taken, it tries "Ada 2", then
  // "Ada 3", always numbering the drawn name.
  for (int n = 2; takenNames_.count(name); ++n) name = names[drawn] + " " + std::to_string(n);
  takenNames_.insert(name);
  return name;
}

// Affects only what is made afterwards; teams already built keep their names. The coach's name is
// reserved as well, and absent fields are skipped.
void TeamMaker::Avoid(const model::Team& team) {
  if (team.players)
    for (const auto& p : *team.players)
      if (p && p->name) takenNames_.insert(*p->name);
  if (team.branding && team.branding->emblem) takenEmblems_.insert(*team.branding->emblem);
  if (team.name) takenTeamNames_.insert(*team.name);
  if (team.coachName) takenCoachNames_.insert(*team.coachName);
}

model::Ptr<model::Branding> TeamMaker::MakeBranding() {
  auto b = std::make_shared<model::Branding>();
  // The drawn emblem, else the next one no team of this maker wears, so that opponents never look alike while
  // the list has enough; drawing first keeps every later draw where it was.
  const size_t drawn = static_cast<size_t>(Uniform(0, static_cast<int>(data_.emblems.size()) - 1));
  // With three emblems, index 2 drawn, and 2 and 0 taken, the walk goes 2, 0, 1 and stops at 1. If
  // all are taken it ends on the last one tried, the entry just before the drawn one.
  size_t e = drawn;
  for (size_t i = 1; i < data_.emblems.size() && takenEmblems_.count(data_.emblems[e]); ++i)
    e = (drawn + i) % data_.emblems.size();
  b->emblem = data_.emblems[e];
  takenEmblems_.insert(data_.emblems[e]);
  b->colorA = Pick(data_.colors);
  // Redraws until the two colours differ. A list with a single colour is drawn from once and gives
  // the same colour twice.
  do b->colorB = Pick(data_.colors);
  while (data_.colors.size() > 1 && b->colorB == b->colorA);
  b->badge = std::string("");
  if (!data_.jerseyBaseColors.empty()) b->jerseyBaseColor = Pick(data_.jerseyBaseColors);
  if (!data_.jerseyPatterns.empty()) b->jerseyPattern = Pick(data_.jerseyPatterns);
  return b;
}

// Fills the layers that `ProfilePictureSetup` brings with it; they are dereferenced here without
// being created.
model::Ptr<model::ProfilePictureSetup> TeamMaker::MakePortrait() {
  const PortraitWords& w = data_.words.portrait;
  auto p = std::make_shared<model::ProfilePictureSetup>();
  auto layer = [&](model::Ptr<model::SpriteDefinition>& l, const std::vector<std::string>& sprites,
                   const std::vector<std::string>& palettes) {
    // An empty list takes no draw and leaves the field as it was. That is why passing `{}` as
    // palettes keeps a palette set earlier.
    if (!sprites.empty()) l->sprite = Pick(sprites);
    if (!palettes.empty()) l->palette = Pick(palettes);
  };
  layer(p->background, w.background, {});
  layer(p->body, w.body, w.skinPalettes);
  // Must follow the body layer, whose palette it copies. The later calls for face, head and
  // forearms draw only a sprite.
  p->face->palette = p->head->palette = p->forearms->palette = p->body->palette;  // one skin
  layer(p->face, w.face, {});
  layer(p->head, w.head, {});
  layer(p->forearms, w.forearms, {});
  layer(p->eyes, w.eyes, {});
  layer(p->mouth, w.mouth, {});
  layer(p->hairFront, w.hair, w.hairPalettes);
  p->hairBack->palette = p->hairMid->palette = p->hairFront->palette;  // one hair colour
  layer(p->hairBack, w.hairBack, {});
  layer(p->hairMid, w.hairMid, {});
  for (auto* clothing : {&p->shirt, &p->vest, &p->jacket, &p->hat}) layer(*clothing, {}, w.clothPalettes);
  layer(p->shirt, w.shirt, {});
  layer(p->vest, w.vest, {});
  layer(p->jacket, w.jacket, {});
  layer(p->hat, w.hat, {});
  layer(p->neckAccessory, w.neckAccessory, w.accessoryPalettes);
  layer(p->faceAccessory, w.faceAccessory, w.accessoryPalettes);
  layer(p->glasses, w.glasses, w.accessoryPalettes);
  return p;
}

// Picks evenly among the champions whose preferred role matches, or among all champions if there
// is none, so a player always gets a champion.
const ChampionEntry& TeamMaker::ChampionFor(const std::string& role) {
  std::vector<const ChampionEntry*> fit;
  for (auto& c : data_.champions)
    if (c.role == role) fit.push_back(&c);
  if (fit.empty()) return data_.champions[static_cast<size_t>(Uniform(0, int(data_.champions.size()) - 1))];
  return *fit[static_cast<size_t>(Uniform(0, static_cast<int>(fit.size()) - 1))];
}

// Builds one player around `role`. A reserve has an empty current role but still gets its
// proficiencies from `role`, and `TeamStrength` leaves it out for that empty role. `spread` must
// not be negative, as it forms the range of the attribute draw.
model::Ptr<model::Player> TeamMaker::MakePlayer(int32_t playerId, const std::string& role, bool fielded, int mean,
                                                int spread) {
  static const char* kAttributes[] = {"PERCEPTION", "POSITIONING", "PRECISION",  "SURVIVAL", "AGGRESSION",
                                      "DISCIPLINE", "KNOWLEDGE",   "LEADERSHIP", "TIMING",   "CREATIVITY"};
  auto p = std::make_shared<model::Player>();
  p->playerId = playerId;
  p->name = FreshName();
  p->nationalityId = data_.words.nationalities.empty() ? std::string("DE") : Pick(data_.words.nationalities);
  p->currentRole = fielded ? role : std::string("");
  p->profilePicture = MakePortrait();
  p->condition = 100;
  p->rarity = proto::RARITY_ROOKIE;
  p->seen = true;
  p->attributes = NewArray<model::PlayerAttribute>();
  for (const char* a : kAttributes) {
    auto attr = std::make_shared<model::PlayerAttribute>();
    attr->type = std::string(a);
    // A mean of 40 and a spread of 10 give 30 to 50; a mean of 95 could reach 105 and is held at
    // 100.
    attr->currentValue = std::clamp(mean + Uniform(-spread, spread), 1, 100);
    p->attributes->push_back(attr);
  }
  const ChampionEntry& champion = ChampionFor(role);
  p->proficiencies = NewArray<model::PlayerProficiency>();
  p->proficiencies->push_back(model::PlayerProficiency::Make(model::PlayerProficiencyType::ROLE, role));
  p->proficiencies->push_back(
      model::PlayerProficiency::Make(model::PlayerProficiencyType::CLASS, champion.championClass));
  p->proficiencies->push_back(
      model::PlayerProficiency::Make(model::PlayerProficiencyType::CHAMPION, std::to_string(champion.id)));
  p->history = NewArray<model::TeamHistory>();
  // Comes after the attributes, so that the level reflects them. A spread of 10 puts the potential
  // 20 above the level.
  p->powerPotential = p->GetPowerLevel(nullptr, true) + 2 * spread;
  return p;
}

// Needs `players`, each player's attributes and `statMods` to exist already.
void TeamMaker::Equip(model::Team& team, int gear) {
  if (gear <= 0) return;
  // The stat ids of every role's attributes, in the order the gear lists them; looked up by name once.
  static const std::vector<proto::stats::StatId> kStats = [] {
    std::vector<proto::stats::StatId> stats;
    // Relies on CREATIVITY being the last attribute type. A stat name that does not parse is left
    // out of the list.
    for (const char* role : {"TOP", "JUNGLER", "MID", "BOTTOM", "SUPPORT"})
      for (int type = 0; type <= static_cast<int>(model::PlayerAttributeType::CREATIVITY); ++type)
        if (auto stat = proto::ParseTextName<proto::stats::StatId>(model::StatModMapUtils::GetPlayerAttributeStatMod(
                rules::RoleFromGameText(role), static_cast<model::PlayerAttributeType>(type))))
          stats.push_back(*stat);
    return stats;
  }();
  for (proto::stats::StatId stat : kStats) {
    auto mod = std::make_shared<model::StatMod>();
    mod->id = stat;
    mod->factor = 1;
    mod->flat = static_cast<float>(gear);
    team.statMods->push_back(mod);
  }
  // The gear lends what the players' own attributes give up, so that a team is as strong as its spec says.
  for (auto& p : *team.players)
    for (auto& a : *p->attributes) a->currentValue = std::max(1, a->currentValue - gear);
}

void TeamMaker::SetPower(model::Team& team, int64_t power) {
  const auto fielded = team.ActivePlayers();
  size_t attributes = 0;
  for (auto& p : fielded) attributes = std::max(attributes, p->attributes ? p->attributes->size() : 0);
  // Levels before any point moves, needed at the end to shift each potential by the same amount:
  // 400 with potential 420, lowered to 380, ends with potential 400.
  std::vector<int32_t> levels;
  for (auto& p : fielded) levels.push_back(p->GetPowerLevel(nullptr, true));
  // Each pass moves as many points as the power lacks (a point of an attribute is a point of power); a pass that
  // brings the power no nearer ends the search.
  for (int64_t gap = power - team.TeamPower(), last = std::abs(gap) + 1; gap != 0 && std::abs(gap) < last;
       last = std::abs(gap), gap = power - team.TeamPower()) {
    const int step = gap > 0 ? 1 : -1;
    int64_t moved = 0;
    // One attribute is visited across all players before the next, which spreads the points
    // evenly. An attribute moves at most one point per pass, so five players with ten attributes
    // close a gap of 120 in passes of 50, 50 and 20, if none is at its limit.
    for (size_t a = 0; a < attributes; ++a)
      for (auto& p : fielded) {
        if (moved == std::abs(gap) || !p->attributes || a >= p->attributes->size()) continue;
        auto& value = (*p->attributes)[a]->currentValue;
        if (value + step < 1 || value + step > 100) continue;
        value += step;
        ++moved;
      }
  }
  // A player's potential stays as far above its power level as it was made.
  for (size_t i = 0; i < fielded.size(); ++i)
    fielded[i]->powerPotential += fielded[i]->GetPowerLevel(nullptr, true) - levels[i];
}

namespace {
// One counter per thread, so it needs no lock.
thread_local uint64_t tTeamsMade = 0;
}  // namespace

uint64_t TeamMaker::MadeOnThisThread() { return tTeamsMade; }

model::Ptr<model::Team> TeamMaker::Make(const TeamSpec& spec) {
  ++tTeamsMade;
  auto t = std::make_shared<model::Team>();
  t->teamId = spec.teamId;
  if (!spec.botId.empty()) t->botId = spec.botId;
  // A generated name no other team of this maker has (nor one it avoids), while draws find one, else the last
  // draw with a number. Generated names are shorter than the editor allows, so that the cards and rows a new coach
  // meets show them whole on a small phone. The names draw from a source of their own, seeded from the two draws a name
  // has always taken, so that every later draw of the team stays as it was.
  const TeamNameGenerator names(data_.words.teamNames);
  // However many names are tried below, the team's own source advances by exactly two steps: this
  // draw and the discarded one.
  std::mt19937_64 nameRng(rng_());
  rng_.discard(1);
  GeneratedTeamName name = names.Generate(nameRng, kGeneratedNameLength);
  for (int i = 0; i < 16 && takenTeamNames_.count(name.name); ++i) name = names.Generate(nameRng, kGeneratedNameLength);
  if (takenTeamNames_.count(name.name)) {
    const std::string drawn = name.name;
    // The number is added after the length check, so such a name can exceed
    // `kGeneratedNameLength`. The tag remains that of the drawn name.
    for (int n = 2; takenTeamNames_.count(name.name); ++n) name.name = drawn + " " + std::to_string(n);
  }
  takenTeamNames_.insert(name.name);
  t->name = name.name;
  t->tag = name.tag;
  t->nationalityId = data_.words.nationalities.empty() ? std::string("DE") : Pick(data_.words.nationalities);
  // A coach no other team of this maker has while the list holds one: the drawn one, else the next free one in
  // the list, so that the draws after it stay as they were.
  const auto& coaches = data_.words.coachNames;
  if (coaches.empty()) {
    t->coachName = std::string("Coach");
  } else {
    const size_t drawn = static_cast<size_t>(&Pick(coaches) - coaches.data());
    const std::string* free =
        FirstFreeName(coaches, drawn, [&](const std::string& n) { return takenCoachNames_.count(n) > 0; });
    // Unlike players, coaches get no number: once all are taken, the drawn name is used again.
    t->coachName = free ? *free : coaches[drawn];
    takenCoachNames_.insert(*t->coachName);
  }
  t->branding = MakeBranding();
  t->players = NewArray<model::Player>();
  // Ids run on without a gap: starting at 1, the fielded players get 1 to 5 and two reserves 6 and
  // 7.
  int32_t id = spec.firstPlayerId;
  for (auto& role : kRoles) t->players->push_back(MakePlayer(id++, role, true, spec.attributeMean, spec.spread));
  for (int i = 0; i < spec.reserves; ++i)
    t->players->push_back(MakePlayer(id++, Pick(kRoles), false, spec.attributeMean - 3, spec.spread));
  // The same three tactics go into the known ones and the set-up, so the set-up never names a
  // tactic the team does not know.
  int early = data_.earlyTactics.front(), mid = data_.midTactics.front(), late = data_.lateTactics.front();
  t->knownBaseTactics = NewArray<model::TacticTrainingLevel>();
  for (int tactic : {early, mid, late}) {
    auto level = std::make_shared<model::TacticTrainingLevel>();
    level->tacticId = tactic;
    level->trainingLevel = 1;
    t->knownBaseTactics->push_back(level);
  }
  t->activeMatchSetup = std::make_shared<model::TeamMatchSetup>();
  t->activeMatchSetup->tacticSetup = std::make_shared<model::TacticSetup>();
  t->activeMatchSetup->tacticSetup->tacticPhaseSetups = NewArray<model::TacticPhaseSetup>();
  auto& phases = *t->activeMatchSetup->tacticSetup->tacticPhaseSetups;
  phases = {PhaseSetup(early, "EARLY1"), PhaseSetup(mid, "MID1"), PhaseSetup(late, "LATE1")};
  t->activeMatchSetup->pickAndBanSetup = std::make_shared<model::BanSetup>();
  t->pickPresetId = data_.pickPresets.front();
  t->fame = std::make_shared<model::Fame>();
  t->fame->level = 1;
  t->fame->nextLevelAt = 100;
  t->tacticMaxLevel = 5;
  t->primaryLeagueLevel = 1;
  t->statMods = NewArray<model::StatMod>();
  // Integer division: a mean of 40 gives gear 5, and a mean below 8 gives 0, which `Equip`
  // ignores. It has to precede `SetPower`, because lowering attributes afterwards would undo the
  // exact power.
  if (!spec.botId.empty()) Equip(*t, spec.attributeMean / 8);
  if (spec.power > 0) SetPower(*t, spec.power);
  return t;
}

// Reserves are skipped, and a negative condition counts as 0.
int TeamStrength(const model::Team& team) {
  if (!team.players) return 0;
  int64_t sum = 0, count = 0;
  for (auto& p : *team.players) {
    if (!p || !p->currentRole || p->currentRole->empty() || !p->attributes) continue;
    for (auto& a : *p->attributes) {
      // Rounds down for each attribute: 45 at condition 90 adds 40, not 40.5.
      sum += int64_t{a->currentValue} * std::max(p->condition, 0) / 100;
      ++count;
    }
  }
  return count == 0 ? 0 : static_cast<int>(sum / count);
}

}  // namespace tolva::server
