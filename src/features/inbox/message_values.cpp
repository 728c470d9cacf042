// The values a message's modal reads of its template's payload, the JSON document in the message's `data`, parsed
// on each evaluation. A message without data, a payload that does not read and a payload without the field give
// no value; a payload that does not read is no failure of the game state that brought it.
#include "features/inbox/message_system.h"
#include "framework/one_field_view.h"
#include "model/model_vars.h"
#include "model/record.h"

namespace tolva {

namespace {

using model::MessageData;
using model::MessageText;

template <class Payload>
model::Ptr<Payload> PayloadOf(const MessageData& m) {
  if (!m.data || m.data->empty()) return nullptr;
  try {
    return model::ReadRecord<Payload>(*m.data);
  } catch (const JsonError&) {
    return nullptr;
  }
}

model::LocaParams ParamsOf(const MessageData& m) {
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
model::RefArray<model::Reward> RewardListOf(const MessageData& m) {
  auto p = PayloadOf<model::RewardMessageData>(m);
  if (!p || !p->rewards || p->rewards->empty()) return nullptr;
  auto out = std::make_shared<std::vector<model::Ptr<model::Reward>>>();
  for (auto& r : *p->rewards)
    if (r) out->push_back(model::Reward::FromEffectResult(r));
  return out;
}

std::optional<std::string> AchievementDescriptionOf(const MessageData& m) {
  auto p = PayloadOf<model::AchievementMessageData>(m);
  if (!p || !p->achievementId) return std::nullopt;
  return model::Translate("Achievements/" + *p->achievementId + "/Reward");
}

std::optional<std::string> SnippetsOf(const MessageData& m) {
  auto p = PayloadOf<model::MessageDataWithTextSnippets>(m);
  if (!p || !p->text) return std::nullopt;
  const auto params = ParamsOf(m);
  return MessageText::JoinSnippets(p->text, &params);
}

}  // namespace

using model::LeagueLevelMessageData;
using model::LevelUpMessageData;
using model::LiveOpsMessageData;
using model::MatchRewardMessageData;
using model::RankingEventEndedMessageData;
using model::RankingEventStartedMessageData;
using model::SeasonRewardMessageData;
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
TOLVA_VIEW(TournamentNameFromTournamentRewardMessage, SceneStringViewBase, MessageDataReference, "_message",
           TextOf(r, &TournamentRewardsMessageData::tournamentName, true));
TOLVA_VIEW(TitleFromMatchRewardMessage, SceneStringViewBase, MessageDataReference, "_message",
           TextOf(r, &MatchRewardMessageData::title, true));
TOLVA_VIEW(DescriptionFromMatchRewardMessageData, SceneStringViewBase, MessageDataReference, "_message",
           TextOf(r, &MatchRewardMessageData::description, true));
TOLVA_VIEW(RankingPointsDeltaFromMatchRewardMessage, SceneIntViewBase, MessageDataReference, "_message",
           NumberOf(r, &MatchRewardMessageData::rankingPointsDelta));
TOLVA_VIEW(TitleFromLiveOpsMessage, SceneStringViewBase, MessageDataReference, "_message",
           TextOf(r, &LiveOpsMessageData::title, true));
TOLVA_VIEW(ContentFromLiveOpsMessage, SceneStringViewBase, MessageDataReference, "_message",
           TextOf(r, &LiveOpsMessageData::content, false));
TOLVA_VIEW(DescriptionFromRankingEventStartedMessage, SceneStringViewBase, MessageDataReference, "_message",
           TextOf(r, &RankingEventStartedMessageData::description, true));
TOLVA_VIEW(RankFromRankingEventEndedMessage, SceneIntViewBase, MessageDataReference, "_message",
           NumberOf(r, &RankingEventEndedMessageData::rank));
TOLVA_VIEW(SenderNameFromWorldEvent, SceneStringViewBase, MessageDataReference, "_message",
           TextOf(r, &WorldEventMessageData::senderName, false));
TOLVA_VIEW(SenderHandleFromWorldEventTweet, SceneStringViewBase, MessageDataReference, "_message",
           TextOf(r, &WorldEventMessageData::senderHandle, false));
TOLVA_VIEW(TextContentFromMessageDataSnippets, SceneStringViewBase, MessageDataReference, "_message", SnippetsOf(r));
TOLVA_VIEW(AchievementDescriptionFromAchievementMessageData, SceneStringViewBase, MessageDataReference, "_message",
           AchievementDescriptionOf(r));

}  // namespace tolva
