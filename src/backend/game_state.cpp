#include "backend/game_state.h"

#include <algorithm>
#include <stdexcept>

namespace tolva::backend {

namespace {

struct Declared {
  std::vector<const StatePartBase*> parts;  // by step
  std::vector<const StateHold*> holds;
  size_t slots = 0;
};
Declared& Registry() {
  static Declared declared;
  return declared;
}

// The calendar's range in Unix milliseconds: years 1 to 9999.
constexpr int64_t kMinTimestamp = -62'135'596'800'000, kMaxTimestamp = 253'402'300'799'999;

}  // namespace

StatePartBase::StatePartBase(std::string wire, int step) : wire_(std::move(wire)), step_(step) {
  auto& r = Registry();
  for (auto* p : r.parts) {
    if (p->step_ == step) throw std::logic_error("game state: two parts on step " + std::to_string(step));
    if (!wire_.empty() && p->wire_ == wire_) throw std::logic_error("game state: part " + wire_ + " declared twice");
  }
  slot_ = r.slots++;
  auto at = std::find_if(r.parts.begin(), r.parts.end(), [&](auto* p) { return p->step_ > step; });
  r.parts.insert(at, this);
}

StatePartBase::~StatePartBase() { std::erase(Registry().parts, this); }

const std::vector<const StatePartBase*>& StateParts() { return Registry().parts; }

StateHold::StateHold(int first, int last, Target target) : first(first), last(last), target(std::move(target)) {
  Registry().holds.push_back(this);
}

StateHold::~StateHold() { std::erase(Registry().holds, this); }

FullGameState::FullGameState() : slots_(Registry().slots) {}

void FullGameState::Describe(Fields& f) {
  f("stateVersion", stateVersion);
  for (auto* p : StateParts()) p->Describe(f, *this);
}

const Ptr<FullGameState>& FullGameState::Empty() {
  static const Ptr<FullGameState> empty = std::make_shared<FullGameState>();
  return empty;
}

Ticks StateApply::Now() const {
  if (auto* now = Find<DateTimeGlobalVariable>("ServerTime"))
    if (auto v = now->Value()) return v->ticks;
  return DateTime::Now().ticks;
}

void StateApply::DueAtTimestamp(int64_t unixMs) {
  if (unixMs < kMinTimestamp || unixMs > kMaxTimestamp) return;
  deadlines.push_back(DateTime{kUnixEpochTicks + unixMs * kTicksPerMillisecond, DateKind::Utc});
}

namespace {

/// Walks the parts; each hold is taken before the first part on or after its first step and released before
/// the first part past its last. A listener may throw on release, so never from the guard's destructor.
void ApplyAll(FullGameState& gs, StateApply& a) {
  const auto& holds = Registry().holds;
  std::vector<std::optional<ValueChangedEvent::Suppressor>> held(holds.size());
  std::vector<int> state(holds.size(), 0);  // 0 waiting, 1 held, 2 released
  auto release = [&](size_t i) {
    state[i] = 2;
    if (held[i]) held[i]->Release();
  };
  for (auto* part : StateParts()) {
    for (size_t i = 0; i < holds.size(); ++i)
      if (state[i] == 1 && part->Step() > holds[i]->last) release(i);
    for (size_t i = 0; i < holds.size(); ++i)
      if (state[i] == 0 && part->Step() >= holds[i]->first) {
        state[i] = 1;
        if (auto* e = holds[i]->target(a)) held[i].emplace(e->Suppress());
      }
    part->Apply(gs, a);
  }
  for (size_t i = 0; i < holds.size(); ++i)
    if (state[i] == 1) release(i);
}

}  // namespace

void ApplyGameState(FullGameState& gs, const StateReceivers& r, std::optional<std::string>& stateVersion) {
  if (gs.stateVersion) stateVersion = gs.stateVersion;
  StateApply a(gs, r);
  try {
    ApplyAll(gs, a);
  } catch (...) {
    // Parts after the failure were dropped: ask for the whole state next time.
    stateVersion.reset();
    throw;
  }
}

}  // namespace tolva::backend
