// The store rating prompt: the "appReview" part, whether the team saw the store's in-app review dialog, sent from
// the first state on; "/appReview/popupShown" records that it did, "/appReview/optOut" that the team is never to
// be asked again. Neither takes anything from its body; a repeat answers the part as it is. Its table comes with
// the tasks' step of the layout.
#include "server/features/app_review.h"

#include "server/call.h"
#include "server/db.h"
#include "server/routes.h"

namespace tolva::server::features {

namespace {

struct AppReviewPart {
  bool hasSeenReviewPopup = false;
  void Describe(Fields& f) { f("hasSeenReviewPopup", hasSeenReviewPopup); }
};

struct NoBody {
  void Describe(Fields&) {}
};

AppReviewPart PartOf(Call& call) {
  auto& q = call.Database().Prepare("SELECT seen FROM app_reviews WHERE account_id = ?1");
  return {.hasSeenReviewPopup = q.Bind(call.session.accountId).Step() && q.Int(0) != 0};
}

/// Marks the account's row with one of the two statements below and answers the part.
Reply Mark(Call& call, Sql statement) {
  call.Body<NoBody>();
  call.Database().Prepare(statement).Bind(call.session.accountId).Run();
  call.state.Set("appReview", PartOf(call));
  call.Changed();
  return Reply::State();
}

Reply PopupShown(Call& call) {
  return Mark(call,
              "INSERT INTO app_reviews (account_id, seen) VALUES (?1, 1) "
              "ON CONFLICT (account_id) DO UPDATE SET seen = 1");
}

Reply OptOut(Call& call) {
  return Mark(call,
              "INSERT INTO app_reviews (account_id, opted_out) VALUES (?1, 1) "
              "ON CONFLICT (account_id) DO UPDATE SET opted_out = 1");
}

void PartAppReview(Call& call, GameState& s) { s.Set("appReview", PartOf(call)); }

void RegisterAppReview(Routes& routes) {
  routes.Post("appReview/popupShown", PopupShown);
  routes.Post("appReview/optOut", OptOut);
  routes.Part("appReview", PartAppReview);
}

const Feature kFeature{"appReview", {.after = {"tasks"}}, RegisterAppReview};

}  // namespace

bool RatingOptedOut(Call& call) {
  auto& q = call.Database().Prepare("SELECT opted_out FROM app_reviews WHERE account_id = ?1");
  return q.Bind(call.session.accountId).Step() && q.Int(0) != 0;
}

bool RatingPopupSeen(Call& call) { return PartOf(call).hasSeenReviewPopup; }

}  // namespace tolva::server::features
