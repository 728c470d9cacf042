/*
 * Defines the shared instances and lookup tables behind the string vocabularies, plus the
 * conversions some of them offer. A wire string goes through FromString to a table, which yields
 * the instance's address; the way back is the instance's own name. Tables are function-local
 * statics, and the order in which keys are added is the order All() returns. Names and keys are
 * views, so their characters must last as long as the instances and tables.
 */
#include "model/string_enums.h"

#include "engine/services/format.h"

namespace tolva::model {

// The macro spells each wire string from the member's name, so renaming a member changes the JSON
// that is read and written.
TOLVA_STRING_ENUM_VALUES(AuthType, GUEST, FACEBOOK, GOOGLE);

TOLVA_STRING_ENUM_VALUES(BrandingType, EMBLEM, COLOR_AB, JERSEY_COLOR, JERSEY_PATTERN);

TOLVA_STRING_ENUM_VALUES(CharacterPerk, SHY, ALPHA, WILD);

TOLVA_STRING_ENUM_VALUES(EffectType, ATTRIBUTE, ROLE, CLASS, CHAMPION, CONDITION, GAIN_TACTIC, BOOST_TACTIC, MORALE,
                         TEAMPLAY, CURRENCY, CREATE_TRAINING, TUTORIAL_PROMOTION, TICKET, RANDOM_GEAR,
                         RANDOM_PLAYER_VANITY, RANDOM_SHOWCASE_ITEM, SHOWCASE_ITEM, VANITY_ITEM, COLORS, EMBLEMS,
                         JERSEY_BASE, JERSEY_PATTERN);

TOLVA_STRING_ENUM_VALUES(FocusType, TOP, MID, BOT, SUP, JNG, OBJ);

TOLVA_STRING_ENUM_VALUES(ForceVictoryType, NONE, END_SPLIT, END_MINION, END_SNEAK);

// These wire strings differ from the member names, so the instances are written out by hand:
// "PROMOTE" finds PROMOTED, while "PROMOTED" throws InvalidCast.
constexpr LeaguePromotionType LeaguePromotionType::PROMOTED{"PROMOTE"};
constexpr LeaguePromotionType LeaguePromotionType::DEMOTED{"DEMOTE"};
constexpr LeaguePromotionType LeaguePromotionType::NOMOTED{"NOMOTE"};
const StringEnumTable& LeaguePromotionType::Table() {
  static const StringEnumTable table = [] {
    StringEnumTable t;
    for (const LeaguePromotionType* v : {&PROMOTED, &DEMOTED, &NOMOTED}) t.Add(v->Name(), v);
    return t;
  }();
  return table;
}

TOLVA_STRING_ENUM_VALUES(LoggingContextType, NONE, MISC, PLAYER_SALARY, DAILY_ACTIVITY, LEAGUE_MATCHES, SCRIM_MATCHES,
                         TRANSFERS, HIRES, UPGRADES, INVESTMENT);

TOLVA_STRING_ENUM_VALUES(MatchOutcome, WIN, LOSS);

// OrderIndex and FromOrderIndex keep phase lists of their own, which have to follow a change here.
TOLVA_STRING_ENUM_VALUES(MatchPhase, EARLY1, EARLY2, MID1, MID2, LATE1, LATE2, LATE3);

TOLVA_STRING_ENUM_VALUES(MatchState, SCHEDULED, CALCULATING, CALCULATED, RANKED);

TOLVA_STRING_ENUM_VALUES(MatchType, SEASON_GROUP, SEASON_PLAYOFF, SCRIM, DEBUG, SHOW, TUTORIAL, TOURNAMENT,
                         LIVEOPS_TOURNAMENT, LIVEOPS_PVP);

TOLVA_STRING_ENUM_VALUES(OfferGenerationType, PLAYER, STAFF);

TOLVA_STRING_ENUM_VALUES(OfferType, TALENT, AGENT, STAFF);

TOLVA_STRING_ENUM_VALUES(PlayerMood, HAPPY, SAD);

TOLVA_STRING_ENUM_VALUES(PlayerProficiencyType, CLASS, ROLE, CHAMPION);

TOLVA_STRING_ENUM_VALUES(PlayerState, OK, TRAINING, SICK, MATCH, HOLIDAY);

TOLVA_STRING_ENUM_VALUES(ProgressType, TOP_L, MID_L, BOT_L, CORE, OBJ, JNG_T, JNG_B, FLW, NONE);

TOLVA_STRING_ENUM_VALUES(RoomType, OFFICE, TRAINING);

TOLVA_STRING_ENUM_VALUES(StaffRole, ACCOUNTANT, BUSINESS, STREAMER, STRATEGIC, PERSONAL, POSITION);

TOLVA_STRING_ENUM_VALUES(StrategicPerkType, LANING, TEAM_FIGHT, PUSH, DEFENCE, GANK, OBJECTIVE, FARMING, HARASS,
                         SUPPORT, ESCAPE, BURST, INITIATE, DISENGAGE, FLANK);

TOLVA_STRING_ENUM_VALUES(TaskRedirectionType, NONE, CORPORATE, GAMING_HOUSE, SCRIM, TRAINING, TRANSFER_MARKET);

TOLVA_STRING_ENUM_VALUES(TaskSlot, DAILY_M, DAILY_A, DAILY_B, DAILY_C, WEEKLY_M, WEEKLY_A, WEEKLY_B, WEEKLY_C);

TOLVA_STRING_ENUM_VALUES(TournamentType, NONE, SEASON_WINNERS, SEASON_LOSERS);

TOLVA_STRING_ENUM_VALUES(TowerType, FRONT, MID, BASE, CENTER1, CENTER2, CORE);

TOLVA_STRING_ENUM_VALUES(TrainingBoostType, NONE, EFFECT, COST);

TOLVA_STRING_ENUM_VALUES(TrainingSessionType, MECHANICS, PERSONALITY, RECREATION, TACTICS);
// TableOf calls this after adding the four members, so the aliases follow them in All(). Reading
// is many-to-one: "RAMP" gives TACTICS, which writes back as "TACTICS".
void TrainingSessionType::AddOtherNames(StringEnumTable& t) {
  for (auto* k : {"RAMP", "DEFENCE", "PUSH", "GANK", "DISTURB"}) t.Add(k, &TACTICS);
  for (auto* k : {"PERCEPTION", "PRECISION", "POSITIONING", "ACCURACY", "SURVIVAL", "TIMING", "CREATIVITY"})
    t.Add(k, &MECHANICS);
  for (auto* k : {"AGGRESSION", "COMMUNICATION", "KNOWLEDGE", "DISCIPLINE", "LEADERSHIP"}) t.Add(k, &PERSONALITY);
}

TOLVA_STRING_ENUM_VALUES(UnlockConditionType, ALWAYS, STAFF, LIMITED);

TOLVA_STRING_ENUM_VALUES(UnlockState, FREE, OWN_FANS, BUY_HC, LIVE_OPS);

TOLVA_STRING_ENUM_VALUES(VideoType, TRAINING_BOOST, RECREATION_COST, MATCH_REWARD, HC_GAIN, TRANSFER_REROLL);
// The reroll's wire string has no underscore.
constexpr VideoType VideoType::SCRIM_REROLL{"SCRIMREROLL"};
// Without this entry FromString would throw for "SCRIMREROLL". It is added after the macro's five
// names, so All() lists it last.
void VideoType::AddOtherNames(StringEnumTable& t) { t.Add(SCRIM_REROLL.Name(), &SCRIM_REROLL); }

constexpr TournamentTicketType TournamentTicketType::BASIC{"BASIC_TICKET"};
TOLVA_STRING_ENUM_INSTANCES(TournamentTicketType, OTHER);
const StringEnumTable& TournamentTicketType::Table() {
  static const StringEnumTable table = [] {
    StringEnumTable t;
    t.Add(BASIC.Name(), &BASIC);
    return t;
  }();
  return table;
}
const TournamentTicketType* TournamentTicketType::FromString(const Str& text) {
  if (!text || text->empty()) return nullptr;
  const void* v = Table().Find(*text);
  // Text outside the table falls back to OTHER and the original string is lost: "GOLD_TICKET"
  // becomes OTHER and writes back as "OTHER".
  return v ? static_cast<const TournamentTicketType*>(v) : &OTHER;
}

TOLVA_STRING_ENUM_INSTANCES(RoleStanceType, UNDEFINED);
namespace {
// Interned stances and their names; both live for the run.
StringEnumTable& StanceTable() {
  static StringEnumTable table;
  return table;
}
}  // namespace
// This table grows as FromString meets new stances, so All() lists those seen so far in order of
// arrival.
const StringEnumTable& RoleStanceType::Table() { return StanceTable(); }
const RoleStanceType* RoleStanceType::FromString(const Str& text) {
  if (!text || text->empty()) return nullptr;
  if (const void* v = StanceTable().Find(*text)) return static_cast<const RoleStanceType*>(v);
  // Unique pointers keep each string and instance at a fixed address when the vectors grow; the
  // table and the pointers already handed out rely on that.
  static std::vector<std::unique_ptr<std::string>> names;
  static std::vector<std::unique_ptr<RoleStanceType>> values;
  // The name is stored first, since both the instance and the table key are views into this copy,
  // not into the caller's text.
  names.push_back(std::make_unique<std::string>(*text));
  values.push_back(std::make_unique<RoleStanceType>(*names.back()));
  StanceTable().Add(*names.back(), values.back().get());
  return values.back().get();
}

// ---- the table -----------------------------------------------------------------------------------------------------

void StringEnumTable::Add(std::string_view key, const void* value) {
  // The first entry for a key wins: a repeated key changes neither the map nor the order. The view
  // is stored without copying its characters.
  if (map_.emplace(key, value).second) order_.push_back(key);
}
const void* StringEnumTable::Find(std::string_view key) const {
  auto it = map_.find(key);
  return it == map_.end() ? nullptr : it->second;
}
std::vector<std::string> StringEnumTable::Keys() const { return {order_.begin(), order_.end()}; }

// ---- extras --------------------------------------------------------------------------------------------------------

BrandingTypeId BrandingType::ToId(const BrandingType* type) {
  if (type == &COLOR_AB) return BrandingTypeId::ColorAB;
  if (type == &EMBLEM) return BrandingTypeId::Emblem;
  if (type == &JERSEY_COLOR) return BrandingTypeId::JerseyBaseColor;
  if (type == &JERSEY_PATTERN) return BrandingTypeId::JerseyPattern;
  return BrandingTypeId::None;
}
std::string BrandingType::ToCamelCase() const { return text::UpperFirst(text::AsciiLower(Name())); }

int MatchPhase::OrderIndex() const {
  static const std::string_view order[] = {"EARLY1", "EARLY2", "MID1", "MID2", "LATE1", "LATE2", "LATE3"};
  // The bound of 7 ends the scan, so a name missing from the list returns 7.
  int i = 0;
  while (i < 7 && order[i] != Name()) ++i;
  return i;
}
const MatchPhase* MatchPhase::FromOrderIndex(int index) {
  static const MatchPhase* const later[] = {&EARLY2, &MID1, &MID2, &LATE1, &LATE2, &LATE3};
  // The array leaves out EARLY1, hence the shift by one: 3 picks later[2], which is MID2, the
  // inverse of OrderIndex. Zero, negatives and 7 all give EARLY1.
  return index >= 1 && index <= 6 ? later[index - 1] : &EARLY1;
}
proto::MetaPhase MatchPhase::ToMetaPhase(const MatchPhase* phase) {
  if (phase == &EARLY1 || phase == &EARLY2) return proto::META_PHASE_EARLY;
  if (phase == &MID1 || phase == &MID2) return proto::META_PHASE_MID;
  if (phase == &LATE1 || phase == &LATE2) return proto::META_PHASE_LATE;
  return proto::META_PHASE_UNSPECIFIED;  // LATE3 is a phase the protocol does not have
}

proto::match::MatchType MatchType::ToProto() const {
  namespace pm = proto::match;
  static const std::pair<std::string_view, pm::MatchType> numbers[] = {
      {"SEASON_GROUP", pm::MATCH_TYPE_SEASON_GROUP},
      {"SEASON_PLAYOFF", pm::MATCH_TYPE_SEASON_PLAYOFF},
      {"SCRIM", pm::MATCH_TYPE_SCRIM},
      {"TOURNAMENT", pm::MATCH_TYPE_TOURNAMENT},
      {"LIVEOPS_TOURNAMENT", pm::MATCH_TYPE_LIVEOPS_TOURNAMENT},
      {"LIVEOPS_PVP", pm::MATCH_TYPE_LIVEOPS_PVP}};
  // A name without a row falls through to unspecified, so a new match type needs a row above to
  // reach the protocol.
  for (auto& [name, number] : numbers)
    if (name == Name()) return number;
  return pm::MATCH_TYPE_UNSPECIFIED;
}

// "WEEKLY_A" has its underscore at position 6, so the first six characters come back. Without an
// underscore, find gives npos and substr returns the whole name.
std::string TaskSlot::GetTaskSection() const { return std::string(Name().substr(0, Name().find('_'))); }
bool TaskSlot::IsDaily() const { return Name().starts_with("DAILY"); }
bool TaskSlot::IsWeekly() const { return Name().starts_with("WEEKLY"); }

bool TrainingSessionType::IsSoloTraining() const {
  if (this == &MECHANICS || this == &PERSONALITY) return true;
  if (this == &RECREATION || this == &TACTICS) return false;
  // Reached by an instance that is none of the four members; a fifth member would need a place in
  // one of the tests above.
  throw std::logic_error("Unknown training type " + ToString());
}

}  // namespace tolva::model
