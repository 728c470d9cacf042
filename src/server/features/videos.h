#pragma once
// Rewarded videos on the server: the watches left per purpose ("videoLimits"), and the ledger of the videos
// granted, so that a completion is paid once per transaction id.
#include <string>
#include <string_view>

namespace tolva::server {

class Call;
struct GameAccount;
class GameState;

namespace features {

/// The "videoLimits" part: the watches left today for each purpose the server pays.
void SetVideoLimits(Call& call, const GameAccount& a, GameState& s);
/// How many videos of the purpose the account was granted in the last day.
int VideosGrantedToday(Call& call, std::string_view videoType);

/// Refuses a transaction id that is malformed (400) or that was granted before (409); an empty one passes and is
/// not recorded, the daily limit alone then bounds it.
void CheckVideoGrant(Call& call, std::string_view transactionId);
/// Records the grant of a checked transaction id; call it in the write that pays the video's reward.
void RecordVideoGrant(Call& call, std::string_view videoType, std::string_view transactionId);

}  // namespace features

}  // namespace tolva::server
