#pragma once
// What the bottom bar reads of match preparation: the current opponent and the preparation buttons visited for it.
#include <memory>
#include <vector>

#include "engine/anim/tween.h"
#include "framework/binding.h"
#include "framework/described_widget.h"
#include "model/match.h"

namespace tolva {

/// The match-preparation status of the current opponent. Match preparation sets a new status with an empty
/// list when the opponent changes and adds a button index, at most once, when a button is visited.
struct MatchPrepStatus {
  model::Ptr<model::TeamDescriptor> teamDescriptor;
  std::shared_ptr<std::vector<int32_t>> buttonsVisited;
  void Describe(Fields& f) { f("teamDescriptor", teamDescriptor)("buttonsVisited", buttonsVisited); }
};

}  // namespace tolva

TOLVA_RECORD_PAYLOAD(MatchPrepStatus, ::tolva::MatchPrepStatus)

namespace tolva {

/// Shows a mark per match-preparation button already visited for the current opponent, half a second of real
/// time after the status changes; a newer status withdraws the marks still pending.
class BottomNavBarVisitedStatusWI : public DescribedWidget {
 public:
  void Describe(Fields& f) override {
    f("_visitedIcons", _visitedIcons);
    Follow(f, "_currentMatchPrepStatus", _currentMatchPrepStatus, &BottomNavBarVisitedStatusWI::MatchPrepStatusUpdated);
  }
  void MatchPrepStatusUpdated();
  std::vector<Handle<Object>> _visitedIcons;
  MatchPrepStatusReference _currentMatchPrepStatus;

 private:
  std::vector<Tween> pending_;
};

}  // namespace tolva
