#pragma once
// The older messaging layer: one process-wide facade with named proxies (models), named mediators (views) and a
// command map. A notification travels under a name, the simple class name spelled out by its class; a mediator
// handles it only by the exact class it mapped. Everything runs on the main thread; the locks keep the
// registries whole if that ever changes.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/scene/component.h"
#include "framework/game_event.h"

namespace tolva {

/// The base of every notification. `Name` is what it travels under; `ClassName` is its exact class, which a
/// derived notification overrides while keeping its base's `Name`. `Body` and `Type` are not implemented.
class AppNotification {
 public:
  virtual ~AppNotification() = default;
  virtual std::string Name() const = 0;
  virtual std::string ClassName() const = 0;
  [[noreturn]] std::any Body() const { throw std::logic_error("AppNotification.Body is not implemented"); }
  [[noreturn]] void SetBody(std::any) { throw std::logic_error("AppNotification.Body is not implemented"); }
  [[noreturn]] std::string Type() const { throw std::logic_error("AppNotification.Type is not implemented"); }
  [[noreturn]] void SetType(std::string) { throw std::logic_error("AppNotification.Type is not implemented"); }
};

/// A notification named after `T`, which spells its name in `T::kName`.
template <class T>
class AppNotificationOf : public AppNotification {
 public:
  static std::string ID() { return T::kName; }
  std::string Name() const override { return T::kName; }
  std::string ClassName() const override { return T::kName; }
};

/// What the facade knows of a mediator.
class IMediator : public virtual ListenerLife {
 public:
  virtual ~IMediator() = default;
  virtual std::string MediatorName() const = 0;
  virtual std::vector<std::string> ListNotificationInterests() const = 0;
  virtual void HandleNotification(AppNotification& notification) = 0;
  virtual void OnRegister() {}
  virtual void OnRemove() {}
};

/// A named model.
class IProxy {
 public:
  virtual ~IProxy() = default;
  virtual std::string ProxyName() const = 0;
  virtual void OnRegister() {}
  virtual void OnRemove() {}
};

/// A named model whose name is `T::kName`.
template <class T>
class AppProxy : public IProxy {
 public:
  std::string ProxyName() const override { return T::kName; }
  const std::any& Data() const { return localData; }
  void SetData(std::any data) { localData = std::move(data); }
  std::any localData;
};

/// A command: executes a notification.
class ICommand {
 public:
  virtual ~ICommand() = default;
  virtual void Execute(AppNotification& notification) = 0;
};

class AppFacade;

/// The facade's command map. Its lock is held while commands run and may be re-entered by them.
class AppController : public ListenerLife {
 public:
  explicit AppController(AppFacade& facade) : view(facade) {}
  /// Appends the command to the name's list (again, if it is there already); the first one makes the controller
  /// observe the name.
  void RegisterCommand(const std::string& notificationName, std::shared_ptr<ICommand> command);
  /// The same with a new command of class C.
  template <class C>
  void RegisterCommand(const std::string& notificationName) {
    if constexpr (std::is_base_of_v<ICommand, C>) RegisterCommand(notificationName, std::make_shared<C>());
  }
  /// Runs the name's commands from the first on; commands appended meanwhile run too.
  void ExecuteCommand(AppNotification& notification);
  /// Drops the name's list and stops observing the name.
  void RemoveCommand(const std::string& notificationName);
  bool HasCommand(const std::string& notificationName);

 private:
  using List = std::vector<std::shared_ptr<ICommand>>;
  AppFacade& view;
  std::recursive_mutex syncRoot;
  std::map<std::string, std::shared_ptr<List>> mappedCommands;
};

/// The facade of the running game: the runtime makes it on first use and drops it after its scenes, so that each
/// runtime (each test's) starts with empty registries.
class AppFacade {
 public:
  static AppFacade& Instance();

  /// Delivers the notification to the observers of its name, in registration order. A failure of a handler ends
  /// the delivery and reaches the sender.
  virtual void SendNotification(AppNotification& notification);
  virtual ~AppFacade() = default;

  /// Registers under the mediator's name; a taken name is an error and the newcomer gets nothing.
  void RegisterMediator(IMediator* mediator);
  IMediator* RetrieveMediator(const std::string& name);
  bool HasMediator(const std::string& name);
  /// Removes the mediator registered under the name, with its observers.
  IMediator* RemoveMediator(const std::string& name);

  /// Stores the proxy under its name, replacing one already there.
  void RegisterProxy(std::shared_ptr<IProxy> proxy);
  std::shared_ptr<IProxy> RetrieveProxy(const std::string& name);
  std::shared_ptr<IProxy> RemoveProxy(const std::string& name);
  /// The proxy registered under T's name; null when none; std::bad_cast when it is not a T.
  template <class T>
  std::shared_ptr<T> GetProxy() {
    std::shared_ptr<IProxy> p = RetrieveProxy(T::kName);
    if (!p) return nullptr;
    auto typed = std::dynamic_pointer_cast<T>(p);
    if (!typed) throw std::bad_cast();
    return typed;
  }
  template <class T>
  bool HasProxy() {
    return RetrieveProxy(T::kName) != nullptr;
  }

  void RegisterCommand(const std::string& notificationName, std::shared_ptr<ICommand> command) {
    controller_->RegisterCommand(notificationName, std::move(command));
  }
  void RemoveCommand(const std::string& notificationName) { controller_->RemoveCommand(notificationName); }
  bool HasCommand(const std::string& notificationName) { return controller_->HasCommand(notificationName); }
  AppController& Controller() { return *controller_; }

  /// An observer calls `call` for a target, while the target lives.
  struct Observer {
    const void* target;
    std::shared_ptr<LifeToken> life;
    std::function<void(AppNotification&)> call;
  };
  void AddObserver(const std::string& name, Observer observer);
  /// Removes the first observer of `target` under the name; drops a list that becomes empty.
  void RemoveObserver(const std::string& name, const void* target);

 protected:
  AppFacade();
  /// Makes the controller an `AppController` unless one is set.
  virtual void InitializeController();

 private:
  std::mutex viewLock_;
  std::map<std::string, std::vector<Observer>> observers_;
  std::map<std::string, IMediator*> mediators_;
  std::mutex modelLock_;
  std::map<std::string, std::shared_ptr<IProxy>> proxies_;
  std::unique_ptr<AppController> controller_;
};

/// Forwards to the facade. Nothing calls it.
struct AppModule {
  static AppFacade& Facade() { return AppFacade::Instance(); }
  static void SendNotification(AppNotification& n) { Facade().SendNotification(n); }
  static bool HasCommand(const std::string& name) { return Facade().HasCommand(name); }
  static void RegisterCommand(const std::string& name, std::shared_ptr<ICommand> c) {
    Facade().RegisterCommand(name, std::move(c));
  }
  static void RemoveCommand(const std::string& name) { Facade().RemoveCommand(name); }
};

/// The handler map of a mediator: one handler per exact notification class, first registration wins.
class NotificationMap {
 public:
  template <class N, class Self>
  void Register(Self* self, void (Self::*handler)(N&)) {
    Add(N::kName, [self, handler](AppNotification& n) { (self->*handler)(static_cast<N&>(n)); });
  }
  void Add(const std::string& className, std::function<void(AppNotification&)> handler);
  /// The class names in the order they were added.
  std::vector<std::string> Names() const;
  /// Runs the handler mapped to the notification's exact class, if any.
  void Handle(AppNotification& n) const;

 private:
  std::vector<std::pair<std::string, std::function<void(AppNotification&)>>> entries_;
};

/// What every mediator named after `T` shares: the name, the notifications it handles and the way to the facade.
template <class T>
class NamedMediator : public IMediator {
 public:
  std::string MediatorName() const override { return T::kName; }
  std::vector<std::string> ListNotificationInterests() const override { return notificationMap.Names(); }
  void HandleNotification(AppNotification& n) override { notificationMap.Handle(n); }
  virtual void BeforeRegister() {}
  AppFacade& Facade() { return AppFacade::Instance(); }
  void SendNotification(AppNotification& n) { Facade().SendNotification(n); }
  template <class N, class Self>
  void RegisterNotification(void (Self::*handler)(N&)) {
    notificationMap.Register<N>(static_cast<Self*>(this), handler);
  }

  NotificationMap notificationMap;
  std::any viewComponent;
};

/// A plain mediator named after `T`; registering it is its owner's task.
template <class T>
class AppMediator : public NamedMediator<T> {};

/// A mediator that is a scene component, named after `T`: it registers when its object is created and leaves the
/// facade when destroyed, only if the facade still holds this very mediator.
template <class T>
class ComponentMediator : public Component, public NamedMediator<T> {
 public:
  void OnCreate() override {
    this->BeforeRegister();
    this->Facade().RegisterMediator(this);
  }
  void OnDestroy() override {
    if (this->Facade().RetrieveMediator(this->MediatorName()) == this)
      this->Facade().RemoveMediator(this->MediatorName());
  }
};

/// Calls its subscribers every frame with the smoothed frame time, and every fixed step with the step length.
/// It asks for frames only while someone listens.
class EngineUpdateHandler : public Component {
 public:
  using Action = std::function<void(float)>;
  static constexpr float kFixedStep = 0.02f;
  int SubscribeUpdate(Action a) { return Add(updates_, std::move(a)); }
  void UnsubscribeUpdate(int token) { Remove(updates_, token); }
  int SubscribeFixedUpdate(Action a) { return Add(fixedUpdates_, std::move(a)); }
  void UnsubscribeFixedUpdate(int token) { Remove(fixedUpdates_, token); }
  void Update(float dt) override;

 protected:
  virtual void UpdateStep(float smoothed);
  virtual void FixedUpdateStep(float step);

 private:
  using List = std::vector<std::pair<int, Action>>;
  int Add(List& list, Action a);
  void Remove(List& list, int token);
  void Refresh() { WantUpdates(!updates_.empty() || !fixedUpdates_.empty()); }
  List updates_, fixedUpdates_;
  int next_ = 0;
  float smoothed_ = -1, accumulated_ = 0;
};

}  // namespace tolva
