/*
 * Declares how two parts of the backend's game state are applied: the review flag goes into a
 * variable, and the listed features go out through a hook, one call per name.
 */
#include "services/app/app_state.h"

#include <algorithm>

namespace tolva {

namespace {

using backend::StateApply;
using backend::StatePart;

struct AppReview {
  bool hasSeenReviewPopup = false;
  void Describe(Fields& f) { f("hasSeenReviewPopup", hasSeenReviewPopup); }
};

const StatePart<model::Ptr<AppReview>> kAppReview{
    "appReview",
    {.receives = {backend::Receives<BoolGlobalVariable>("HasSeenReviewPopup")}},
    [](auto& review, StateApply& a) { a.Set<BoolGlobalVariable>("HasSeenReviewPopup", review->hasSeenReviewPopup); }};

const StatePart<model::Array<std::string>> kFeatures{
    "features", {.phase = backend::StatePhase::Features}, [](auto& features, StateApply& a) {
      for (auto& name : *features) a.Call(kEnableFeatureHook, name);
      bool kvr = std::find(features->begin(), features->end(), "KVR") != features->end();
      // Zero is written as well, so a list without "KVR" clears a 1 left by an earlier one.
      if (auto* s = a.settings()) s->SetInt("KVR-Splash", kvr ? 1 : 0);
    }};

}  // namespace

}  // namespace tolva
