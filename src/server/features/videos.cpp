// Rewarded videos: the watches left per purpose, and the videos granted, one row per transaction id. No ad
// receipt reaches the server, so a completion is paid only while its purpose has watches left, and once.
#include "server/features/videos.h"

#include <algorithm>

#include "server/call.h"
#include "server/db.h"
#include "server/economy.h"
#include "server/features/market.h"
#include "server/game/league.h"
#include "server/routes.h"

namespace tolva::server::features {

namespace {

constexpr size_t kLongestTransactionId = 64;

constexpr const char* kVideoTables = R"(
CREATE TABLE video_grants (
  account_id INTEGER NOT NULL,
  transaction_id TEXT NOT NULL,
  video_type TEXT NOT NULL,
  granted_ms INTEGER NOT NULL,
  PRIMARY KEY (account_id, transaction_id)
);
)";

void RegisterVideos(Routes& routes) {
  routes.Part("videoLimits", [](Call& c, GameState& s) {
    if (s.Has("videoLimits")) return;
    game::CatchUp(c);
    SetVideoLimits(c, game::Account(c), s);
  });
  routes.Migration(8, kVideoTables);
}

const Feature kFeature{"videos", {.after = {"scrims"}}, RegisterVideos};

}  // namespace

void SetVideoLimits(Call& call, const GameAccount& a, GameState& s) {
  // A reroll by video spends one of the day's free rerolls: the rerolls left are the watches left.
  model::VideoLimit scrim, market;
  scrim.type = std::string("SCRIMREROLL");
  scrim.currentValue = std::max(0, a.freeRerollsLeft);
  market.type = std::string("TRANSFER_REROLL");
  market.currentValue = MarketVideoWatchesLeft(call);
  // A recreation's videos are counted in the ledger over the last day.
  model::VideoLimit recreation;
  recreation.type = std::string("RECREATION_COST");
  recreation.currentValue =
      std::max(0, EconomyOf(call).trainingRecreationVideosPerDay - VideosGrantedToday(call, "RECREATION_COST"));
  s.Set("videoLimits", std::vector<model::VideoLimit>{scrim, market, recreation});
}

int VideosGrantedToday(Call& call, std::string_view videoType) {
  constexpr int64_t kDayMs = 24LL * 60 * 60 * 1000;
  auto& q = call.Database().Prepare(
      "SELECT COUNT(*) FROM video_grants WHERE account_id = ?1 AND video_type = ?2 AND granted_ms > ?3");
  if (!q.Bind(call.session.accountId, std::string(videoType), call.NowMs() - kDayMs).Step()) return 0;
  return static_cast<int>(q.Int(0));
}

void CheckVideoGrant(Call& call, std::string_view transactionId) {
  if (transactionId.empty()) return;
  const bool wellFormed =
      transactionId.size() <= kLongestTransactionId &&
      std::all_of(transactionId.begin(), transactionId.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '-';
      });
  if (!wellFormed) throw Refusal(400, "not a transaction id");
  auto& q = call.Database().Prepare("SELECT 1 FROM video_grants WHERE account_id = ?1 AND transaction_id = ?2");
  if (q.Bind(call.session.accountId, std::string(transactionId)).Step())
    throw Refusal(409, "that video was granted already");
}

void RecordVideoGrant(Call& call, std::string_view videoType, std::string_view transactionId) {
  if (transactionId.empty()) return;
  call.Database()
      .Prepare("INSERT INTO video_grants (account_id, transaction_id, video_type, granted_ms) VALUES (?1, ?2, ?3, ?4)")
      .Bind(call.session.accountId, std::string(transactionId), std::string(videoType), call.NowMs())
      .Run();
}

}  // namespace tolva::server::features
