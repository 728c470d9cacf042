#pragma once
// The values a message's modal reads of its template's payload, the JSON document in the message's `data`, parsed
// on each evaluation. A message without data, a payload that does not read and a payload without the field give
// no value; a payload that does not read is no failure of the game state that brought it.
#include <algorithm>
#include "features/inbox/message_system.h"
#include "features/inbox/message_view.h"
#include "framework/one_field_view.h"
#include "model/model_vars.h"
#include "model/record.h"
#include "model/vars/shop.h"
#include "widgets/images/image_widgets.h"

#include "engine/core/log.h"

namespace tolva {

namespace inbox_detail {

using model::MessageData;
using model::MessageText;

template <class Payload>
inline model::Ptr<Payload> PayloadOf(const MessageData& m) {
  if (!m.data || m.data->empty()) return nullptr;
  try {
    return model::ReadRecord<Payload>(*m.data);
  } catch (const JsonError&) {
    return nullptr;
  }
}

inline model::LocaParams ParamsOf(const MessageData& m) {
  model::LocaParams params;
  if (m.locaParams)
    for (auto& [name, value] : *m.locaParams) params[name] = value.text;
  return params;
}

/// A text of the payload, styled or plain, with the message's parameters.
template <class Payload>
std::optional<std::string> TextOf(const MessageData& m, model::Ptr<MessageText> Payload::* field, bool styled) {
  auto p = PayloadOf<Payload>(m);
  if (!p || !(p.get()->*field)) return std::nullopt;
  const auto params = ParamsOf(m);
  return (p.get()->*field)->GetText(styled, &params);
}

template <class Payload, class T>
std::optional<T> NumberOf(const MessageData& m, T Payload::* field) {
  auto p = PayloadOf<Payload>(m);
  return p ? std::optional<T>(p.get()->*field) : std::nullopt;
}

template <class Payload>
std::optional<std::string> StringOf(const MessageData& m, model::Str Payload::* field) {
  auto p = PayloadOf<Payload>(m);
  return p ? p.get()->*field : std::nullopt;
}

/// The payload's rewards as the reward lists show them; none without rewards.
inline model::RefArray<model::Reward> RewardListOf(const MessageData& m) {
  auto p = PayloadOf<model::RewardMessageData>(m);
  if (!p || !p->rewards || p->rewards->empty()) return nullptr;
  auto out = std::make_shared<std::vector<model::Ptr<model::Reward>>>();
  for (auto& r : *p->rewards)
    if (r) out->push_back(model::Reward::FromEffectResult(r));
  return out;
}

inline std::optional<std::string> AchievementDescriptionOf(const MessageData& m) {
  auto p = PayloadOf<model::AchievementMessageData>(m);
  if (!p || !p->achievementId) return std::nullopt;
  return model::Translate("Achievements/" + *p->achievementId + "/Reward");
}

inline std::optional<std::string> SnippetsOf(const MessageData& m) {
  auto p = PayloadOf<model::MessageDataWithTextSnippets>(m);
  if (!p || !p->text) return std::nullopt;
  const auto params = ParamsOf(m);
  return MessageText::JoinSnippets(p->text, &params);
}

/// A text of the payload resolved plain, without a trailing space: an address, which styled resolution would end
/// with one.
template <class Payload>
std::optional<std::string> PlainOf(const MessageData& m, model::Ptr<MessageText> Payload::* field) {
  return TextOf(m, field, false);
}

/// Whether the payload's text resolves to something; false without a message, data or text.
template <class Payload>
bool HasTextOf(const MessageData& m, model::Ptr<MessageText> Payload::* field, bool styled) {
  auto t = TextOf(m, field, styled);
  return t && !t->empty();
}

template <class Payload, class T>
model::RefArray<T> ListOf(const MessageData& m, model::RefArray<T> Payload::* field) {
  auto p = PayloadOf<Payload>(m);
  return p ? p.get()->*field : nullptr;
}

/// A string-valued enumeration's member name as the payload holds it: none for an empty one, and a name outside
/// the set is logged and gives none, so that a bad payload never fails whatever applied the message.
template <class Enum>
std::optional<std::string> MemberOf(const model::Str& text) {
  if (!text || text->empty()) return std::nullopt;
  try {
    if (const Enum* e = Enum::FromString(text)) return e->ToString();
    log::Error("cant cast to " + *text);
  } catch (const std::exception& e) {
    log::Error(e.what());
  }
  return std::nullopt;
}

inline model::Ptr<model::Reward> FirstAchievementReward(const MessageData& m) {
  auto p = PayloadOf<model::AchievementMessageData>(m);
  if (!p || !p->rewards || p->rewards->empty() || !p->rewards->front()) return nullptr;
  return model::Reward::FromEffect(*p->rewards->front());
}

inline model::Ptr<model::MessageIcon> IconOf(const MessageData& m) {
  auto p = PayloadOf<model::MessageDataWithIcon>(m);
  return p ? p->icon : nullptr;
}

inline model::Array<model::Ptr<model::ShopItemConfig>> OfferListOf(const MessageData& m) {
  auto p = PayloadOf<model::OfferPopupShopMessageData>(m);
  if (!p || !p->offer) return nullptr;
  return std::make_shared<std::vector<model::Ptr<model::ShopItemConfig>>>(1, p->offer);
}

/// The row's text: `inboxText` plain with the message's parameters, those that are localisation keys translated.
inline std::optional<std::string> InboxStringOf(const MessageData& m) {
  if (!m.inboxText) return std::nullopt;
  model::LocaParams params;
  if (m.locaParams)
    for (auto& [name, value] : *m.locaParams) {
      std::string translated = model::TranslateOrEmpty(value.text);
      params[name] = translated.empty() ? value.text : translated;
    }
  auto text = m.inboxText->GetText(false, &params);
  if (!text) return std::nullopt;
  // A literal text takes the parameters too: each "{NAME}" replaced by its value.
  for (auto& [name, value] : params) {
    const std::string mark = "{" + name + "}";
    for (size_t at = text->find(mark); at != std::string::npos; at = text->find(mark, at + value.size()))
      text->replace(at, mark.size(), value);
  }
  return text;
}

/// The inbox as its list shows it, newest first: sorted by `createdAt` ascending, stably, then reversed, so that of
/// two made at the same moment the later in the list comes first.
inline model::RefArray<MessageData> NewestFirst(const std::vector<model::Ptr<MessageData>>& list) {
  std::vector<std::pair<size_t, model::Ptr<MessageData>>> order;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i]) order.emplace_back(i, list[i]);
  std::ranges::sort(order, [](auto& a, auto& b) {
    return a.second->createdAt != b.second->createdAt ? a.second->createdAt < b.second->createdAt : a.first < b.first;
  });
  auto items = std::make_shared<std::vector<model::Ptr<MessageData>>>();
  for (auto it = order.rbegin(); it != order.rend(); ++it) items->push_back(it->second);
  return items;
}

}  // namespace inbox_detail

using namespace inbox_detail;
using model::LeagueLevelMessageData;
using model::LeagueRewardsMessageData;
using model::LevelUpMessageData;
using model::LiveOpsLinkMessageData;
using model::LiveOpsMessageData;
using model::MatchRewardMessageData;
using model::RankingEventEndedMessageData;
using model::RankingEventStartedMessageData;
using model::RatingMessageData;
using model::SeasonRewardMessageData;
using model::SystemMessageData;
using model::TournamentRewardsMessageData;
using model::WorldEventMessageData;

TOLVA_VIEW(RewardListFromMessageData, SceneRewardListViewBase, MessageDataReference, "_message", RewardListOf(r));
TOLVA_VIEW(TitleFromLevelUpMessage, SceneStringViewBase, MessageDataReference, "_message",
           TextOf(r, &LevelUpMessageData::title, true));
TOLVA_VIEW(LevelFromLevelUpMessage, SceneIntViewBase, MessageDataReference, "_message",
           NumberOf(r, &LevelUpMessageData::level));
TOLVA_VIEW(LeagueLevelFromLeagueLevelUpMessage, SceneIntViewBase, MessageDataReference, "_message",
           NumberOf(r, &LeagueLevelMessageData::leagueLevel));
TOLVA_VIEW(LeaguePromotionFromLeagueLevelUpMessage, SceneStringViewBase, MessageDataReference, "_message",
           StringOf(r, &LeagueLevelMessageData::promotion));
TOLVA_VIEW(LeagueLevelFromSeasonRewardMessage, SceneIntViewBase, MessageDataReference, "_message",
           NumberOf(r, &SeasonRewardMessageData::leagueLevel));
TOLVA_VIEW(RankFromSeasonRewardMessage, SceneIntViewBase, MessageDataReference, "_message",
           NumberOf(r, &SeasonRewardMessageData::rank));
TOLVA_VIEW(PlacementFromTournamentRewardMessage, SceneIntViewBase, MessageDataReference, "_message",
           NumberOf(r, &TournamentRewardsMessageData::placement));
TOLVA_MESSAGE_TEXT_VIEW(TournamentNameFromTournamentRewardMessage, SceneStringViewBase,
                        TextOf(r, &TournamentRewardsMessageData::tournamentName, true));
TOLVA_VIEW(TitleFromMatchRewardMessage, SceneStringViewBase, MessageDataReference, "_message",
           TextOf(r, &MatchRewardMessageData::title, true));
TOLVA_MESSAGE_TEXT_VIEW(DescriptionFromMatchRewardMessageData, SceneStringViewBase,
                        TextOf(r, &MatchRewardMessageData::description, true));
TOLVA_VIEW(RankingPointsDeltaFromMatchRewardMessage, SceneIntViewBase, MessageDataReference, "_message",
           NumberOf(r, &MatchRewardMessageData::rankingPointsDelta));
TOLVA_VIEW(TitleFromLiveOpsMessage, SceneStringViewBase, MessageDataReference, "_message",
           TextOf(r, &LiveOpsMessageData::title, true));
TOLVA_MESSAGE_TEXT_VIEW(ContentFromLiveOpsMessage, SceneStringViewBase, TextOf(r, &LiveOpsMessageData::content, false));
TOLVA_MESSAGE_TEXT_VIEW(DescriptionFromRankingEventStartedMessage, SceneStringViewBase,
                        TextOf(r, &RankingEventStartedMessageData::description, true));
TOLVA_VIEW(RankFromRankingEventEndedMessage, SceneIntViewBase, MessageDataReference, "_message",
           NumberOf(r, &RankingEventEndedMessageData::rank));
TOLVA_MESSAGE_TEXT_VIEW(SenderNameFromWorldEvent, SceneStringViewBase,
                        TextOf(r, &WorldEventMessageData::senderName, false));
TOLVA_MESSAGE_TEXT_VIEW(SenderHandleFromWorldEventTweet, SceneStringViewBase,
                        TextOf(r, &WorldEventMessageData::senderHandle, false));
TOLVA_VIEW(TextContentFromMessageDataSnippets, SceneStringViewBase, MessageDataReference, "_message", SnippetsOf(r));
TOLVA_MESSAGE_TEXT_VIEW(AchievementDescriptionFromAchievementMessageData, SceneStringViewBase,
                        AchievementDescriptionOf(r));

/// A static icon's asset address, as the editor-set table of addresses gives it for the icon's key; none for any
/// other icon and for a key the table lacks.
class IconAddressFromMessageIcon : public SceneStringViewBase {
 public:
  void Describe(Fields& f) override { f("_messageIcon", icon).Required("_spriteAddressConfig", addresses); }
  Sources EventSources() override { return {icon}; }
  std::optional<std::string> Compute() override {
    auto i = icon.Value();
    if (!i || i->type != model::IconType::STATIC) return std::nullopt;
    return addresses->GetSpriteAddress(i->icon);
  }
  MessageIconReference icon;
  Handle<SpriteAddressConfig> addresses;
};

TOLVA_VIEW(RewardsFromLevelUpMessage, SceneEffectResultListViewBase, MessageDataReference, "_message",
           ListOf(r, &LevelUpMessageData::rewards));
// The same field as LeagueLevelFromLeagueLevelUpMessage: the message names no rank of its own.
TOLVA_VIEW(LeagueRankFromLeagueLevelUpMessage, SceneIntViewBase, MessageDataReference, "_message",
           NumberOf(r, &LeagueLevelMessageData::leagueLevel));
TOLVA_VIEW(LeaguePositionFromLeagueRewardsMessage, SceneIntViewBase, MessageDataReference, "_message",
           NumberOf(r, &LeagueRewardsMessageData::position));
TOLVA_VIEW(LeaguePromotionFromLeagueRewardsMessage, SceneStringViewBase, MessageDataReference, "_message",
           StringOf(r, &LeagueRewardsMessageData::promotion));
TOLVA_VIEW(LeagueRewardsFromLeagueRewardsMessage, SceneEffectResultListViewBase, MessageDataReference, "_message",
           ListOf(r, &LeagueRewardsMessageData::rewards));
TOLVA_VIEW(OpponentNameFromMatchRewardMessageData, SceneStringViewBase, MessageDataReference, "_message",
           TextOf(r, &MatchRewardMessageData::opponentName, true));
TOLVA_VIEW(OpponentFromMatchRewardMessage, SceneTeamViewBase, MessageDataReference, "_message", [&] {
  auto p = PayloadOf<MatchRewardMessageData>(r);
  return p ? p->opponent : nullptr;
}());
TOLVA_VIEW(MatchOutcomeFromMatchRewardMessage, SceneStringViewBase, MessageDataReference, "_message", [&] {
  auto p = PayloadOf<MatchRewardMessageData>(r);
  return p ? MemberOf<model::MatchOutcome>(p->matchOutcome) : std::nullopt;
}());
TOLVA_VIEW(MatchTypeFromMatchRewardMessage, SceneStringViewBase, MessageDataReference, "_message", [&] {
  auto p = PayloadOf<MatchRewardMessageData>(r);
  return p ? MemberOf<model::MatchType>(p->matchType) : std::nullopt;
}());
TOLVA_VIEW(HasContentFromLiveOpsMessageData, SceneBoolViewBase, MessageDataReference, "_message",
           HasTextOf(r, &LiveOpsMessageData::content, true));
TOLVA_VIEW(LinkButtonTitleFromLiveOpsMessageData, SceneStringViewBase, MessageDataReference, "_message",
           TextOf(r, &LiveOpsLinkMessageData::linkTitle, true));
// Addresses resolve plain: a styled text ends in a space, which no address may hold.
TOLVA_VIEW(LinkURLFromLiveOpsMessageData, SceneStringViewBase, MessageDataReference, "_message",
           PlainOf(r, &LiveOpsLinkMessageData::linkUrl));
TOLVA_VIEW(ImageURLFromLiveOpsMessageTemplate, SceneStringViewBase, MessageDataReference, "_message",
           PlainOf(r, &LiveOpsLinkMessageData::linkImage));
TOLVA_VIEW(HasLinkButtonFromLiveOpsMessageData, SceneBoolViewBase, MessageDataReference, "_message",
           HasTextOf(r, &LiveOpsLinkMessageData::linkTitle, true));
TOLVA_VIEW(HasLinkURLFromLiveOpsMessageData, SceneBoolViewBase, MessageDataReference, "_message",
           HasTextOf(r, &LiveOpsLinkMessageData::linkUrl, false));
TOLVA_VIEW(HasImageFromLiveOpsMessageData, SceneBoolViewBase, MessageDataReference, "_message",
           HasTextOf(r, &LiveOpsLinkMessageData::linkImage, false));
TOLVA_VIEW(TitleStringFromSystemMessageData, SceneStringViewBase, MessageDataReference, "_message",
           TextOf(r, &SystemMessageData::title, true));
TOLVA_MESSAGE_TEXT_VIEW(ContentStringFromSystemMessageData, SceneStringViewBase,
                        TextOf(r, &SystemMessageData::text, true));
TOLVA_VIEW(ImageUrlFromRankingEventStartedMessage, SceneStringViewBase, MessageDataReference, "_message",
           StringOf(r, &RankingEventStartedMessageData::imageUrl));
TOLVA_VIEW(ImageUrlFromRankingEventEndedMessage, SceneStringViewBase, MessageDataReference, "_message",
           StringOf(r, &RankingEventEndedMessageData::imageUrl));
TOLVA_VIEW(TriggerStringFromWorldEvent, SceneStringViewBase, MessageDataReference, "_message",
           StringOf(r, &WorldEventMessageData::triggerType));
TOLVA_VIEW(RewardFromAchievementMessageData, SceneRewardViewBase, MessageDataReference, "_message",
           FirstAchievementReward(r));
TOLVA_VIEW(MessageIconFromMessageData, SceneMessageIconViewBase, MessageDataReference, "_message", IconOf(r));
TOLVA_VIEW(ShopItemListFromOfferPopupShopMessageData, SceneShopItemConfigListViewBase, MessageDataReference, "_message",
           OfferListOf(r));
TOLVA_VIEW(ProfilePictureSetupFromMessageIcon, SceneProfilePictureSetupViewBase, MessageIconReference, "_messageIcon",
           r.portrait);

// The values of the message record that its row and modal read.
TOLVA_MESSAGE_TEXT_VIEW(InboxStringFromMessageData, SceneStringViewBase, InboxStringOf(r));
/// When the message was made, as local time to the whole second.
TOLVA_VIEW(DateTimeFromMessageData, SceneDateTimeViewBase, MessageDataReference, "_message",
           DateTime{model::TimestampToLocal(r.createdAt), DateKind::Local});
TOLVA_VIEW(InboxIconFromMessageData, SceneMessageIconViewBase, MessageDataReference, "_message", r.inboxIcon);
TOLVA_VIEW(SpriteNameFromMessageIcon, SceneStringViewBase, MessageIconReference, "_messageIcon", r.icon);
TOLVA_VIEW(AutopopupBoolFromMessageData, SceneBoolViewBase, MessageDataReference, "_message", r.autopopup && !r.read);
TOLVA_VIEW(UnreadBoolFromMessageData, SceneBoolViewBase, MessageDataReference, "_message", !r.read);
TOLVA_VIEW(DeletableBoolFromMessageData, SceneBoolViewBase, MessageDataReference, "_message", r.deletable);
TOLVA_VIEW(HasRewardFromMessage, SceneBoolViewBase, MessageDataReference, "_message", r.hasRewards);
TOLVA_VIEW(EmptyBoolFromMessageDataList, SceneBoolViewBase, MessageDataListReference, "_messages", r.empty());

namespace inbox_detail {
/// Whether the inbox holds, besides `m`, an unread message of its template with rewards that pops up by itself:
/// one that collecting all of the template's rewards would collect after it.
inline bool MoreToCollectLike(const MessageData& m, const std::vector<model::Ptr<MessageData>>& inbox) {
  if (!m.hasRewards || !m.templateId) return false;
  return std::any_of(inbox.begin(), inbox.end(), [&](const model::Ptr<MessageData>& other) {
    return other && other->id != m.id && other->templateId == m.templateId && other->hasRewards && other->autopopup &&
           !other->read;
  });
}
}  // namespace inbox_detail
/// Whether the message's modal offers to collect all of its template's rewards (`MoreToCollectLike`).
TOLVA_VIEW2(MoreToCollectFromMessageData, SceneBoolViewBase, MessageDataReference, "_message", message,
            MessageDataListReference, "_messages", messages, inbox_detail::MoreToCollectLike(message, messages));

}  // namespace tolva
