#include "backend/game_state.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

#include "engine/core/sort.h"

namespace tolva::backend {

namespace {

struct Declared {
  std::vector<const StatePartBase*> declared;  // in the order of declaration
  std::vector<const StatePartBase*> ordered;   // in the apply order, once asked for
  bool stale = true;
  std::vector<const StateHold*> holds;
  size_t slots = 0;
};
Declared& Registry() {
  static Declared declared;
  return declared;
}

// The calendar's range in Unix milliseconds: years 1 to 9999.
constexpr int64_t kMinTimestamp = -62'135'596'800'000, kMaxTimestamp = 253'402'300'799'999;

/// The declaration's file from the source folder on ("src/..."), and its line.
std::string WhereOf(const std::source_location& at) {
  std::string_view file = at.file_name();
  if (auto i = file.rfind("src/"); i != std::string_view::npos) file.remove_prefix(i);
  return std::string(file) + ":" + std::to_string(at.line());
}

/// The parts in the apply order: of the parts whose `after`s have all been placed, the one of the earliest phase
/// and then the first name comes next. An `after` points only to the same or an earlier phase, so the phases
/// follow one another whole.
std::vector<const StatePartBase*> Order(const std::vector<const StatePartBase*>& parts) {
  std::map<std::string, const StatePartBase*, std::less<>> byName;
  for (auto* p : parts) byName[p->Name()] = p;
  std::map<const StatePartBase*, std::vector<const StatePartBase*>> before;
  for (auto* p : parts) {
    for (auto& name : p->Place().after) {
      auto it = byName.find(name);
      if (it == byName.end())
        throw std::logic_error("game state: " + p->Name() + " comes after " + name + ", which is no part");
      if (it->second->Place().phase > p->Place().phase)
        throw std::logic_error("game state: " + p->Name() + " comes after " + name + ", of a later phase");
      before[p].push_back(it->second);
    }
  }
  auto earlier = [](const StatePartBase* a, const StatePartBase* b) {
    return std::pair(a->Place().phase, std::string_view(a->Name())) <
           std::pair(b->Place().phase, std::string_view(b->Name()));
  };
  std::vector<const StatePartBase*> stuck;
  std::vector<const StatePartBase*> order = OrderAfter(parts, before, earlier, stuck);
  if (!stuck.empty()) {
    std::set<std::string> round;
    for (auto* p : stuck) round.insert(p->Name());
    std::string cycle;
    for (auto& name : round) cycle += (cycle.empty() ? "" : ", ") + name;
    throw std::logic_error("game state: the afters of " + cycle + " go round in a cycle");
  }
  return order;
}

}  // namespace

const std::string StatePartBase::kNoWire;

StatePartBase::StatePartBase(std::string name, bool wire, StatePlace place, std::source_location at)
    : name_(std::move(name)), wire_(wire), place_(std::move(place)), where_(WhereOf(at)) {
  auto& r = Registry();
  for (auto* p : r.declared)
    if (p->name_ == name_) throw std::logic_error("game state: part " + name_ + " declared twice");
  slot_ = r.slots++;
  r.declared.push_back(this);
  r.stale = true;
}

StatePartBase::~StatePartBase() {
  std::erase(Registry().declared, this);
  Registry().stale = true;
}

const StateReceiver* StatePartBase::Receiver(std::string_view name, std::type_index type) const {
  for (auto& r : place_.receives)
    if (r.name == name && r.type == type) return &r;
  return nullptr;
}

const std::vector<const StatePartBase*>& StateParts() {
  auto& r = Registry();
  if (r.stale) {
    r.ordered = Order(r.declared);
    r.stale = false;
  }
  return r.ordered;
}

StateHold::StateHold(StatePhase phase, Target target) : phase(phase), target(std::move(target)) {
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
  if (auto* now = receivers.Find<DateTimeGlobalVariable>("ServerTime"))
    if (auto v = now->Value()) return v->ticks;
  return DateTime::Now().ticks;
}

void StateApply::Undeclared(std::string_view name) const {
  throw std::logic_error(applying->Where() + ": game-state part " + applying->Name() + " looks up " +
                         std::string(name) + ", a receiver (of that class) it does not declare");
}

void StateApply::DueAtTimestamp(int64_t unixMs) {
  if (unixMs < kMinTimestamp || unixMs > kMaxTimestamp) return;
  deadlines.push_back(DateTime{kUnixEpochTicks + unixMs * kTicksPerMillisecond, DateKind::Utc});
}

namespace {

/// Walks the parts; each hold is taken before the first part of its phase or a later one and released before the
/// first part past its phase. A listener may throw on release, so never from the guard's destructor.
void ApplyAll(FullGameState& gs, StateApply& a) {
  const auto& holds = Registry().holds;
  std::vector<std::optional<ValueChangedEvent::Suppressor>> held(holds.size());
  std::vector<int> state(holds.size(), 0);  // 0 waiting, 1 held, 2 released
  auto release = [&](size_t i) {
    state[i] = 2;
    if (held[i]) held[i]->Release();
  };
  for (auto* part : StateParts()) {
    StatePhase phase = part->Place().phase;
    for (size_t i = 0; i < holds.size(); ++i)
      if (state[i] == 1 && phase > holds[i]->phase) release(i);
    for (size_t i = 0; i < holds.size(); ++i)
      if (state[i] == 0 && phase >= holds[i]->phase) {
        state[i] = 1;
        if (auto* e = holds[i]->target(a)) held[i].emplace(e->Suppress());
      }
    a.applying = part;
    part->Apply(gs, a);
    a.applying = nullptr;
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
