// Records read and write the backend's JSON through their descriptions, checked against hand-written documents.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "model/competition.h"
#include "model/house.h"
#include "model/inbox.h"

using namespace tolva;
using namespace tolva::model;

namespace {

/// Counts the warnings and errors logged while it lives.
struct LogCount {
  // Declared before the token so that it is already 0 when the subscription starts and an entry
  // can reach it.
  int lines = 0;
  // The callback holds the address of this object, so a LogCount must stay where it was made; a
  // copy would share the token and end the subscription twice. The comparison adds 1 for a level
  // other than Info and 0 for Info.
  int token = log::Subscribe([this](const LogEntry& e) { lines += e.level != LogLevel::Info; });
  ~LogCount() { log::Unsubscribe(token); }
};

}  // namespace

TEST(RecordsJson, MissingMembersReadAsZeroNotAsConstructorDefaults) {
  // Each of these records has a constructor default that a document without the member must not keep.
  auto staff = ReadRecord<Staff>(R"({"staffId":4,"rarity":"Star","cooldown":3600})");
  EXPECT_EQ(staff->staffId, 4);
  EXPECT_EQ(staff->rarity, proto::RARITY_STAR) << "protocol enumerations travel by name";
  EXPECT_EQ(staff->acceleratePriceBase, 0.f) << "a new record holds 1, a read one 0";
  EXPECT_EQ(staff->name, std::nullopt);
  EXPECT_EQ(staff->picture, nullptr);

  // A list missing from the document becomes a null pointer, not an empty list, so code that walks
  // the bans of a read record has to check the pointer first.
  EXPECT_EQ(ReadRecord<BanSetup>("{}")->bans, nullptr) << "a new set-up holds five zeros";
  EXPECT_EQ(ReadRecord<TrainingConfig>("{}")->usesLeft, 0);
  auto branding = ReadRecord<Branding>(R"({"emblem":"Wolf"})");
  EXPECT_EQ(branding->jerseyBaseColor, std::nullopt);
  EXPECT_EQ(branding->emblem, "Wolf");
  EXPECT_TRUE(ReadRecord<RerollConfig>(R"({"allowReroll":true})")->allowReroll);
  EXPECT_FALSE(ReadRecord<RerollConfig>("{}")->allowReroll);
  auto picture = ReadRecord<ProfilePictureSetup>(R"({"hat":{"sprite":"Cap","mode":"PORTRAIT"}})");
  EXPECT_EQ(picture->background, nullptr);
  EXPECT_EQ(picture->hat->sprite, "Cap");
  EXPECT_EQ(picture->hat->palette, std::nullopt);
}

// The member is written only when it differs from true, and reading fills the gap with true again,
// so both states survive a round trip. Were the missing member read as false, like other flags, a
// fresh item would come back as unseen.
TEST(RecordsJson, SeenDefaultsToTrueAndIsLeftOutWhileTrue) {
  auto unseen = ReadRecord<Gear>(R"({"id":7,"seen":false,"slot":"MOUSE","rarity":"Pro"})");
  auto fresh = ReadRecord<Gear>(R"({"id":8})");
  EXPECT_FALSE(unseen->seen);
  EXPECT_TRUE(fresh->seen) << "a document without seen reads as true";
  EXPECT_EQ(unseen->slot, GearSlot::MOUSE);
  EXPECT_EQ(WriteRecord(*fresh), R"({"id":8})");
  // The output follows the record's own member order, not the document's: slot came before rarity
  // in the input and comes after it here.
  EXPECT_EQ(WriteRecord(*unseen), R"({"id":7,"seen":false,"rarity":"Pro","slot":"MOUSE"})");
}

TEST(RecordsJson, NullDiffersFromEmptyForTextAndArrays) {
  // The document holds each state once: an empty text, a missing text, an empty array, a null
  // array and a null inside an array.
  auto team = ReadRecord<Team>(R"({"teamId":3,"botId":"","name":"Lynx","players":[],"statMods":null,
                                   "knownBaseTactics":[null,{"tacticId":2}]})");
  EXPECT_EQ(team->botId, "");
  EXPECT_EQ(team->tag, std::nullopt);
  ASSERT_NE(team->players, nullptr);
  EXPECT_TRUE(team->players->empty());
  EXPECT_EQ(team->statMods, nullptr);
  ASSERT_EQ(team->knownBaseTactics->size(), 2u);
  EXPECT_EQ((*team->knownBaseTactics)[0], nullptr) << "array elements may be null";
  // Writing drops the null statMods and the missing tag but keeps the empty text, the empty array
  // and the null element, whose position in the list would otherwise be lost.
  EXPECT_EQ(WriteRecord(*team), R"({"teamId":3,"botId":"","name":"Lynx","knownBaseTactics":[null,{"tacticId":2}],)"
                                R"("players":[]})");
}

TEST(RecordsJson, NestedRecordsIdsDurationsAndKeys) {
  auto match = ReadRecord<MatchMetadata>(R"({
    "matchId": 9007199254740993, "state": "SCHEDULED", "currentPhase": "Mid1",
    "teamBlue": {"teamId": 5, "players": [{"playerId": 11, "currentRole": "TOP"}]},
    "teamBlueStats": [{"id": "PlayerTopAttributePer", "factor": 1, "flat": 2}]})");
  // The id is 2^53 + 1, the first whole number a double can't hold; a detour through one would end
  // in 992.
  EXPECT_EQ(match->matchId, 9007199254740993) << "64-bit ids never pass through a double";
  EXPECT_EQ(match->currentPhase, MatchPhaseId::Mid1);
  // The state text is resolved to the address of a shared constant, so states are compared by
  // pointer.
  EXPECT_EQ(match->GetState(), &MatchState::SCHEDULED);
  EXPECT_EQ((*match->teamBlue->players)[0]->GetCurrentRole(), proto::ROLE_TOP);
  EXPECT_EQ((*match->teamBlueStats)[0]->id, proto::stats::STATID_PLAYER_TOP_ATTRIBUTE_PER);

  auto room = ReadRecord<GamingHouseRooms>(R"({"type":"OFFICE","upgradeIn":"PT1H30M"})");
  // One hour and thirty minutes are 90 × 60 = 5400 seconds, held in ticks.
  EXPECT_EQ(room->upgradeIn.ticks, 90 * 60 * kTicksPerSecond);
  EXPECT_EQ(WriteRecord(*room), R"({"type":"OFFICE","upgradeIn":"PT1H30M"})") << "a zero span is left out";

  // JSON object keys are text, so "3" has to be turned into the number 3 that GetLeague looks up;
  // a number without an entry gives null.
  auto leagues = ReadRecord<LeaguesData>(R"({"leagues":{"3":[{"name":"Owls","wins":4}]}})");
  ASSERT_NE(leagues->GetLeague(3), nullptr);
  EXPECT_EQ((*leagues->GetLeague(3))[0]->wins, 4);
  EXPECT_EQ(leagues->GetLeague(2), nullptr);

  auto message = ReadRecord<MessageData>(R"({"id":1,"locaParams":{"COUNT":5,"NAME":"Lynx"}})");
  EXPECT_EQ(message->locaParams->at("COUNT").text, "5") << "parameters may be numbers";
}

TEST(RecordsJson, TypedVocabularyFieldsConvertAndFail) {
  auto reward = ReadRecord<Reward>(R"({"rewardItem":"TUTORIAL_PROMOTION","amount":3})");
  EXPECT_EQ(reward->rewardItem, &EffectType::TUTORIAL_PROMOTION);
  EXPECT_EQ(WriteRecord(*reward), R"({"rewardItem":"TUTORIAL_PROMOTION","amount":3})");
  // An empty text means no reward item and reads as null, whereas an unknown name below is an
  // error.
  EXPECT_EQ(ReadRecord<Reward>(R"({"rewardItem":""})")->rewardItem, nullptr);
  // The exception is caught by hand because its path and message are checked as well; the path has
  // to name the member that failed. ADD_FAILURE is reached only if reading did not throw.
  try {
    ReadRecord<Reward>(R"({"rewardItem":"attribute"})");
    ADD_FAILURE() << "a lower-case effect type must fail";
  } catch (const JsonError& e) {
    EXPECT_EQ(e.path(), "rewardItem");
    EXPECT_NE(std::string(e.what()).find("cant cast to attribute"), std::string::npos) << e.what();
  }
  // The member names must match the document letter by letter. If the spelling changes on one side
  // only, the member counts as missing and the field reads as zero.
  auto stance = ReadRecord<StanceConfig>(R"({"name":"SPLIT","startPosition":"JNG_T","disengangeBonus":0.5,
                                             "stringpublic":2})");
  EXPECT_EQ(stance->startPosition, &ProgressType::JNG_T);
  EXPECT_EQ(stance->disengangeBonus, 0.5f);
  EXPECT_EQ(stance->stringpublic, 2);
  EXPECT_EQ(stance->GetName()->Name(), "SPLIT");
}

TEST(RecordsJson, AfterReadHooksFillClientValues) {
  auto amount = ReadRecord<ShopAmountString>(R"({"locaKey":"Shop\\Amount","value":"15000"})");
  // The JSON text holds one escaped backslash, which the hook turns into a forward slash.
  EXPECT_EQ(amount->locaKey, "Shop/Amount");
  EXPECT_EQ(amount->value, "15K");
  // A text that isn't a plain number passes through the hook unabbreviated.
  EXPECT_EQ(ReadRecord<ShopAmountString>(R"({"value":"x2"})")->value, "x2");

  // Created only now, so the count covers just the reads that follow. The second item with id 4
  // must cause exactly one warning.
  LogCount log;
  auto shop = ReadRecord<DynamicShopItems>(
      R"({"shopItems":[{"storeItemID":4,"imageSrc":"a"},{"storeItemID":4,"imageSrc":"b"}]})");
  ASSERT_EQ(shop->storeItemIDMap.size(), 1u);
  EXPECT_EQ(shop->storeItemIDMap.at(4)->imageSrc, "a") << "the first of two duplicates stays";
  EXPECT_EQ(log.lines, 1);

  auto text = ReadRecord<MessageText>(R"({"text":"Hello","textType":"InlineLoca","loca":{"en":"Hi"}})");
  EXPECT_EQ(text->_textType, MessageText::MessageTextType::InlineLoca);
  EXPECT_EQ(text->GetLocalizedString(), "Hi");
}

// The data member is a JSON document stored as text inside another, hence the escaped quotes. Only
// a non-empty rewards list counts: an empty list and a missing document both give false.
TEST(RecordsJson, MessageRewardsComeFromTheDataDocument) {
  struct Case {
    const char* message;
    bool hasRewards;
  } cases[] = {
      {R"({"id":1,"data":"{\"rewards\":[{\"effectType\":\"CURRENCY\",\"value\":5}]}"})", true},
      {R"({"id":2,"data":"{\"rewards\":[]}"})", false},
      {R"({"id":3})", false},
  };
  for (auto& c : cases) EXPECT_EQ(ReadRecord<MessageData>(c.message)->hasRewards, c.hasRewards) << c.message;
}

TEST(RecordsJson, OneBrokenMessageDoesNotFailTheInbox) {
  LogCount log;
  // The first message carries text that doesn't parse, the second a list with one empty reward.
  // The failure costs one log line and leaves hasRewards false for its own message; the second is
  // still read, and its empty reward is enough to count.
  auto inbox = ReadRecords<MessageData>(R"([{"id":1,"data":"not json"},{"id":2,"data":"{\"rewards\":[{}]}"}])");
  ASSERT_EQ(inbox->size(), 2u);
  EXPECT_EQ((*inbox)[0]->data, "not json") << "the message is kept";
  EXPECT_FALSE((*inbox)[0]->hasRewards);
  EXPECT_TRUE((*inbox)[1]->hasRewards);
  EXPECT_EQ(log.lines, 1);
}
