// The values of a message and its payload: what each template's modal reads, the addresses that links and images
// open, and the payloads that do not read, which give no value and never fail.
#include <gtest/gtest.h>

#include "engine/scene/runtime.h"
#include "features/inbox/message_values.h"

using namespace tolva;
using model::MessageData;
using model::Ptr;

namespace {

Ptr<MessageData> With(std::string data, int64_t id = 1, int64_t createdAt = 0) {
  auto m = std::make_shared<MessageData>();
  m->id = id;
  m->createdAt = createdAt;
  m->data = std::move(data);
  return m;
}

std::string Raw(const char* text) { return std::string(R"({"text":")") + text + R"(","textType":"Raw"})"; }

class MessageValuesTest : public ::testing::Test {
 protected:
  std::unique_ptr<Runtime> rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
};

TEST_F(MessageValuesTest, LinksAndImagesAreTheirAddressesWithoutTheSpaceStyledTextsEndWith) {
  auto m = With(R"({"linkTitle":)" + Raw("Read more") + R"(,"linkUrl":)" + Raw("https://example.org/news") +
                R"(,"linkImage":)" + Raw("https://example.org/a.png") + "}");
  EXPECT_EQ(getters::LinkURLFromLiveOpsMessageData(*m), "https://example.org/news");
  EXPECT_EQ(getters::ImageURLFromLiveOpsMessageTemplate(*m), "https://example.org/a.png");
  EXPECT_EQ(getters::LinkButtonTitleFromLiveOpsMessageData(*m), "Read more ");  // styled, as every title
  EXPECT_TRUE(getters::HasLinkButtonFromLiveOpsMessageData(*m));
  EXPECT_TRUE(getters::HasLinkURLFromLiveOpsMessageData(*m));
  // A title that resolves to nothing offers no button.
  auto empty = With(R"({"linkTitle":)" + Raw("") + "}");
  EXPECT_FALSE(getters::HasLinkButtonFromLiveOpsMessageData(*empty));
  EXPECT_FALSE(getters::HasImageFromLiveOpsMessageData(*empty));
}

TEST_F(MessageValuesTest, PayloadsThatDoNotReadGiveNoValueAndNeverFail) {
  for (const char* data : {"", "not json", "[1,2]", R"({"level":"ten"})"}) {
    SCOPED_TRACE(data);
    auto m = With(data);
    EXPECT_EQ(getters::LevelFromLevelUpMessage(*m), std::nullopt);
    EXPECT_EQ(getters::TitleFromMatchRewardMessage(*m), std::nullopt);
    EXPECT_EQ(getters::RewardListFromMessageData(*m), nullptr);
    EXPECT_FALSE(getters::HasContentFromLiveOpsMessageData(*m));
    EXPECT_FALSE(ContainsReward(*m));
  }
  // An outcome outside its set is no value; an empty one too; a member reads as itself.
  EXPECT_EQ(getters::MatchOutcomeFromMatchRewardMessage(*With(R"({"matchOutcome":"DRAW"})")), std::nullopt);
  EXPECT_EQ(getters::MatchOutcomeFromMatchRewardMessage(*With(R"({"matchOutcome":""})")), std::nullopt);
  EXPECT_EQ(getters::MatchOutcomeFromMatchRewardMessage(*With(R"({"matchOutcome":"WIN"})")), "WIN");
  EXPECT_EQ(getters::MatchTypeFromMatchRewardMessage(*With(R"({"matchType":"SCRIM"})")), "SCRIM");
  // A key the document lacks reads as the record's default.
  EXPECT_EQ(getters::RankFromSeasonRewardMessage(*With("{}")), 0);
}

TEST_F(MessageValuesTest, EachTemplatesFieldsReadAsTheModalsShowThem) {
  auto league = With(R"({"leagueLevel":3,"promotion":"PROMOTE"})");
  EXPECT_EQ(getters::LeagueRankFromLeagueLevelUpMessage(*league), 3);
  EXPECT_EQ(getters::LeagueLevelFromLeagueLevelUpMessage(*league), 3);
  EXPECT_EQ(getters::LeaguePromotionFromLeagueLevelUpMessage(*league), "PROMOTE");

  auto rewards = With(R"({"rewards":[{"effectType":"CURRENCY","subType":"HC","value":25}],"level":4})");
  auto list = getters::RewardListFromMessageData(*rewards);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 1u);
  EXPECT_EQ((*list)[0]->amount, 25);
  EXPECT_EQ(getters::LevelFromLevelUpMessage(*rewards), 4);

  // An achievement without rewards gives no reward; with one, its first.
  EXPECT_EQ(getters::RewardFromAchievementMessageData(*With(R"({"achievementId":"first"})")), nullptr);
  auto achievement = getters::RewardFromAchievementMessageData(
      *With(R"({"rewards":[{"effectType":"CURRENCY","subType":"VC","value":9}],"achievementId":"first"})"));
  ASSERT_TRUE(achievement);
  EXPECT_EQ(achievement->amount, 9);

  // The offer of an offer message is a list of one.
  auto offer = getters::ShopItemListFromOfferPopupShopMessageData(*With(R"({"offer":{"id":"pack"}})"));
  ASSERT_TRUE(offer);
  EXPECT_EQ(offer->size(), 1u);
  EXPECT_EQ(getters::ShopItemListFromOfferPopupShopMessageData(*With("{}")), nullptr);
}

TEST_F(MessageValuesTest, TheRowTextTakesTheMessagesParametersAndTheDateItsWholeSecond) {
  auto m = With("{}");
  m->inboxText = model::MessageText::FromRawString(std::string("Level {LEVEL} reached"));
  m->locaParams = std::make_shared<std::map<std::string, model::AnyValue>>();
  (*m->locaParams)["LEVEL"] = model::AnyValue{"4"};
  EXPECT_EQ(getters::InboxStringFromMessageData(*m), "Level 4 reached");
  m->createdAt = 1'500;
  EXPECT_EQ(getters::DateTimeFromMessageData(*m).ticks, model::TimestampToLocal(1'000));
}

TEST_F(MessageValuesTest, TheListIsNewestFirstAndOfEqualTimesTheLaterInTheListFirst) {
  std::vector<Ptr<MessageData>> list = {With("{}", 1, 100), With("{}", 2, 300), With("{}", 3, 100), With("{}", 4, 200)};
  auto shown = inbox_detail::NewestFirst(list);
  std::vector<int64_t> ids;
  for (auto& m : *shown) ids.push_back(m->id);
  EXPECT_EQ(ids, (std::vector<int64_t>{2, 4, 3, 1}));
}

// A static icon's address comes from the table of addresses by its key; a portrait, no icon and a key the table
// lacks give none.
TEST_F(MessageValuesTest, AStaticIconsAddressIsTheTablesAddressOfItsKey) {
  Object& root = rt->AddScene("S").Root();
  auto& icon = root.Add<MessageIconSceneVariable>();
  auto& table = rt->assets().Create<SpriteAddressConfig>("Icons");
  table._sprites = {{"trophy", "Mailbox/trophy"}};
  auto& address = root.AddChild("Address").Add<IconAddressFromMessageIcon>();
  address.icon.UseScene(&icon);
  address.addresses = Handle<SpriteAddressConfig>(&table);
  auto of = [](model::IconType type, const char* key) {
    return std::make_shared<model::MessageIcon>(model::MessageIcon{type, std::string(key), nullptr});
  };
  struct Case {
    model::Ptr<model::MessageIcon> icon;
    std::optional<std::string> address;
  } cases[] = {{of(model::IconType::STATIC, "trophy"), "Mailbox/trophy"},
               {of(model::IconType::STATIC, "unknown"), std::nullopt},
               {of(model::IconType::PORTRAIT, "trophy"), std::nullopt},
               {of(model::IconType::None, "trophy"), std::nullopt},
               {nullptr, std::nullopt}};
  for (auto& c : cases) {
    icon.Set(c.icon);
    EXPECT_EQ(address.Value(), c.address) << (c.icon && c.icon->icon ? *c.icon->icon : "no icon");
  }
}

}  // namespace

// A message's modal offers to collect all of its template's rewards while another unread message of the template
// with rewards waits to pop up; a read one, one without rewards, one that waits in the list alone, one of another
// template or the message itself does not count.
TEST_F(MessageValuesTest, CollectingAllIsOfferedWhileAnotherRewardOfTheTemplateWaitsToPopUp) {
  auto message = [](int64_t id, const char* templateId, bool rewards = true, bool autopopup = true, bool read = false) {
    auto m = With("{}", id);
    m->templateId = std::string(templateId);
    m->hasRewards = rewards;
    m->autopopup = autopopup;
    m->read = read;
    return m;
  };
  const auto shown = message(1, "SeasonReward");
  struct Case {
    const char* what;
    Ptr<MessageData> other;
    bool offered;
  };
  const Case cases[] = {
      {"another of the template", message(2, "SeasonReward"), true},
      {"of another template", message(2, "LevelUp"), false},
      {"read", message(2, "SeasonReward", true, true, true), false},
      {"without rewards", message(2, "SeasonReward", false), false},
      {"that stays in the list", message(2, "SeasonReward", true, false), false},
      {"the message itself again", message(1, "SeasonReward"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(inbox_detail::MoreToCollectLike(*shown, {shown, nullptr, c.other}), c.offered);
  }
  // A message without rewards offers none, however many of its template wait.
  EXPECT_FALSE(inbox_detail::MoreToCollectLike(*message(3, "SeasonReward", false), {shown}));
}
