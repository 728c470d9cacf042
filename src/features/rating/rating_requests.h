#pragma once
// The rating prompt's requests: the review dialog was shown, the team opts out of being asked.
#include "backend/endpoints.h"

namespace tolva::backend {

using RatingPopupShownRequest = EmptyRequest<"RatingPopupShownRequest", "/appReview/popupShown", false, true>;
using AppReviewOptOutRequest = EmptyRequest<"AppReviewOptOutRequest", "/appReview/optOut", false, true>;

}  // namespace tolva::backend
