/*
 * Backs the developer widgets: flag rows, the sorted list of flag ids, a view of queued API
 * requests and a repeat sign-in. A row does not switch a flag itself: its box raises an event
 * carrying the flag's id, and the list, which listens to the flag system, sets the rows from that
 * system's state. The request view polls on the real-time clock instead.
 */
#include "shell/debug/dev_panels.h"

#include "engine/core/scheduler.h"
#include "engine/core/sort.h"
#include "engine/services/format.h"
#include "framework/log_utils.h"

namespace tolva {

TOLVA_COMPONENT(FeatureToggleWI);
TOLVA_COMPONENT(WidgetsFromFeatureFlags);
TOLVA_COMPONENT(RequestQueueOverlay);
TOLVA_COMPONENT(DevUI);

void FeatureToggleWI::Setup() {
  if (CheckboxWI* box = _featureToggleCheckboxWI.get()) box->OnChange = [this] { CheckboxChanged(); };
}

void FeatureToggleWI::Set(const std::string& feature, bool isEnabled) {
  _feature = feature;
  if (Label* l = _featureNameText.get()) l->SetText(feature);
  if (CheckboxWI* box = _featureToggleCheckboxWI.get()) box->SetIsChecked(isEnabled);
}

// A checked box raises the enable event, an unchecked or missing one the disable event; an unset
// event is skipped.
void FeatureToggleWI::CheckboxChanged() {
  CheckboxWI* box = _featureToggleCheckboxWI.get();
  StringEvent* e = box && box->IsChecked() ? _enableFeature.get() : _disableFeature.get();
  if (e) e->Invoke(_feature);
}

// The static is made on the first call, so a source can be installed at any point of start-up.
std::function<std::vector<std::string>()>& AppFeatureIds() {
  static std::function<std::vector<std::string>()> source;
  return source;
}

namespace {
/// Letters without regard to case first; on a tie, lower case before upper.
bool NameBefore(const std::string& a, const std::string& b) {
  std::string la = text::AsciiLower(a), lb = text::AsciiLower(b);
  if (la != lb) return la < lb;
  // Only names equal but for case get here: "log" precedes "Log" because 'l' (0x6C) is greater
  // than 'L' (0x4C).
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (a[i] != b[i]) return a[i] > b[i];  // 'a' (0x61) sorts before 'A' (0x41)
  return false;
}
}  // namespace

std::vector<std::string> WidgetsFromFeatureFlags::FeatureIds() {
  std::vector<std::string> ids{"FullHttpRequestLogs", "MockHttpServer"};  // FeatureToggleBase in order
  if (auto& app = AppFeatureIds())
    for (auto& id : app()) ids.push_back(id);
  StableSort(ids, NameBefore);
  return ids;
}

void RequestQueueOverlay::OnCreate() {
  _lastUpdateTime = CurrentRealTime();
  object().SetActive(false);
}

void RequestQueueOverlay::Update(float) {
  double now = CurrentRealTime();
  if (now - _lastUpdateTime <= 0.25) return;
  Refresh();
  // Set to now, not advanced by 0.25, so a long stall causes one refresh and no burst.
  _lastUpdateTime = now;
}

void RequestQueueOverlay::Refresh() {
  std::string text;
  for (auto& name : _tolvaAPI->QueuedRequests()) text += (text.empty() ? "" : "\n") + name;
  if (Label* l = _text.get()) l->SetText(text);
}

void DevUI::Login() {
  backend::TolvaAPI* api = _api.get();
  if (!api || !api->IsLoggedIn() || !api->loginByAuthId) return;
  // Not awaited: a failure is logged when the task goes.
  Task<void> relogin = api->loginByAuthId();
}

void DevUI::GetInbox() { LogUtils::LogError("GetInbox DEV not available anymore -> use get request"); }

}  // namespace tolva
