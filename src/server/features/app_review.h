#pragma once
// Whether the account's team may still be asked to rate the game: the rating request's writer reads it.

namespace tolva::server {

class Call;

namespace features {

/// True once the team chose never to be asked again.
bool RatingOptedOut(Call& call);
/// True once the store's in-app review dialog was shown to the team.
bool RatingPopupSeen(Call& call);

}  // namespace features

}  // namespace tolva::server
