/*
 * Routes notifications by name to mediators and commands, keeps named proxies, and drives
 * per-frame subscribers. A mediator gets one observer per interest, while the controller has a
 * single observer per name that runs the name's whole command list. The view and model locks are
 * released before handlers and the register and remove hooks are called, so these may call back
 * into the facade; the controller instead holds a recursive lock while commands run.
 */
#include "shell/facade/facade.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/scene/runtime.h"

namespace tolva {

// ---- the facade -----------------------------------------------------------------------------------------------------

namespace {
/// The facade of the running game: each runtime makes its own on first use and drops it after its scenes.
struct FacadeOwner : RuntimeService {
  // AppFacade's constructor is protected; deriving from it is what lets this file create one.
  struct Made : AppFacade {};
  Made facade;
};
}  // namespace

AppFacade& AppFacade::Instance() {
  static AppFacade* outside = new FacadeOwner::Made();  // for code that runs without a runtime; never freed
  return Runtime::HasCurrent() ? Runtime::Current().Service<FacadeOwner>().facade : *outside;
}

// Inside this constructor the virtual call resolves to AppFacade's own version, not to a subclass
// override.
AppFacade::AppFacade() { InitializeController(); }

void AppFacade::InitializeController() {
  if (!controller_) controller_ = std::make_unique<AppController>(*this);
}

void AppFacade::SendNotification(AppNotification& notification) {
  // Delivery runs over a copy so that handlers can add or remove observers, or send again, without
  // locking viewLock_ twice or upsetting the loop. An observer added meanwhile waits for the next
  // send; one removed meanwhile still gets this one if its target is alive.
  std::vector<Observer> copy;
  {
    std::lock_guard lock(viewLock_);
    auto it = observers_.find(notification.Name());
    if (it == observers_.end()) return;
    copy = it->second;
  }
  // An earlier handler may have destroyed a later target; the shared token outlives the target and
  // tells.
  for (Observer& o : copy)
    if (o.life->alive) o.call(notification);
}

void AppFacade::AddObserver(const std::string& name, Observer observer) {
  std::lock_guard lock(viewLock_);
  observers_[name].push_back(std::move(observer));
}

void AppFacade::RemoveObserver(const std::string& name, const void* target) {
  std::lock_guard lock(viewLock_);
  auto it = observers_.find(name);
  if (it == observers_.end()) return;
  auto& list = it->second;
  auto at = std::find_if(list.begin(), list.end(), [&](const Observer& o) { return o.target == target; });
  if (at != list.end()) list.erase(at);
  if (list.empty()) observers_.erase(it);
}

void AppFacade::RegisterMediator(IMediator* mediator) {
  std::string name = mediator->MediatorName();
  {
    std::lock_guard lock(viewLock_);
    if (mediators_.count(name)) return log::Error("Try to register " + name + " mediator again!");
    mediators_[name] = mediator;
  }
  // The lock is already released here because AddObserver takes it itself and it is not recursive.
  for (const std::string& interest : mediator->ListNotificationInterests())
    AddObserver(interest,
                {mediator, mediator->Life(), [mediator](AppNotification& n) { mediator->HandleNotification(n); }});
  // Comes last, so a notification sent from OnRegister can already reach this mediator.
  mediator->OnRegister();
}

IMediator* AppFacade::RetrieveMediator(const std::string& name) {
  std::lock_guard lock(viewLock_);
  auto it = mediators_.find(name);
  return it == mediators_.end() ? nullptr : it->second;
}

bool AppFacade::HasMediator(const std::string& name) { return RetrieveMediator(name) != nullptr; }

IMediator* AppFacade::RemoveMediator(const std::string& name) {
  IMediator* mediator = RetrieveMediator(name);
  if (!mediator) return nullptr;
  // The interests are asked for again, so they must match those given at registration; a name no
  // longer listed would keep its observer.
  for (const std::string& interest : mediator->ListNotificationInterests()) RemoveObserver(interest, mediator);
  {
    std::lock_guard lock(viewLock_);
    mediators_.erase(name);
  }
  mediator->OnRemove();
  return mediator;
}

void AppFacade::RegisterProxy(std::shared_ptr<IProxy> proxy) {
  {
    std::lock_guard lock(modelLock_);
    // A proxy replaced here gets no OnRemove call; only RemoveProxy makes one.
    proxies_[proxy->ProxyName()] = proxy;
  }
  proxy->OnRegister();
}

std::shared_ptr<IProxy> AppFacade::RetrieveProxy(const std::string& name) {
  std::lock_guard lock(modelLock_);
  auto it = proxies_.find(name);
  return it == proxies_.end() ? nullptr : it->second;
}

std::shared_ptr<IProxy> AppFacade::RemoveProxy(const std::string& name) {
  std::shared_ptr<IProxy> p;
  {
    std::lock_guard lock(modelLock_);
    auto it = proxies_.find(name);
    if (it == proxies_.end()) return nullptr;
    // This copy keeps the proxy alive past the erase, for OnRemove and for the caller.
    p = it->second;
    proxies_.erase(it);
  }
  p->OnRemove();
  return p;
}

// ---- commands -------------------------------------------------------------------------------------------------------

void AppController::RegisterCommand(const std::string& notificationName, std::shared_ptr<ICommand> command) {
  std::lock_guard lock(syncRoot);
  auto it = mappedCommands.find(notificationName);
  // A known name already has its observer; a second one would run the whole list twice per
  // notification.
  if (it != mappedCommands.end()) return it->second->push_back(std::move(command));
  view.AddObserver(notificationName, {this, Life(), [this](AppNotification& n) { ExecuteCommand(n); }});
  mappedCommands[notificationName] = std::make_shared<List>(List{std::move(command)});
}

void AppController::ExecuteCommand(AppNotification& notification) {
  std::lock_guard lock(syncRoot);
  auto it = mappedCommands.find(notification.Name());
  if (it == mappedCommands.end()) return;
  std::shared_ptr<List> list = it->second;  // a command may remove the list while it runs
  // The index and the fresh size check allow for a running command that appends to the list and
  // reallocates it; the copied pointer keeps the command alive during its call.
  for (size_t i = 0; i < list->size(); ++i) {
    std::shared_ptr<ICommand> c = (*list)[i];
    c->Execute(notification);
  }
}

void AppController::RemoveCommand(const std::string& notificationName) {
  std::lock_guard lock(syncRoot);
  auto it = mappedCommands.find(notificationName);
  if (it == mappedCommands.end()) return;
  // viewLock_ is taken inside syncRoot here and in RegisterCommand. SendNotification drops
  // viewLock_ before it calls ExecuteCommand, so the two are not taken in the opposite order.
  view.RemoveObserver(notificationName, this);
  mappedCommands.erase(it);
}

bool AppController::HasCommand(const std::string& notificationName) {
  std::lock_guard lock(syncRoot);
  return mappedCommands.count(notificationName) > 0;
}

// ---- mediators ------------------------------------------------------------------------------------------------------

void NotificationMap::Add(const std::string& className, std::function<void(AppNotification&)> handler) {
  // Refusing a repeat also keeps Names() free of duplicates, which would give the mediator two
  // observers and run its handler twice.
  for (auto& e : entries_)
    if (e.first == className) return;
  entries_.emplace_back(className, std::move(handler));
}

std::vector<std::string> NotificationMap::Names() const {
  std::vector<std::string> names;
  for (auto& e : entries_) names.push_back(e.first);
  return names;
}

void NotificationMap::Handle(AppNotification& n) const {
  // The exact match is what makes the static_cast in Register valid. A derived notification
  // arriving under its base's name is ignored unless its own class name was added too.
  std::string exact = n.ClassName();
  for (auto& e : entries_)
    if (e.first == exact) {
      if (e.second) e.second(n);
      return;
    }
}

// ---- engine updates -------------------------------------------------------------------------------------------------

int EngineUpdateHandler::Add(List& list, Action a) {
  // Tokens count up from 1 across both lists together, so the two lists do not share a token.
  list.emplace_back(++next_, std::move(a));
  Refresh();
  return next_;
}

void EngineUpdateHandler::Remove(List& list, int token) {
  std::erase_if(list, [&](auto& e) { return e.first == token; });
  Refresh();
}

// A negative smoothed_ marks the first frame, which is taken as it is. Later frames move it a
// tenth of the way: from 0.02, a frame of 0.12 gives 0.03.
void EngineUpdateHandler::Update(float dt) {
  // The frame time is smoothed so that one slow frame does not jolt what follows it.
  smoothed_ = smoothed_ < 0 ? dt : smoothed_ + (dt - smoothed_) * 0.1f;
  UpdateStep(smoothed_);
  // Fixed steps are paid out of the raw time, and the rest is carried over: with nothing saved, a
  // frame of 0.05 runs two steps of 0.02 and leaves about 0.01.
  for (accumulated_ += dt; accumulated_ >= kFixedStep; accumulated_ -= kFixedStep) FixedUpdateStep(kFixedStep);
}

void EngineUpdateHandler::UpdateStep(float smoothed) {
  // Callbacks may subscribe or unsubscribe during the loop; the copy keeps the loop valid, and
  // such changes count from the next frame.
  List copy = updates_;
  for (auto& [token, a] : copy) a(smoothed);
}

void EngineUpdateHandler::FixedUpdateStep(float step) {
  // Copied anew for each step, so a change made in one step already holds for the next step of the
  // same frame.
  List copy = fixedUpdates_;
  for (auto& [token, a] : copy) a(step);
}

}  // namespace tolva
