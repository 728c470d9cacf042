/*
 * Holds an inbox message and the typed records for the JSON text in its `data` field. Once the
 * message is read, its OnAfterRead parses `data` as the common reward record just to set
 * `hasRewards`, and drops the parsed copy. Each record's Describe names the fields that are read
 * and saved. Kinds deriving from RewardMessageData share its `rewards`; the others stand alone.
 * The last types are client-built content for information boxes and purchase offers.
 */
#pragma once
// Inbox messages, the records their `data` documents hold, purchase needs of messages and information boxes.
#include "engine/core/enum_members.h"
#include "model/items.h"
#include "model/team.h"

namespace tolva::model {

enum class IconType : int32_t { None, STATIC, PORTRAIT };

// Describe passes both `icon` and `portrait` whatever `type` says, so nothing here guarantees that
// the matching one is present.
struct MessageIcon {
  IconType type = IconType::None;
  Str icon{};
  Ptr<ProfilePictureSetup> portrait{};
  void Describe(Fields& f) { f("type", type)("icon", icon)("portrait", portrait); }
};

/// An inbox message; `data` is the JSON document of the kind's message-data record.
struct MessageData {
  int64_t id = 0;
  int64_t createdAt = 0;
  Str groupTag{};
  Ptr<MessageIcon> inboxIcon{};
  Ptr<MessageText> inboxText{};
  bool deletable = false;
  bool read = false;
  bool autopopup = false;
  Str templateId{};
  // A document inside a string: it needs its own parse, with the record type that fits the
  // message.
  Str data{};
  // Derived from `data` and absent from Describe. Code that changes `data` later has to run
  // OnAfterRead again, or this keeps the old answer.
  bool hasRewards = false;
  Dict<AnyValue> locaParams{};
  /// `hasRewards`: `data` reads as a reward record with a non-empty reward list. A `data` that is not such a
  /// document is logged and has no rewards; the message itself stays readable.
  void OnAfterRead();
  void Describe(Fields& f) {
    f("id", id)("createdAt", createdAt)("groupTag", groupTag)("inboxIcon", inboxIcon)("inboxText", inboxText)(
        "deletable", deletable)("read", read)("autopopup", autopopup)("templateId", templateId)("data", data)(
        "locaParams", locaParams);
  }
};

// Describe is virtual so that a derived record seen through a base reference still passes its own
// fields. Reading a document as this exact type asks for the rewards alone, which is what
// MessageData::OnAfterRead relies on.
struct RewardMessageData {
  RefArray<EffectResult> rewards{};
  virtual ~RewardMessageData() = default;
  virtual void Describe(Fields& f) { f("rewards", rewards); }
};

struct GearFameMessageData : RewardMessageData {
  Ptr<MessageText> title{};
  Ptr<MessageText> description{};
  void Describe(Fields& f) override {
    // The override replaces the base version, so without this call `rewards` would be neither read
    // nor saved. The other derived records follow the same pattern.
    RewardMessageData::Describe(f);
    f("title", title)("description", description);
  }
};

struct LeagueLevelMessageData : RewardMessageData {
  int32_t leagueLevel = 0;
  Str promotion{};
  void Describe(Fields& f) override {
    RewardMessageData::Describe(f);
    f("leagueLevel", leagueLevel)("promotion", promotion);
  }
};

struct LeagueRewardsMessageData : RewardMessageData {
  int32_t position = 0;
  Str promotion{};
  void Describe(Fields& f) override {
    RewardMessageData::Describe(f);
    f("position", position)("promotion", promotion);
  }
};

struct LevelUpMessageData : RewardMessageData {
  Ptr<MessageText> title{};
  Ptr<MessageText> description{};
  int32_t level = 0;
  void Describe(Fields& f) override {
    RewardMessageData::Describe(f);
    f("title", title)("description", description)("level", level);
  }
};

struct MatchRewardMessageData : RewardMessageData {
  Ptr<MessageText> title{};
  Ptr<MessageText> description{};
  Ptr<MessageText> opponentName{};
  Str matchOutcome{};
  Str matchType{};
  int32_t rankingPointsDelta = 0;
  Ptr<Team> opponent{};
  const MatchOutcome* GetMatchOutcome() const { return MatchOutcome::FromString(matchOutcome); }
  const MatchType* GetMatchType() const { return MatchType::FromString(matchType); }
  void Describe(Fields& f) override {
    RewardMessageData::Describe(f);
    f("title", title)("description", description)("opponentName", opponentName)("matchOutcome", matchOutcome)(
        "matchType", matchType)("rankingPointsDelta", rankingPointsDelta)("opponent", opponent);
  }
};

struct RankingEventEndedMessageData : RewardMessageData {
  Str imageUrl{};
  int32_t rank = 0;
  void Describe(Fields& f) override {
    RewardMessageData::Describe(f);
    f("imageUrl", imageUrl)("rank", rank);
  }
};

struct RemoteMessageData : RewardMessageData {
  Str url{};
  Ptr<MessageText> title{};
  void Describe(Fields& f) override {
    RewardMessageData::Describe(f);
    f("url", url)("title", title);
  }
};

struct SeasonRewardMessageData : RewardMessageData {
  int32_t leagueLevel = 0;
  int32_t rank = 0;
  void Describe(Fields& f) override {
    RewardMessageData::Describe(f);
    f("leagueLevel", leagueLevel)("rank", rank);
  }
};

struct AchievementMessageData {
  // These are Effect entries, not the EffectResult of the reward records, so they become a Reward
  // through Reward::FromEffect, which takes the amount from GetValue.
  RefArray<Effect> rewards{};
  Str achievementId{};
  void Describe(Fields& f) { f("rewards", rewards)("achievementId", achievementId); }
};

// Carries the same `rewards` list as RewardMessageData but does not derive from it, so it can't be
// passed where that base is expected.
struct TournamentRewardsMessageData {
  RefArray<EffectResult> rewards{};
  int32_t placement = 0;
  Ptr<MessageText> tournamentName{};
  void Describe(Fields& f) { f("rewards", rewards)("placement", placement)("tournamentName", tournamentName); }
};

struct LiveOpsMessageData {
  Ptr<MessageText> title{};
  Ptr<MessageText> content{};
  void Describe(Fields& f) { f("title", title)("content", content); }
};

struct LiveOpsLinkMessageData {
  Ptr<MessageText> linkTitle{};
  Ptr<MessageText> linkUrl{};
  Ptr<MessageText> linkImage{};
  void Describe(Fields& f) { f("linkTitle", linkTitle)("linkUrl", linkUrl)("linkImage", linkImage); }
};

struct RankingEventStartedMessageData {
  Str imageUrl{};
  Ptr<MessageText> description{};
  void Describe(Fields& f) { f("imageUrl", imageUrl)("description", description); }
};

struct RatingMessageData {
  Ptr<MessageText> headerText{};
  Ptr<MessageText> bodyText{};
  bool showNeverButton = false;
  void Describe(Fields& f) { f("headerText", headerText)("bodyText", bodyText)("showNeverButton", showNeverButton); }
};

struct SystemMessageData {
  Ptr<MessageText> title{};
  Ptr<MessageText> text{};
  Str triggerType{};
  void Describe(Fields& f) { f("title", title)("text", text)("triggerType", triggerType); }
};

struct WorldEventMessageData {
  Ptr<MessageText> senderName{};
  Ptr<MessageText> senderHandle{};
  // A list of texts, where SystemMessageData has a single one under the same key `text`.
  RefArray<MessageText> text{};
  Ptr<MessageIcon> icon{};
  Str triggerType{};
  void Describe(Fields& f) {
    f("senderName", senderName)("senderHandle", senderHandle)("text", text)("icon", icon)("triggerType", triggerType);
  }
};

struct OfferPopupShopMessageData {
  // The whole shop item is embedded, with its amounts and effects, rather than an id to look up.
  Ptr<ShopItemConfig> offer{};
  void Describe(Fields& f) { f("offer", offer); }
};

struct MessageDataWithIcon {
  Ptr<MessageIcon> icon{};
  void Describe(Fields& f) { f("icon", icon); }
};

struct MessageDataWithTextSnippets {
  RefArray<MessageText> text{};
  void Describe(Fields& f) { f("text", text); }
};

}  // namespace tolva::model
namespace tolva {
/// The link of an information box, defined with the shell.
struct InfoboxRedirect;
}  // namespace tolva
namespace tolva::model {

/// The content of an information box, built by the client; `source` is the analytics screen number. `redirect`
/// is made at run time only, so it is not saved.
struct InfoboxConfig {
  bool useLocaWithoutKey = false;
  Str titleLoca{};
  Dict<AnyValue> titleParams{};
  Str contentLoca{};
  Dict<AnyValue> contentParams{};
  bool isAnimated = false;
  // A shared_ptr accepts the forward-declared type; only code that creates or looks into a
  // redirect needs the full definition.
  std::shared_ptr<InfoboxRedirect> redirect{};
  int32_t source = 0;
  void Describe(Fields& f) {
    f("useLocaWithoutKey", useLocaWithoutKey)("titleLoca", titleLoca)("titleParams", titleParams)(
        "contentLoca", contentLoca)("contentParams", contentParams)("isAnimated", isAnimated)("source", source);
  }
};

/// A purchase offered by an inbox message.
struct MessagePurchaseNeed : PurchaseNeed {
  // Shares ownership, so the message lives at least as long as the offer holding it.
  Ptr<MessageData> messageData{};
  void Describe(Fields& f) override {
    PurchaseNeed::Describe(f);
    f("messageData", messageData);
  }
};
}  // namespace tolva::model

// Lists the member names at global scope; a member added to IconType has to be added here too.
TOLVA_ENUM_MEMBERS(tolva::model::IconType, None, STATIC, PORTRAIT);
