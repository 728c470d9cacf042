#include "model/string_enums.h"

#include "engine/services/format.h"

namespace tolva::model {

constexpr AuthType AuthType::GUEST{"GUEST"};
constexpr AuthType AuthType::FACEBOOK{"FACEBOOK"};
constexpr AuthType AuthType::GOOGLE{"GOOGLE"};
const StringEnumTable& AuthType::Table() {
  static const StringEnumTable table = [] {
    StringEnumTable t;
    for (const AuthType* v : {&GUEST, &FACEBOOK, &GOOGLE}) t.Add(v->Name(), v);
    return t;
  }();
  return table;
}

constexpr BrandingType BrandingType::EMBLEM{"EMBLEM"};
constexpr BrandingType BrandingType::COLOR_AB{"COLOR_AB"};
constexpr BrandingType BrandingType::JERSEY_COLOR{"JERSEY_COLOR"};
constexpr BrandingType BrandingType::JERSEY_PATTERN{"JERSEY_PATTERN"};
const StringEnumTable& BrandingType::Table() {
  static const StringEnumTable table = [] {
    StringEnumTable t;
    for (const BrandingType* v : {&EMBLEM, &COLOR_AB, &JERSEY_COLOR, &JERSEY_PATTERN}) t.Add(v->Name(), v);
    return t;
  }();
  return table;
}

constexpr CharacterPerk CharacterPerk::SHY{"SHY"};
constexpr CharacterPerk CharacterPerk::ALPHA{"ALPHA"};
constexpr CharacterPerk CharacterPerk::WILD{"WILD"};
const StringEnumTable& CharacterPerk::Table() {
  static const StringEnumTable table = [] {
    StringEnumTable t;
    for (const CharacterPerk* v : {&SHY, &ALPHA, &WILD}) t.Add(v->Name(), v);
    return t;
  }();
  return table;
}

constexpr EffectType EffectType::ATTRIBUTE{"ATTRIBUTE"};
constexpr EffectType EffectType::ROLE{"ROLE"};
constexpr EffectType EffectType::CLASS{"CLASS"};
constexpr EffectType EffectType::CHAMPION{"CHAMPION"};
constexpr EffectType EffectType::CONDITION{"CONDITION"};
constexpr EffectType EffectType::GAIN_TACTIC{"GAIN_TACTIC"};
constexpr EffectType EffectType::BOOST_TACTIC{"BOOST_TACTIC"};
constexpr EffectType EffectType::MORALE{"MORALE"};
constexpr EffectType EffectType::TEAMPLAY{"TEAMPLAY"};
constexpr EffectType EffectType::CURRENCY{"CURRENCY"};
constexpr EffectType EffectType::CREATE_TRAINING{"CREATE_TRAINING"};
constexpr EffectType EffectType::TUTORIAL_PROMOTION{"TUTORIAL_PROMOTION"};
constexpr EffectType EffectType::TICKET{"TICKET"};
constexpr EffectType EffectType::RANDOM_GEAR{"RANDOM_GEAR"};
constexpr EffectType EffectType::RANDOM_PLAYER_VANITY{"RANDOM_PLAYER_VANITY"};
constexpr EffectType EffectType::RANDOM_SHOWCASE_ITEM{"RANDOM_SHOWCASE_ITEM"};
constexpr EffectType EffectType::SHOWCASE_ITEM{"SHOWCASE_ITEM"};
constexpr EffectType EffectType::VANITY_ITEM{"VANITY_ITEM"};
constexpr EffectType EffectType::COLORS{"COLORS"};
constexpr EffectType EffectType::EMBLEMS{"EMBLEMS"};
constexpr EffectType EffectType::JERSEY_BASE{"JERSEY_BASE"};
constexpr EffectType EffectType::JERSEY_PATTERN{"JERSEY_PATTERN"};
const StringEnumTable& EffectType::Table() {
  static const StringEnumTable table = [] {
    StringEnumTable t;
    for (const EffectType* v : {&ATTRIBUTE,
                                &ROLE,
                                &CLASS,
                                &CHAMPION,
                                &CONDITION,
                                &GAIN_TACTIC,
                                &BOOST_TACTIC,
                                &MORALE,
                                &TEAMPLAY,
                                &CURRENCY,
                                &CREATE_TRAINING,
                                &TUTORIAL_PROMOTION,
                                &TICKET,
                                &RANDOM_GEAR,
                                &RANDOM_PLAYER_VANITY,
                                &RANDOM_SHOWCASE_ITEM,
                                &SHOWCASE_ITEM,
                                &VANITY_ITEM,
                                &COLORS,
                                &EMBLEMS,
                                &JERSEY_BASE,
                                &JERSEY_PATTERN})
      t.Add(v->Name(), v);
    return t;
  }();
  return table;
}

constexpr FocusType FocusType::TOP{"TOP"};
constexpr FocusType FocusType::MID{"MID"};
constexpr FocusType FocusType::BOT{"BOT"};
constexpr FocusType FocusType::SUP{"SUP"};
constexpr FocusType FocusType::JNG{"JNG"};
constexpr FocusType FocusType::OBJ{"OBJ"};
const StringEnumTable& FocusType::Table() {
  static const StringEnumTable table = [] {
    StringEnumTable t;
    for (const FocusType* v : {&TOP, &MID, &BOT, &SUP, &JNG, &OBJ}) t.Add(v->Name(), v);
    return t;
  }();
  return table;
}

constexpr ForceVictoryType ForceVictoryType::NONE{"NONE"};
constexpr ForceVictoryType ForceVictoryType::END_SPLIT{"END_SPLIT"};
constexpr ForceVictoryType ForceVictoryType::END_MINION{"END_MINION"};
constexpr ForceVictoryType ForceVictoryType::END_SNEAK{"END_SNEAK"};
const StringEnumTable& ForceVictoryType::Table() {
  static const StringEnumTable table = [] {
    StringEnumTable t;
    for (const ForceVictoryType* v : {&NONE, &END_SPLIT, &END_MINION, &END_SNEAK}) t.Add(v->Name(), v);
    return t;
  }();
  return table;
}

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

constexpr LoggingContextType LoggingContextType::NONE{"NONE"};
constexpr LoggingContextType LoggingContextType::MISC{"MISC"};
constexpr LoggingContextType LoggingContextType::PLAYER_SALARY{"PLAYER_SALARY"};
constexpr LoggingContextType LoggingContextType::DAILY_ACTIVITY{"DAILY_ACTIVITY"};
constexpr LoggingContextType LoggingContextType::LEAGUE_MATCHES{"LEAGUE_MATCHES"};
constexpr LoggingContextType LoggingContextType::SCRIM_MATCHES{"SCRIM_MATCHES"};
constexpr LoggingContextType LoggingContextType::TRANSFERS{"TRANSFERS"};
constexpr LoggingContextType LoggingContextType::HIRES{"HIRES"};
constexpr LoggingContextType LoggingContextType::UPGRADES{"UPGRADES"};
constexpr LoggingContextType LoggingContextType::INVESTMENT{"INVESTMENT"};
const StringEnumTable& LoggingContextType::Table() {
  static const StringEnumTable table = [] {
    StringEnumTable t;
    for (const LoggingContextType* v : {&NONE, &MISC, &PLAYER_SALARY, &DAILY_ACTIVITY, &LEAGUE_MATCHES, &SCRIM_MATCHES,
                                        &TRANSFERS, &HIRES, &UPGRADES, &INVESTMENT})
      t.Add(v->Name(), v);
    return t;
  }();
  return table;
}

constexpr MatchOutcome MatchOutcome::WIN{"WIN"};
constexpr MatchOutcome MatchOutcome::LOSS{"LOSS"};
const StringEnumTable& MatchOutcome::Table() {
  static const StringEnumTable table = [] {
    StringEnumTable t;
    for (const MatchOutcome* v : {&WIN, &LOSS}) t.Add(v->Name(), v);
    return t;
  }();
  return table;
}

constexpr MatchPhase MatchPhase::EARLY1{"EARLY1"};
constexpr MatchPhase MatchPhase::EARLY2{"EARLY2"};
constexpr MatchPhase MatchPhase::MID1{"MID1"};
constexpr MatchPhase MatchPhase::MID2{"MID2"};
constexpr MatchPhase MatchPhase::LATE1{"LATE1"};
constexpr MatchPhase MatchPhase::LATE2{"LATE2"};
constexpr MatchPhase MatchPhase::LATE3{"LATE3"};
const StringEnumTable& MatchPhase::Table() {
  static const StringEnumTable table = [] {
    StringEnumTable t;
    for (const MatchPhase* v : {&EARLY1, &EARLY2, &MID1, &MID2, &LATE1, &LATE2, &LATE3}) t.Add(v->Name(), v);
    return t;
  }();
  return table;
}

constexpr MatchState MatchState::SCHEDULED{"SCHEDULED"};
constexpr MatchState MatchState::CALCULATING{"CALCULATING"};
constexpr MatchState MatchState::CALCULATED{"CALCULATED"};
constexpr MatchState MatchState::RANKED{"RANKED"};
const StringEnumTable& MatchState::Table() {
  static const StringEnumTable table = [] {
    StringEnumTable t;
    for (const MatchState* v : {&SCHEDULED, &CALCULATING, &CALCULATED, &RANKED}) t.Add(v->Name(), v);
    return t;
  }();
  return table;
}

constexpr MatchType MatchType::SEASON_GROUP{"SEASON_GROUP"};
constexpr MatchType MatchType::SEASON_PLAYOFF{"SEASON_PLAYOFF"};
constexpr MatchType MatchType::SCRIM{"SCRIM"};
constexpr MatchType MatchType::DEBUG{"DEBUG"};
constexpr MatchType MatchType::SHOW{"SHOW"};
constexpr MatchType MatchType::TUTORIAL{"TUTORIAL"};
constexpr MatchType MatchType::TOURNAMENT{"TOURNAMENT"};
constexpr MatchType MatchType::LIVEOPS_TOURNAMENT{"LIVEOPS_TOURNAMENT"};
constexpr MatchType MatchType::LIVEOPS_PVP{"LIVEOPS_PVP"};
const StringEnumTable& MatchType::Table() {
  static const StringEnumTable table = [] {
    StringEnumTable t;
    for (const MatchType* v : {&SEASON_GROUP, &SEASON_PLAYOFF, &SCRIM, &DEBUG, &SHOW, &TUTORIAL, &TOURNAMENT,
                               &LIVEOPS_TOURNAMENT, &LIVEOPS_PVP})
      t.Add(v->Name(), v);
    return t;
  }();
  return table;
}

constexpr OfferGenerationType OfferGenerationType::PLAYER{"PLAYER"};
constexpr OfferGenerationType OfferGenerationType::STAFF{"STAFF"};
const StringEnumTable& OfferGenerationType::Table() {
  static const StringEnumTable table = [] {
    StringEnumTable t;
    for (const OfferGenerationType* v : {&PLAYER, &STAFF}) t.Add(v->Name(), v);
    return t;
  }();
  return table;
}

constexpr OfferType OfferType::TALENT{"TALENT"};
constexpr OfferType OfferType::AGENT{"AGENT"};
constexpr OfferType OfferType::STAFF{"STAFF"};
const StringEnumTable& OfferType::Table() {
  static const StringEnumTable table = [] {
    StringEnumTable t;
    for (const OfferType* v : {&TALENT, &AGENT, &STAFF}) t.Add(v->Name(), v);
    return t;
  }();
  return table;
}

constexpr PlayerMood PlayerMood::HAPPY{"HAPPY"};
constexpr PlayerMood PlayerMood::SAD{"SAD"};
const StringEnumTable& PlayerMood::Table() {
  static const StringEnumTable table = [] {
    StringEnumTable t;
    for (const PlayerMood* v : {&HAPPY, &SAD}) t.Add(v->Name(), v);
    return t;
  }();
  return table;
}

constexpr PlayerProficiencyType PlayerProficiencyType::CLASS{"CLASS"};
constexpr PlayerProficiencyType PlayerProficiencyType::ROLE{"ROLE"};
constexpr PlayerProficiencyType PlayerProficiencyType::CHAMPION{"CHAMPION"};
const StringEnumTable& PlayerProficiencyType::Table() {
  static const StringEnumTable table = [] {
    StringEnumTable t;
    for (const PlayerProficiencyType* v : {&CLASS, &ROLE, &CHAMPION}) t.Add(v->Name(), v);
    return t;
  }();
  return table;
}

constexpr PlayerState PlayerState::OK{"OK"};
constexpr PlayerState PlayerState::TRAINING{"TRAINING"};
constexpr PlayerState PlayerState::SICK{"SICK"};
constexpr PlayerState PlayerState::MATCH{"MATCH"};
constexpr PlayerState PlayerState::HOLIDAY{"HOLIDAY"};
const StringEnumTable& PlayerState::Table() {
  static const StringEnumTable table = [] {
    StringEnumTable t;
    for (const PlayerState* v : {&OK, &TRAINING, &SICK, &MATCH, &HOLIDAY}) t.Add(v->Name(), v);
    return t;
  }();
  return table;
}

constexpr ProgressType ProgressType::TOP_L{"TOP_L"};
constexpr ProgressType ProgressType::MID_L{"MID_L"};
constexpr ProgressType ProgressType::BOT_L{"BOT_L"};
constexpr ProgressType ProgressType::CORE{"CORE"};
constexpr ProgressType ProgressType::OBJ{"OBJ"};
constexpr ProgressType ProgressType::JNG_T{"JNG_T"};
constexpr ProgressType ProgressType::JNG_B{"JNG_B"};
constexpr ProgressType ProgressType::FLW{"FLW"};
constexpr ProgressType ProgressType::NONE{"NONE"};
const StringEnumTable& ProgressType::Table() {
  static const StringEnumTable table = [] {
    StringEnumTable t;
    for (const ProgressType* v : {&TOP_L, &MID_L, &BOT_L, &CORE, &OBJ, &JNG_T, &JNG_B, &FLW, &NONE})
      t.Add(v->Name(), v);
    return t;
  }();
  return table;
}

constexpr RoomType RoomType::OFFICE{"OFFICE"};
constexpr RoomType RoomType::TRAINING{"TRAINING"};
const StringEnumTable& RoomType::Table() {
  static const StringEnumTable table = [] {
    StringEnumTable t;
    for (const RoomType* v : {&OFFICE, &TRAINING}) t.Add(v->Name(), v);
    return t;
  }();
  return table;
}

constexpr StaffRole StaffRole::ACCOUNTANT{"ACCOUNTANT"};
constexpr StaffRole StaffRole::BUSINESS{"BUSINESS"};
constexpr StaffRole StaffRole::STREAMER{"STREAMER"};
constexpr StaffRole StaffRole::STRATEGIC{"STRATEGIC"};
constexpr StaffRole StaffRole::PERSONAL{"PERSONAL"};
constexpr StaffRole StaffRole::POSITION{"POSITION"};
const StringEnumTable& StaffRole::Table() {
  static const StringEnumTable table = [] {
    StringEnumTable t;
    for (const StaffRole* v : {&ACCOUNTANT, &BUSINESS, &STREAMER, &STRATEGIC, &PERSONAL, &POSITION})
      t.Add(v->Name(), v);
    return t;
  }();
  return table;
}

constexpr StrategicPerkType StrategicPerkType::LANING{"LANING"};
constexpr StrategicPerkType StrategicPerkType::TEAM_FIGHT{"TEAM_FIGHT"};
constexpr StrategicPerkType StrategicPerkType::PUSH{"PUSH"};
constexpr StrategicPerkType StrategicPerkType::DEFENCE{"DEFENCE"};
constexpr StrategicPerkType StrategicPerkType::GANK{"GANK"};
constexpr StrategicPerkType StrategicPerkType::OBJECTIVE{"OBJECTIVE"};
constexpr StrategicPerkType StrategicPerkType::FARMING{"FARMING"};
constexpr StrategicPerkType StrategicPerkType::HARASS{"HARASS"};
constexpr StrategicPerkType StrategicPerkType::SUPPORT{"SUPPORT"};
constexpr StrategicPerkType StrategicPerkType::ESCAPE{"ESCAPE"};
constexpr StrategicPerkType StrategicPerkType::BURST{"BURST"};
constexpr StrategicPerkType StrategicPerkType::INITIATE{"INITIATE"};
constexpr StrategicPerkType StrategicPerkType::DISENGAGE{"DISENGAGE"};
constexpr StrategicPerkType StrategicPerkType::FLANK{"FLANK"};
const StringEnumTable& StrategicPerkType::Table() {
  static const StringEnumTable table = [] {
    StringEnumTable t;
    for (const StrategicPerkType* v : {&LANING, &TEAM_FIGHT, &PUSH, &DEFENCE, &GANK, &OBJECTIVE, &FARMING, &HARASS,
                                       &SUPPORT, &ESCAPE, &BURST, &INITIATE, &DISENGAGE, &FLANK})
      t.Add(v->Name(), v);
    return t;
  }();
  return table;
}

constexpr TaskRedirectionType TaskRedirectionType::NONE{"NONE"};
constexpr TaskRedirectionType TaskRedirectionType::CORPORATE{"CORPORATE"};
constexpr TaskRedirectionType TaskRedirectionType::GAMING_HOUSE{"GAMING_HOUSE"};
constexpr TaskRedirectionType TaskRedirectionType::SCRIM{"SCRIM"};
constexpr TaskRedirectionType TaskRedirectionType::TRAINING{"TRAINING"};
constexpr TaskRedirectionType TaskRedirectionType::TRANSFER_MARKET{"TRANSFER_MARKET"};
const StringEnumTable& TaskRedirectionType::Table() {
  static const StringEnumTable table = [] {
    StringEnumTable t;
    for (const TaskRedirectionType* v : {&NONE, &CORPORATE, &GAMING_HOUSE, &SCRIM, &TRAINING, &TRANSFER_MARKET})
      t.Add(v->Name(), v);
    return t;
  }();
  return table;
}

constexpr TaskSlot TaskSlot::DAILY_M{"DAILY_M"};
constexpr TaskSlot TaskSlot::DAILY_A{"DAILY_A"};
constexpr TaskSlot TaskSlot::DAILY_B{"DAILY_B"};
constexpr TaskSlot TaskSlot::DAILY_C{"DAILY_C"};
constexpr TaskSlot TaskSlot::WEEKLY_M{"WEEKLY_M"};
constexpr TaskSlot TaskSlot::WEEKLY_A{"WEEKLY_A"};
constexpr TaskSlot TaskSlot::WEEKLY_B{"WEEKLY_B"};
constexpr TaskSlot TaskSlot::WEEKLY_C{"WEEKLY_C"};
const StringEnumTable& TaskSlot::Table() {
  static const StringEnumTable table = [] {
    StringEnumTable t;
    for (const TaskSlot* v : {&DAILY_M, &DAILY_A, &DAILY_B, &DAILY_C, &WEEKLY_M, &WEEKLY_A, &WEEKLY_B, &WEEKLY_C})
      t.Add(v->Name(), v);
    return t;
  }();
  return table;
}

constexpr TournamentType TournamentType::NONE{"NONE"};
constexpr TournamentType TournamentType::SEASON_WINNERS{"SEASON_WINNERS"};
constexpr TournamentType TournamentType::SEASON_LOSERS{"SEASON_LOSERS"};
const StringEnumTable& TournamentType::Table() {
  static const StringEnumTable table = [] {
    StringEnumTable t;
    for (const TournamentType* v : {&NONE, &SEASON_WINNERS, &SEASON_LOSERS}) t.Add(v->Name(), v);
    return t;
  }();
  return table;
}

constexpr TowerType TowerType::FRONT{"FRONT"};
constexpr TowerType TowerType::MID{"MID"};
constexpr TowerType TowerType::BASE{"BASE"};
constexpr TowerType TowerType::CENTER1{"CENTER1"};
constexpr TowerType TowerType::CENTER2{"CENTER2"};
constexpr TowerType TowerType::CORE{"CORE"};
const StringEnumTable& TowerType::Table() {
  static const StringEnumTable table = [] {
    StringEnumTable t;
    for (const TowerType* v : {&FRONT, &MID, &BASE, &CENTER1, &CENTER2, &CORE}) t.Add(v->Name(), v);
    return t;
  }();
  return table;
}

constexpr TrainingBoostType TrainingBoostType::NONE{"NONE"};
constexpr TrainingBoostType TrainingBoostType::EFFECT{"EFFECT"};
constexpr TrainingBoostType TrainingBoostType::COST{"COST"};
const StringEnumTable& TrainingBoostType::Table() {
  static const StringEnumTable table = [] {
    StringEnumTable t;
    for (const TrainingBoostType* v : {&NONE, &EFFECT, &COST}) t.Add(v->Name(), v);
    return t;
  }();
  return table;
}

constexpr TrainingSessionType TrainingSessionType::MECHANICS{"MECHANICS"};
constexpr TrainingSessionType TrainingSessionType::PERSONALITY{"PERSONALITY"};
constexpr TrainingSessionType TrainingSessionType::RECREATION{"RECREATION"};
constexpr TrainingSessionType TrainingSessionType::TACTICS{"TACTICS"};
const StringEnumTable& TrainingSessionType::Table() {
  static const StringEnumTable table = [] {
    StringEnumTable t;
    for (const TrainingSessionType* v : {&MECHANICS, &PERSONALITY, &RECREATION, &TACTICS}) t.Add(v->Name(), v);
    // Older names of the sessions still arrive from the backend.
    for (auto* k : {"RAMP", "DEFENCE", "PUSH", "GANK", "DISTURB"}) t.Add(k, &TACTICS);
    for (auto* k : {"PERCEPTION", "PRECISION", "POSITIONING", "ACCURACY", "SURVIVAL", "TIMING", "CREATIVITY"})
      t.Add(k, &MECHANICS);
    for (auto* k : {"AGGRESSION", "COMMUNICATION", "KNOWLEDGE", "DISCIPLINE", "LEADERSHIP"}) t.Add(k, &PERSONALITY);
    return t;
  }();
  return table;
}

constexpr UnlockConditionType UnlockConditionType::ALWAYS{"ALWAYS"};
constexpr UnlockConditionType UnlockConditionType::STAFF{"STAFF"};
constexpr UnlockConditionType UnlockConditionType::LIMITED{"LIMITED"};
const StringEnumTable& UnlockConditionType::Table() {
  static const StringEnumTable table = [] {
    StringEnumTable t;
    for (const UnlockConditionType* v : {&ALWAYS, &STAFF, &LIMITED}) t.Add(v->Name(), v);
    return t;
  }();
  return table;
}

constexpr UnlockState UnlockState::FREE{"FREE"};
constexpr UnlockState UnlockState::OWN_FANS{"OWN_FANS"};
constexpr UnlockState UnlockState::BUY_HC{"BUY_HC"};
constexpr UnlockState UnlockState::LIVE_OPS{"LIVE_OPS"};
const StringEnumTable& UnlockState::Table() {
  static const StringEnumTable table = [] {
    StringEnumTable t;
    for (const UnlockState* v : {&FREE, &OWN_FANS, &BUY_HC, &LIVE_OPS}) t.Add(v->Name(), v);
    return t;
  }();
  return table;
}

constexpr VideoType VideoType::TRAINING_BOOST{"TRAINING_BOOST"};
constexpr VideoType VideoType::RECREATION_COST{"RECREATION_COST"};
constexpr VideoType VideoType::MATCH_REWARD{"MATCH_REWARD"};
constexpr VideoType VideoType::SCRIM_REROLL{"SCRIMREROLL"};
constexpr VideoType VideoType::HC_GAIN{"HC_GAIN"};
constexpr VideoType VideoType::TRANSFER_REROLL{"TRANSFER_REROLL"};
const StringEnumTable& VideoType::Table() {
  static const StringEnumTable table = [] {
    StringEnumTable t;
    for (const VideoType* v :
         {&TRAINING_BOOST, &RECREATION_COST, &MATCH_REWARD, &HC_GAIN, &TRANSFER_REROLL, &SCRIM_REROLL})
      t.Add(v->Name(), v);
    return t;
  }();
  return table;
}

constexpr TournamentTicketType TournamentTicketType::BASIC{"BASIC_TICKET"};
constexpr TournamentTicketType TournamentTicketType::OTHER{"OTHER"};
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
  return v ? static_cast<const TournamentTicketType*>(v) : &OTHER;
}

constexpr RoleStanceType RoleStanceType::UNDEFINED{"UNDEFINED"};
namespace {
// Interned stances and their names; both live for the run.
StringEnumTable& StanceTable() {
  static StringEnumTable table;
  return table;
}
}  // namespace
const StringEnumTable& RoleStanceType::Table() { return StanceTable(); }
const RoleStanceType* RoleStanceType::FromString(const Str& text) {
  if (!text || text->empty()) return nullptr;
  if (const void* v = StanceTable().Find(*text)) return static_cast<const RoleStanceType*>(v);
  static std::vector<std::unique_ptr<std::string>> names;
  static std::vector<std::unique_ptr<RoleStanceType>> values;
  names.push_back(std::make_unique<std::string>(*text));
  values.push_back(std::make_unique<RoleStanceType>(*names.back()));
  StanceTable().Add(*names.back(), values.back().get());
  return values.back().get();
}

// ---- the table -----------------------------------------------------------------------------------------------------

void StringEnumTable::Add(std::string_view key, const void* value) {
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
  int i = 0;
  while (i < 7 && order[i] != Name()) ++i;
  return i;
}
const MatchPhase* MatchPhase::FromOrderIndex(int index) {
  static const MatchPhase* const later[] = {&EARLY2, &MID1, &MID2, &LATE1, &LATE2, &LATE3};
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
  for (auto& [name, number] : numbers)
    if (name == Name()) return number;
  return pm::MATCH_TYPE_UNSPECIFIED;
}

std::string TaskSlot::GetTaskSection() const { return std::string(Name().substr(0, Name().find('_'))); }
bool TaskSlot::IsDaily() const { return Name().starts_with("DAILY"); }
bool TaskSlot::IsWeekly() const { return Name().starts_with("WEEKLY"); }

bool TrainingSessionType::IsSoloTraining() const {
  if (this == &MECHANICS || this == &PERSONALITY) return true;
  if (this == &RECREATION || this == &TACTICS) return false;
  throw std::logic_error("Unknown training type " + ToString());
}

}  // namespace tolva::model
