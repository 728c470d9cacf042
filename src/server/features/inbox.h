#pragma once
// The inbox's section of the game's numbers, and the call through which any feature posts a message to a team's
// inbox.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/describe.h"
#include "model/effects.h"

namespace tolva::server {

class Call;

struct InboxEconomy {
  /// A new club's first message: a gift of hard currency to collect.
  int inboxWelcomeHc = 50;
  /// Hard currency for each fame level reached, collected from the level-up message.
  int inboxLevelUpHc = 25;
  /// Hard currency of a season's end: promoted, kept at the level, relegated.
  int inboxSeasonPromotedHc = 60, inboxSeasonKeptHc = 30, inboxSeasonRelegatedHc = 10;
  /// How many results of league matches the inbox keeps; older ones go as new ones come.
  int inboxMatchResultsKept = 5;
  /// Days with a won match before the club is asked to rate the game, and again after as many more while it has
  /// neither opted out nor seen the store's review dialog and no earlier request waits in its inbox, up to
  /// `inboxRatingAsks` times in all.
  int inboxRatingGoodDays = 3;
  int inboxRatingAsks = 2;
  /// The most messages an inbox holds: beyond it the oldest without rewards go, read ones first.
  int inboxMaxMessages = 60;
  void Describe(Fields& f) {
    f("inboxWelcomeHc", inboxWelcomeHc)("inboxLevelUpHc", inboxLevelUpHc)("inboxSeasonPromotedHc",
                                                                          inboxSeasonPromotedHc);
    f("inboxSeasonKeptHc", inboxSeasonKeptHc)("inboxSeasonRelegatedHc", inboxSeasonRelegatedHc);
    f("inboxMatchResultsKept", inboxMatchResultsKept)("inboxRatingGoodDays", inboxRatingGoodDays);
    f("inboxMaxMessages", inboxMaxMessages)("inboxRatingAsks", inboxRatingAsks);
  }
};

namespace inbox {

/// A message for a team's inbox.
struct Message {
  /// The template that opens it on the client ("LevelUp", "SeasonReward", ...), which also gives the layout of
  /// `data`.
  std::string templateId;
  /// The template's payload: a JSON object. Its "rewards" are written from `rewards`.
  std::string data = "{}";
  /// What collecting the message grants: currency effects ("CURRENCY" of "VC", "HC" or "FAME"), each above 0.
  std::vector<model::EffectResult> rewards;
  /// The localisation key of the inbox row's text, and the named parameters of the message's texts.
  std::string inboxTextKey;
  std::map<std::string, std::string> locaParams;
  /// The sprite name of the inbox row's icon; none without.
  std::string icon;
  bool autopopup = false;
  /// Offered for deletion; a message with rewards never is: it is collected (a delete would grant them too).
  bool deletable = true;
  /// When what it tells happened, for a catch-up that settles it later (milliseconds; 0, or a time ahead: now).
  int64_t atMs = 0;
};

/// Posts the message to the account's inbox under an id it never had before, and returns the id. Posted to the
/// caller's own account, the inbox goes out in the call's answer. A payload that is not a JSON object, or a reward
/// the inbox cannot grant, is a fault of the caller: std::invalid_argument.
int64_t Post(Call& call, int64_t accountId, const Message& message);

/// Tells the caller's own club of the fame levels it reached since the inbox last looked, each with its level-up
/// message, at once rather than at the next look; the inbox goes out in the call's answer when one was posted.
void TellNewLevels(Call& call);

/// Takes back the caller's own messages of the template that hold nothing to collect and whose payload `stale`
/// finds out of date (an offer that can no longer be bought); the inbox goes out in the call's answer when one went.
void Withdraw(Call& call, std::string_view templateId, const std::function<bool(std::string_view data)>& stale);

/// Features that tell the club of what ended or began while it was away (a ranking event) add a hook that runs as
/// the inbox part is written, before it is read; a hook added again is kept once.
using LookHook = void (*)(Call&);
void OnLook(LookHook hook);

/// A message text of the payload that the client translates: {"text": key, "textType": "Loca"}.
std::string LocaText(std::string_view key);

/// A currency reward of a message, to collect: "CURRENCY" of `currency` ("VC", "HC" or "FAME").
model::EffectResult Currency(const char* currency, int amount);

}  // namespace inbox

}  // namespace tolva::server
