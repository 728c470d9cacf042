/*
 * Reads the CSV rule tables into typed records, mostly kept in ordered maps. Each public reader
 * calls ReadTable with a Layout for the rows around the header and a function for one data row,
 * which builds a record and stores it. Columns are addressed by paths with one part per header
 * row, so "//ID" in the plays table, which has three header rows, has two empty upper parts. Play
 * columns are written from the view of the playing side and its opponent; the readers turn them
 * into Blue and Red by the record's side.
 */
#include "rules/records.h"

#include "rules/constants.h"

namespace tolva::rules {

namespace {

using proto::matchcalc::LOCATION_REFERENCE_MID_L;

// An empty part keeps its slash, so the number of parts stays equal to the number of header rows:
// "", "START A" and a role name give "/START A/" followed by that name.
std::string Path(std::string_view a, std::string_view b) { return std::string(a) + "/" + std::string(b); }
std::string Path(std::string_view a, std::string_view b, std::string_view c) { return Path(Path(a, b), c); }

// ---- champions -------------------------------------------------------------------------------------------------

Champion ReadChampion(CsvParser& csv) {
  Champion c;
  for (auto [role, roleName] : Constants::RoleName) {
    OrderedMap<MetaPhase, std::string> phases;
    for (auto [phase, phaseName] : Constants::MetaPhaseName)
      phases.Insert(phase, csv.RequiredText(Path(roleName, phaseName)));
    c.standardPlays.Insert(role, std::move(phases));
  }
  c.id = csv.RequiredEnum<ChampionId>("CHAMPION/ID");
  c.name = csv.OptionalText("CHAMPION/Name");
  c.championClass = csv.RequiredEnum<ChampionClass>("CHAMPION/Class");
  c.aspect = csv.RequiredEnum<Aspect>("CHAMPION/Aspect");
  c.powerSpike = csv.RequiredEnum<MetaPhase>("CHAMPION/Power Spike");
  c.compositionTag = csv.RequiredEnum<TeamComposition>("CHAMPION/Composition Tag");
  c.preferredRoles = {csv.RequiredEnum<Role>("ROLE/Prio1"), csv.RequiredEnum<Role>("ROLE/Prio2")};
  c.powerPlay = csv.RequiredText("POWER PLAY/Power Play");
  c.baseHp = csv.RequiredInt("START/HP");
  c.baseDamage = csv.RequiredInt("START/DMG");
  c.numTargets = csv.RequiredInt("ATTACK/Targets");
  c.hitChance = csv.RequiredFloat("ATTACK/Hit Chance");
  c.playerDamageFactor = csv.RequiredFloat("ATTACK/Player Dmg");
  c.scalingBase = csv.RequiredFloat("SCALING/Start");
  c.scalingMid = csv.RequiredFloat("SCALING/Mid Bonus");
  c.scalingPerStep = csv.RequiredFloat("SCALING/Per Step");
  return c;
}

TacticConfig ReadTactic(CsvParser& csv) {
  TacticConfig t;
  t.id = csv.RequiredInt("TACTIC/ID");
  t.name = csv.RequiredEnum<TacticId>("TACTIC/Name");
  t.metaPhase = csv.RequiredEnum<MetaPhase>("PHASE/PHASE");
  t.boostAspect = csv.RequiredEnum<Aspect>("BOOST/ASPECT");
  for (auto [side, sideName] : Constants::SideName)
    for (auto [role, roleName] : Constants::RoleName) {
      // Side and role share one header cell here, joined by an underscore, whereas the champion
      // columns have the role as a path part of its own.
      std::string path = "START POSITION/" + std::string(sideName) + "_" + roleName;
      t.startPosition.Insert(SideAndRole{side, role}.Entity(), csv.RequiredEnum<Location>(path));
    }
  return t;
}

// ---- plays -----------------------------------------------------------------------------------------------------

/// Reads the playing side's columns under `attack` and the opponent's under `defend`, role by role. The sides
/// are listed BLUE then RED, or the playing side first.
template <class Read>
auto ReadSidesRoles(Side playing, Side opponent, std::string_view top, std::string_view attack, std::string_view defend,
                    Read read, bool playingFirst = false) {
  using V = decltype(read(std::string()));
  OrderedMap<Side, OrderedMap<Role, V>> sides;
  // Both keys go in first with empty maps to fix their order, which relies on the inserts at the
  // end replacing a value without moving its key. For playing side Red the result lists Blue, Red,
  // or with `playingFirst` Red, Blue.
  if (!playingFirst)
    for (Side side : Constants::Sides) sides.Insert(side, {});
  OrderedMap<Role, V> own, other;
  for (auto [role, roleName] : Constants::RoleName) {
    own.Insert(role, read(Path(top, attack, roleName)));
    other.Insert(role, read(Path(top, defend, roleName)));
  }
  sides.Insert(playing, std::move(own));
  sides.Insert(opponent, std::move(other));
  return sides;
}

template <class Read>
auto PerOutcomeOf(std::string_view column, Read read) {
  PerOutcome<decltype(read(std::string()))> map;
  // The middle header part is empty for these columns, so the path is the outcome's name, two
  // slashes and the column.
  for (auto [outcome, name] : Constants::DiceRollOutcomeNames) map.Insert(outcome, read(Path(name, "", column)));
  return map;
}

/// The active target: "Dragon" or "Hydra" exactly, or a role of the playing side.
EntityId MonsterOrRoleOrNone(const Cell& cell, Side side) {
  if (IsBlank(cell.text)) return proto::matchcalc::ENTITY_ID_UNSPECIFIED;
  if (cell.text == "Dragon") return proto::matchcalc::ENTITY_ID_DRAGON;
  if (cell.text == "Hydra") return proto::matchcalc::ENTITY_ID_HYDRA;
  // The monster names above are compared exactly, but a role follows the converter's rules: letter
  // case and underscores do not matter, and a decimal integer is taken as the role's number.
  if (Role role; EnumConverter<Role>::TryConvert(cell.text, role)) return SideAndRole{side, role}.Entity();
  cell.Invalid(": Expected Monster or Role but got '" + std::string(cell.text) + "'");
  return proto::matchcalc::ENTITY_ID_UNSPECIFIED;
}

void ReadPlayHead(CsvParser& csv, PlayData& p) {
  p.id = csv.RequiredText("//ID");
  p.metaPhase = csv.RequiredEnum<MetaPhase>("//PHASES");
  p.mutation = csv.OptionalEnum<PlayMutation>("//MUTATION");
  p.name = csv.OptionalEnum<PlayName>("//NAME");
  p.initiative = csv.Optional(IntOrZero, "//INI");
  p.subInitiative = csv.Optional(IntOrZero, "//SUB INI");
  // Columns marked A belong to the playing side and those marked D to its opponent, so `p.side`
  // must be set before this function runs.
  Side a = p.side, d = p.OpponentSide();
  auto position = [&](const std::string& path) { return csv.OptionalEnum(path, LOCATION_REFERENCE_MID_L); };
  p.startPositionRefs = ReadSidesRoles(a, d, "", "START A", "START D", position);
  p.endPositionRefs = ReadSidesRoles(a, d, "", "END A", "END D", position);
  p.isDiceRollParticipant = ReadSidesRoles(a, d, "", "CHECK A", "CHECK D",
                                           [&](const std::string& c) { return csv.Optional(BoolOrFalse, c); });
  p.playmakerRole = csv.OptionalEnum<Role>("//PLAY MAKER");
  p.activeAllyRole = csv.OptionalEnum<Role>("//ACTIVE ALLY");
  p.requiredOutnumber = csv.Optional(IntOrNull, "//NR ADVANTAGE");
  p.activeTarget =
      csv.Optional([side = p.side](const Cell& c) { return MonsterOrRoleOrNone(c, side); }, "//ACTIVE TARGET");
  p.offenseGroup = csv.Optional(StringOrNull, "//OFFENSE GROUP");
  p.defenseGroup = csv.Optional(StringOrNull, "//DEFENSE GROUP");
  p.defenseAspect = csv.RequiredEnum<Aspect>("//DEFENSE ASPECT");
}

void ReadPlayOutcomes(CsvParser& csv, PlayData& p) {
  Side a = p.side, d = p.OpponentSide();
  // Binds a cell parser to the CSV reader, giving the function from column path to value that
  // PerOutcomeOf and ReadSidesRoles expect; the value type of their maps follows from the parser's
  // result.
  auto with = [&csv](auto parse) { return [&csv, parse](const std::string& c) { return csv.Optional(parse, c); }; };
  p.cameraLocation =
      PerOutcomeOf("CAMERA", [&](const std::string& c) { return csv.OptionalEnum(c, LOCATION_REFERENCE_MID_L); });
  for (auto [outcome, name] : Constants::DiceRollOutcomeNames)
    p.encounterType.Insert(outcome,
                           csv.OptionalEnum(Path(name, "ENCOUNTER", "TYPE"), proto::matchcalc::ENCOUNTER_TYPE_NONE));
  // The playing side is listed first here and in goldPerPlayer, while the position maps of
  // ReadPlayHead follow Constants::Sides.
  for (auto [outcome, name] : Constants::DiceRollOutcomeNames)
    p.joinDelays.Insert(outcome, ReadSidesRoles(a, d, name, "SELF DELAY", "ENEMY DELAY", with(IntOrNull), true));
  p.backdoor = PerOutcomeOf("BACKDOOR", with(BoolOrFalse));
  p.allowMonster = PerOutcomeOf("MONSTER", with(BoolOrFalse));
  p.offenseMinion = PerOutcomeOf("OFFENSE MINION", with(FloatOrNull));
  p.defenseMinion = PerOutcomeOf("DEFENSE MINION", with(FloatOrNull));
  p.selfSurprised = PerOutcomeOf("SELF SURPRISED", with(BoolOrFalse));
  p.opponentSurprised = PerOutcomeOf("ENEMY SURPRISED", with(BoolOrFalse));
  // A stay column is read only for the opponent. Both sides start at zero for each outcome, and
  // the opponent's entry is then replaced, so the playing side keeps its zeros. For a Red play,
  // Blue gets the "ENEMY STAY" values and Red has 0 throughout.
  PerOutcome<int> stays;
  for (DiceRollOutcome outcome : Constants::DiceRollOutcomes) stays.Insert(outcome, 0);
  p.stayRounds.Insert(proto::SIDE_BLUE, stays);
  p.stayRounds.Insert(proto::SIDE_RED, stays);
  p.stayRounds.Insert(d, PerOutcomeOf("ENEMY STAY", with(IntOrZero)));
  p.fullHeal = PerOutcomeOf("FULL HEAL", with(BoolOrFalse));
  p.hitAndRun = PerOutcomeOf("HIT AND RUN", with(BoolOrFalse));
  p.offenseFocus = PerOutcomeOf("OFFENSE FOCUS", with(StringOrNull));
  p.defenseFocus = PerOutcomeOf("DEFENSE FOCUS", with(StringOrNull));
  for (auto [outcome, name] : Constants::DiceRollOutcomeNames)
    p.goldPerPlayer.Insert(outcome, ReadSidesRoles(a, d, name, "GOLD A", "GOLD D", with(IntOrZero), true));
  p.levelupBonusRole = PerOutcomeOf("LEVEL+", [&](const std::string& c) { return csv.OptionalEnum<Role>(c); });
  p.levelupDelayRole = PerOutcomeOf("LEVEL DELAY", with(ListOfRoles));
  p.roamDelay = PerOutcomeOf("ROAM DELAY", with(RolesAtLocationOrNull));
  p.opponentRoamDelay = PerOutcomeOf("ENEMY ROAM DELAY", with(RolesAtLocationOrNull));
  p.setMutation = PerOutcomeOf("SET MUTATION", with(EnumOrDefault<PlayMutation>));
  p.teamInitiativeBonus = PerOutcomeOf("TEAM INI", with(IntOrZero));
}

PlayData ReadPlay(CsvParser& csv, Side side) {
  PlayData p;
  // This must come first: both readers below derive the opponent from it and decide by it which
  // side a column belongs to.
  p.side = side;
  ReadPlayHead(csv, p);
  ReadPlayOutcomes(csv, p);
  return p;
}

// ---- power plays -----------------------------------------------------------------------------------------------

PowerPlay ReadPowerPlay(CsvParser& csv) {
  PowerPlay p;
  p.id = csv.RequiredText("ID/");
  p.role = csv.RequiredEnum<Role>("ROLE/");
  p.selectionMode = csv.OptionalEnum<SelectionMode>("SELECTION MODE/");
  for (auto [tactic, name] : Constants::TacticIdNames)
    p.tacticPreference.Insert(tactic, csv.OptionalInt(Path("PREFERENCE", name)));
  // Variants count up to the first blank cell, at most five, and later cells are not read. A "-"
  // keeps its place without a variant: cells "a", "-", "b" and a blank give three entries, where
  // Variant(1) returns null and Variant(2) returns "b".
  int count = 0;
  while (count < 5 && !IsBlank(csv.RequiredText("VARIANT/" + std::to_string(count + 1)))) ++count;
  for (int n = 1; n <= count; ++n) {
    std::string id = csv.RequiredText("VARIANT/" + std::to_string(n));
    p.variants.push_back(id == "-" ? std::nullopt : std::optional(id));
  }
  // The table counts variants from 1, the record from 0. A cell of 3 becomes 2, and a 0 becomes
  // -1, which Variant answers with null.
  for (auto [lane, name] : Constants::LaneName)
    p.laneVariantMapping.Insert(lane, csv.OptionalInt(Path("PRIORITY LANE", name)) - 1);
  // Keys 0 to 4 are all filled, however many variants were found above.
  for (int n = 1; n <= 5; ++n)
    p.variantLaneMapping.Insert(n - 1, csv.OptionalEnum<Lane>("SELECTED LANE/" + std::to_string(n)));
  return p;
}

/// Reads the table's data rows with `row` after `layout` has placed the parser on them.
template <class Layout, class Row>
void ReadTable(std::string_view text, std::string_view name, ILogger* logger, Layout layout, Row row) {
  CsvParser csv(text, std::string(name), logger);
  layout(csv);
  csv.EndHeader();
  while (csv.NextRow()) row(csv);
}

// The counts are captured by value because the returned function runs after this call has ended.
// Layout(1, 2, 0) skips one row, reads two header rows and skips none after them.
auto Layout(int skipBefore, int headerRows, int skipAfter) {
  return [=](CsvParser& csv) {
    for (int i = 0; i < skipBefore; ++i) csv.SkipRow();
    for (int i = 0; i < headerRows; ++i) csv.ReadHeaderRow();
    for (int i = 0; i < skipAfter; ++i) csv.SkipRow();
  };
}

}  // namespace

std::string PlayKey::Text() const {
  return id + " " + proto::TextName(side) + " " + proto::TextName(metaPhase) + " " + proto::TextName(mutation);
}

Side PlayData::OpponentSide() const { return MatchEnumExtensions::Opponent(side); }

// Null stands for an index out of range and for a "-" cell alike. The pointer refers into
// `variants`, so it must not be used after the record is gone or the list has changed.
const std::string* PowerPlay::Variant(int index) const {
  if (index < 0 || index >= static_cast<int>(variants.size()) || !variants[index]) return nullptr;
  return &*variants[index];
}

OrderedMap<ChampionId, Champion> ReadChampions(std::string_view text, ILogger* logger) {
  OrderedMap<ChampionId, Champion> map;
  ReadTable(text, kChampionsTable, logger, Layout(1, 2, 0), [&](CsvParser& csv) {
    Champion c = ReadChampion(csv);
    map.Insert(c.id, std::move(c));
  });
  return map;
}

OrderedMap<int, TacticConfig> ReadTactics(std::string_view text, ILogger* logger) {
  OrderedMap<int, TacticConfig> map;
  ReadTable(text, kTacticsTable, logger, Layout(1, 2, 0), [&](CsvParser& csv) {
    TacticConfig t = ReadTactic(csv);
    map.Insert(t.id, std::move(t));
  });
  return map;
}

std::vector<int> ReadXpFromKills(std::string_view text, ILogger* logger) {
  std::vector<int> xp;
  ReadTable(text, kXpFromKillsTable, logger, Layout(0, 1, 0), [&](CsvParser& csv) {
    // The position in the result is the kill count, which holds only while the rows have no gaps.
    // Rows 0, 1, 3 fail at the third, where two values are stored and 2 is expected.
    if (csv.RequiredInt("Kills") != static_cast<int>(xp.size()))
      throw TableLoadError(csv.RowPlace(), "Expected Kills column to count from 0 upwards with no gaps");
    xp.push_back(csv.RequiredInt("XP"));
  });
  return xp;
}

OrderedMap<PlayKey, PlayData> ReadPlays(std::string_view text, ILogger* logger) {
  OrderedMap<PlayKey, PlayData> map;
  ReadTable(text, kPlaysTable, logger, Layout(1, 3, 0), [&](CsvParser& csv) {
    std::string team = csv.RequiredText("//TEAM");
    // A row marked ALL gives two records, one per side, by reading the same cells twice with the
    // playing side and the opponent exchanged. The comparison is exact, and a text that is neither
    // ALL nor a side name adds no record.
    for (auto [side, name] : Constants::SideName) {
      if (team != "ALL" && team != name) continue;
      PlayData p = ReadPlay(csv, side);
      map.Insert(p.Key(), std::move(p));
    }
  });
  return map;
}

OrderedMap<PowerPlayKey, PowerPlay> ReadPowerPlays(std::string_view text, ILogger* logger) {
  OrderedMap<PowerPlayKey, PowerPlay> map;
  ReadTable(text, kPowerPlaysTable, logger, Layout(1, 2, 0), [&](CsvParser& csv) {
    PowerPlay p = ReadPowerPlay(csv);
    map.Insert(p.Key(), std::move(p));
  });
  return map;
}

OrderedMap<StandardPlayVariant::Index, std::string> StandardPlayVariant::ParseFromCsv(std::string_view text,
                                                                                      ILogger* logger) {
  OrderedMap<Index, std::string> map;
  ReadTable(text, kStandardPlaysTable, logger, Layout(1, 1, 1), [&](CsvParser& csv) {
    std::string id = csv.RequiredText("ID");
    Role role = csv.RequiredEnum<Role>("ROLE");
    MetaPhase phase = csv.RequiredEnum<MetaPhase>("PHASE");
    // Each row gives two entries that differ only in the last part of the key: false for the TOP
    // text and true for the WEAK text. An absent WEAK text is stored as an empty string, so the
    // key exists either way.
    map.Insert({id, role, phase, false}, csv.RequiredText("TOP"));
    map.Insert({id, role, phase, true}, csv.OptionalText("WEAK").value_or(""));
  });
  return map;
}

}  // namespace tolva::rules
