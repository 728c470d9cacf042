/*
 * Declares one class per closed or open vocabulary, each with its shared instances and the table
 * that maps wire strings to them. FromString, ToWire and All come from StringEnum, which reads
 * Table(), kCastMessage and kNullSafe from the class. Empty text gives null and an unknown string
 * throws InvalidCast, except in the two classes that declare a FromString of their own. Instances
 * are compared by address, so use the declared members or FromString and construct no others.
 * DailyTaskType stands apart: it keeps its text as it came and has no table.
 */
#pragma once
// The string-valued enumerations of the backend's closed vocabularies, and the open ones.
#include "model/string_enum.h"
#include "proto/match.h"

namespace tolva::model {

/// The numeric twin of BrandingType, for variables and list filters.
enum class BrandingTypeId : int32_t { None = 0, ColorAB = 1, Emblem = 2, JerseyBaseColor = 3, JerseyPattern = 4 };

class AuthType : public StringEnum<AuthType> {
 public:
  using StringEnum::StringEnum;
  // FromString appends the rejected text, so "EMAIL" fails with "cant cast to EMAIL".
  static constexpr const char* kCastMessage = "cant cast to ";
  // ToWire throws std::invalid_argument for a null value here; in a class where this is true it
  // returns no string instead.
  static constexpr bool kNullSafe = false;
  // The source file defines these as constexpr, so they are initialised before any dynamic
  // initialisation and their addresses can be used during start-up.
  static const AuthType GUEST, FACEBOOK, GOOGLE;
  static const StringEnumTable& Table();
};

// A new member also needs a BrandingTypeId and a test in ToId, or its numeric twin is None.
class BrandingType : public StringEnum<BrandingType> {
 public:
  using StringEnum::StringEnum;
  static constexpr const char* kCastMessage = "cant cast to ";
  static constexpr bool kNullSafe = false;
  static const BrandingType EMBLEM, COLOR_AB, JERSEY_COLOR, JERSEY_PATTERN;
  static const StringEnumTable& Table();
  /// The numeric twin; no value gives None.
  static BrandingTypeId ToId(const BrandingType* type);
  /// The wire string lower-cased with its first letter upper-cased: COLOR_AB gives Color_ab.
  std::string ToCamelCase() const;
};

// Lookup is by exact text, here as in the other tables: "shy" in lower case throws InvalidCast.
class CharacterPerk : public StringEnum<CharacterPerk> {
 public:
  using StringEnum::StringEnum;
  static constexpr const char* kCastMessage = "cant cast to ";
  static constexpr bool kNullSafe = false;
  static const CharacterPerk SHY, ALPHA, WILD;
  static const StringEnumTable& Table();
};

class EffectType : public StringEnum<EffectType> {
 public:
  using StringEnum::StringEnum;
  static constexpr const char* kCastMessage = "cant cast to ";
  // Null safety concerns ToWire alone: a null effect type gives no string, while unknown text
  // still throws in FromString.
  static constexpr bool kNullSafe = true;
  static const EffectType ATTRIBUTE, ROLE, CLASS, CHAMPION, CONDITION, GAIN_TACTIC, BOOST_TACTIC, MORALE, TEAMPLAY,
      CURRENCY, CREATE_TRAINING, TUTORIAL_PROMOTION, TICKET, RANDOM_GEAR, RANDOM_PLAYER_VANITY, RANDOM_SHOWCASE_ITEM,
      SHOWCASE_ITEM, VANITY_ITEM, COLORS, EMBLEMS, JERSEY_BASE, JERSEY_PATTERN;
  static const StringEnumTable& Table();
};

class FocusType : public StringEnum<FocusType> {
 public:
  using StringEnum::StringEnum;
  static constexpr const char* kCastMessage = "cant cast to ";
  static constexpr bool kNullSafe = false;
  static const FocusType TOP, MID, BOT, SUP, JNG, OBJ;
  static const StringEnumTable& Table();
};

class ForceVictoryType : public StringEnum<ForceVictoryType> {
 public:
  using StringEnum::StringEnum;
  static constexpr const char* kCastMessage = "cant cast to ";
  static constexpr bool kNullSafe = false;
  // NONE is a real instance with the wire string "NONE", not the null that empty text gives; test
  // for both where either may arrive.
  static const ForceVictoryType NONE, END_SPLIT, END_MINION, END_SNEAK;
  static const StringEnumTable& Table();
};

class LeaguePromotionType : public StringEnum<LeaguePromotionType> {
 public:
  using StringEnum::StringEnum;
  static constexpr const char* kCastMessage = "cant cast to ";
  static constexpr bool kNullSafe = true;
  // The wire strings differ from these names: PROMOTED is "PROMOTE", DEMOTED is "DEMOTE" and
  // NOMOTED is "NOMOTE". JSON and All() use the wire form.
  static const LeaguePromotionType PROMOTED, DEMOTED, NOMOTED;
  static const StringEnumTable& Table();
};

class LoggingContextType : public StringEnum<LoggingContextType> {
 public:
  using StringEnum::StringEnum;
  static constexpr const char* kCastMessage = "cant cast to ";
  static constexpr bool kNullSafe = false;
  static const LoggingContextType NONE, MISC, PLAYER_SALARY, DAILY_ACTIVITY, LEAGUE_MATCHES, SCRIM_MATCHES, TRANSFERS,
      HIRES, UPGRADES, INVESTMENT;
  static const StringEnumTable& Table();
};

// The IStringConvertible base makes ToString virtual, so code holding the interface gets "WIN" or
// "LOSS" without knowing the class. The interface's destructor is protected, so nothing can be
// deleted through it.
class MatchOutcome : public StringEnum<MatchOutcome, IStringConvertible> {
 public:
  using StringEnum::StringEnum;
  static constexpr const char* kCastMessage = "cant cast to ";
  static constexpr bool kNullSafe = true;
  static const MatchOutcome WIN, LOSS;
  static const StringEnumTable& Table();
};

// OrderIndex and FromOrderIndex are inverses for 0 to 6. Stepping past LATE3 asks for index 7 and
// lands on EARLY1 again, so a loop over the phases has to stop by index.
class MatchPhase : public StringEnum<MatchPhase, IStringConvertible> {
 public:
  using StringEnum::StringEnum;
  static constexpr const char* kCastMessage = "cant cast to ";
  static constexpr bool kNullSafe = true;
  static const MatchPhase EARLY1, EARLY2, MID1, MID2, LATE1, LATE2, LATE3;
  static const StringEnumTable& Table();
  /// EARLY1 0 to LATE3 6; 7 for any other name.
  int OrderIndex() const;
  /// 1 to 6 give EARLY2 to LATE3; every other index gives EARLY1.
  static const MatchPhase* FromOrderIndex(int index);
  /// The protocol's coarse phase: LATE3 and no value have none (Unspecified).
  static proto::MetaPhase ToMetaPhase(const MatchPhase* phase);
};

class MatchState : public StringEnum<MatchState, IStringConvertible> {
 public:
  using StringEnum::StringEnum;
  static constexpr const char* kCastMessage = "cant cast to ";
  static constexpr bool kNullSafe = true;
  static const MatchState SCHEDULED, CALCULATING, CALCULATED, RANKED;
  static const StringEnumTable& Table();
};

// JSON text can give all nine values, but three of them share the protocol's unspecified number,
// so the type can't be recovered from ToProto for those.
class MatchType : public StringEnum<MatchType, IStringConvertible> {
 public:
  using StringEnum::StringEnum;
  static constexpr const char* kCastMessage = "cant cast to ";
  static constexpr bool kNullSafe = true;
  static const MatchType SEASON_GROUP, SEASON_PLAYOFF, SCRIM, DEBUG, SHOW, TUTORIAL, TOURNAMENT, LIVEOPS_TOURNAMENT,
      LIVEOPS_PVP;
  static const StringEnumTable& Table();
  /// The protocol's match type number; DEBUG, SHOW, TUTORIAL give Unspecified.
  proto::match::MatchType ToProto() const;
};

// This set differs from OfferType: "TALENT" and "AGENT" throw here, "PLAYER" throws there, and
// "STAFF" is read by both.
class OfferGenerationType : public StringEnum<OfferGenerationType> {
 public:
  using StringEnum::StringEnum;
  static constexpr const char* kCastMessage = "cant cast to ";
  static constexpr bool kNullSafe = false;
  static const OfferGenerationType PLAYER, STAFF;
  static const StringEnumTable& Table();
};

class OfferType : public StringEnum<OfferType> {
 public:
  using StringEnum::StringEnum;
  static constexpr const char* kCastMessage = "cant cast to ";
  static constexpr bool kNullSafe = false;
  static const OfferType TALENT, AGENT, STAFF;
  static const StringEnumTable& Table();
};

class PlayerMood : public StringEnum<PlayerMood> {
 public:
  using StringEnum::StringEnum;
  static constexpr const char* kCastMessage = "cant cast to ";
  static constexpr bool kNullSafe = false;
  static const PlayerMood HAPPY, SAD;
  static const StringEnumTable& Table();
};

// EffectType spells the same three words, but its instances are unrelated objects; convert between
// the two through the wire string.
class PlayerProficiencyType : public StringEnum<PlayerProficiencyType> {
 public:
  using StringEnum::StringEnum;
  static constexpr const char* kCastMessage = "cant cast to ";
  static constexpr bool kNullSafe = false;
  static const PlayerProficiencyType CLASS, ROLE, CHAMPION;
  static const StringEnumTable& Table();
};

// Missing text reads as null, not as OK, so a test against &OK fails for it.
class PlayerState : public StringEnum<PlayerState> {
 public:
  using StringEnum::StringEnum;
  static constexpr const char* kCastMessage = "cant cast to ";
  static constexpr bool kNullSafe = false;
  static const PlayerState OK, TRAINING, SICK, MATCH, HOLIDAY;
  static const StringEnumTable& Table();
};

class ProgressType : public StringEnum<ProgressType> {
 public:
  using StringEnum::StringEnum;
  static constexpr const char* kCastMessage = "cant cast to ";
  static constexpr bool kNullSafe = false;
  static const ProgressType TOP_L, MID_L, BOT_L, CORE, OBJ, JNG_T, JNG_B, FLW, NONE;
  static const StringEnumTable& Table();
};

class RoomType : public StringEnum<RoomType> {
 public:
  using StringEnum::StringEnum;
  // The prefix puts the class into the error: "KITCHEN" gives "RoomType cant cast to KITCHEN".
  static constexpr const char* kCastMessage = "RoomType cant cast to ";
  static constexpr bool kNullSafe = true;
  static const RoomType OFFICE, TRAINING;
  static const StringEnumTable& Table();
};

// A field typed with this vocabulary reports an unknown role as a parse error, because its
// TypeInfo catches the InvalidCast from FromString.
class StaffRole : public StringEnum<StaffRole> {
 public:
  using StringEnum::StringEnum;
  static constexpr const char* kCastMessage = "cant cast to ";
  static constexpr bool kNullSafe = true;
  static const StaffRole ACCOUNTANT, BUSINESS, STREAMER, STRATEGIC, PERSONAL, POSITION;
  static const StringEnumTable& Table();
};

// PUSH, DEFENCE and GANK are also accepted by TrainingSessionType, where they collapse into
// TACTICS; here each keeps its own instance.
class StrategicPerkType : public StringEnum<StrategicPerkType> {
 public:
  using StringEnum::StringEnum;
  static constexpr const char* kCastMessage = "cant cast to ";
  static constexpr bool kNullSafe = false;
  static const StrategicPerkType LANING, TEAM_FIGHT, PUSH, DEFENCE, GANK, OBJECTIVE, FARMING, HARASS, SUPPORT, ESCAPE,
      BURST, INITIATE, DISENGAGE, FLANK;
  static const StringEnumTable& Table();
};

class TaskRedirectionType : public StringEnum<TaskRedirectionType> {
 public:
  using StringEnum::StringEnum;
  static constexpr const char* kCastMessage = "cant cast to ";
  static constexpr bool kNullSafe = false;
  static const TaskRedirectionType NONE, CORPORATE, GAMING_HOUSE, SCRIM, TRAINING, TRANSFER_MARKET;
  static const StringEnumTable& Table();
};

// A name is a section, an underscore and a letter. The methods below read the section out of the
// name, so a new slot must keep that form.
class TaskSlot : public StringEnum<TaskSlot> {
 public:
  using StringEnum::StringEnum;
  static constexpr const char* kCastMessage = "cant cast to ";
  static constexpr bool kNullSafe = false;
  static const TaskSlot DAILY_M, DAILY_A, DAILY_B, DAILY_C, WEEKLY_M, WEEKLY_A, WEEKLY_B, WEEKLY_C;
  static const StringEnumTable& Table();
  /// The name up to its first underscore: "DAILY" or "WEEKLY".
  std::string GetTaskSection() const;
  bool IsDaily() const;
  bool IsWeekly() const;
};

// Null and NONE write differently: null gives no string, NONE gives "NONE".
class TournamentType : public StringEnum<TournamentType> {
 public:
  using StringEnum::StringEnum;
  static constexpr const char* kCastMessage = "TournamentType cant cast to ";
  static constexpr bool kNullSafe = true;
  static const TournamentType NONE, SEASON_WINNERS, SEASON_LOSERS;
  static const StringEnumTable& Table();
};

class TowerType : public StringEnum<TowerType> {
 public:
  using StringEnum::StringEnum;
  static constexpr const char* kCastMessage = "cant cast to ";
  static constexpr bool kNullSafe = false;
  static const TowerType FRONT, MID, BASE, CENTER1, CENTER2, CORE;
  static const StringEnumTable& Table();
};

class TrainingBoostType : public StringEnum<TrainingBoostType> {
 public:
  using StringEnum::StringEnum;
  static constexpr const char* kCastMessage = "cant cast to ";
  static constexpr bool kNullSafe = false;
  static const TrainingBoostType NONE, EFFECT, COST;
  static const StringEnumTable& Table();
};

class TrainingSessionType : public StringEnum<TrainingSessionType> {
 public:
  using StringEnum::StringEnum;
  static constexpr const char* kCastMessage = "cant cast to ";
  static constexpr bool kNullSafe = false;
  static const TrainingSessionType MECHANICS, PERSONALITY, RECREATION, TACTICS;
  // All() returns 21 keys for the four instances, since the aliases are in the table too. Take it
  // as the accepted spellings, not as a list of session types.
  static const StringEnumTable& Table();
  /// Older names of the sessions that still arrive from the backend.
  static void AddOtherNames(StringEnumTable& t);
  /// MECHANICS and PERSONALITY train one player; throws std::logic_error for an instance of no value.
  bool IsSoloTraining() const;
};

class UnlockConditionType : public StringEnum<UnlockConditionType> {
 public:
  using StringEnum::StringEnum;
  static constexpr const char* kCastMessage = "cant cast to ";
  static constexpr bool kNullSafe = false;
  static const UnlockConditionType ALWAYS, STAFF, LIMITED;
  static const StringEnumTable& Table();
};

class UnlockState : public StringEnum<UnlockState> {
 public:
  using StringEnum::StringEnum;
  static constexpr const char* kCastMessage = "cant cast to ";
  static constexpr bool kNullSafe = false;
  static const UnlockState FREE, OWN_FANS, BUY_HC, LIVE_OPS;
  static const StringEnumTable& Table();
};

class VideoType : public StringEnum<VideoType> {
 public:
  using StringEnum::StringEnum;
  static constexpr const char* kCastMessage = "cant cast to ";
  static constexpr bool kNullSafe = true;
  // SCRIM_REROLL stands fourth here but last in All(), because it joins the table after the other
  // five.
  static const VideoType TRAINING_BOOST, RECREATION_COST, MATCH_REWARD, SCRIM_REROLL, HC_GAIN, TRANSFER_REROLL;
  static const StringEnumTable& Table();
  /// SCRIM_REROLL, whose wire string is not its name.
  static void AddOtherNames(StringEnumTable& t);
};

/// Tickets: "BASIC_TICKET" gives BASIC and every other non-empty string OTHER; never fails.
class TournamentTicketType : public StringEnum<TournamentTicketType> {
 public:
  using StringEnum::StringEnum;
  static constexpr const char* kCastMessage = "cant cast to ";
  static constexpr bool kNullSafe = true;
  static const TournamentTicketType BASIC, OTHER;
  static const StringEnumTable& Table();
  // Hides the version in StringEnum. The TypeInfo for fields calls FromString on the class itself,
  // so JSON reading gets this one.
  static const TournamentTicketType* FromString(const Str& text);
};

/// Stances: an open vocabulary; every new string gets an instance of its own, kept for the run.
class RoleStanceType : public StringEnum<RoleStanceType> {
 public:
  using StringEnum::StringEnum;
  static constexpr const char* kCastMessage = "cant cast to ";
  static constexpr bool kNullSafe = false;
  /// Declared for completeness; it is not in the table.
  static const RoleStanceType UNDEFINED;
  // Since UNDEFINED is left out, the text "UNDEFINED" gets a new instance at another address;
  // SameName treats the two as equal.
  static const StringEnumTable& Table();
  /// Null or empty gives no value; equal strings always give the same instance.
  static const RoleStanceType* FromString(const Str& text);
};

/// Task types: an open value holding whatever string came, also none; equal when the names are.
struct DailyTaskType {
  // No string and an empty string are both kept, and they compare as different.
  Str name;
  static DailyTaskType FromString(Str text) { return DailyTaskType{std::move(text)}; }
  friend bool operator==(const DailyTaskType&, const DailyTaskType&) = default;
};

/// Equality by name for the members that compare so; absent values are equal only to each other.
template <StringEnumType D>
bool SameName(const D* a, const D* b) {
  // With a null on either side the pointers themselves are compared, which is true just when both
  // are null; this also keeps Name() from being called on null.
  if (!a || !b) return a == b;
  return a->Name() == b->Name();
}

}  // namespace tolva::model
