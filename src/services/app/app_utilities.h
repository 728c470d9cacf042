#pragma once
// Small utilities of the start-up side: a guard that sends a scene started on its own back to the boot scene,
// the opener of external web pages, and a short toast.
#include <functional>
#include <string>

#include "engine/core/handle.h"
#include "engine/core/task.h"
#include "engine/scene/asset.h"
#include "engine/scene/component.h"
#include "framework/basic_payloads.h"
#include "framework/game_event.h"

namespace tolva {

class Label;
class ToastTransition;

/// The scene every run starts with.
inline constexpr const char* kBootScene = "Boot";
/// The tag of the app initializer's object, by which a scene knows that the boot has run.
inline constexpr const char* kInitializerTag = "Initializer";

/// Placed in scenes that can be opened directly while developing: without an initializer, loads the boot scene.
class CheckForLoadingScene : public Component {
 public:
  void OnCreate() override;
  /// Whether an active object anywhere carries the initializer's tag.
  static bool InitializerExists();
};

/// Opens web pages in the system's browser, on request or when its open-URL event is raised.
class ExternalNavigationSystem : public Asset {
 public:
  void Describe(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;
  /// Opens `url` without its surrounding white space when it is a well-formed http or https address; anything
  /// else (another scheme, a local file, control characters, no host) is logged and ignored.
  void OpenWebpageURL(std::string url);
  /// The address as it would be opened, or "" when it is refused.
  static std::string Checked(const std::string& url);

  /// Hands the address, as one argument and never through a shell, to the system's opener. Replaceable, so
  /// that runs without a desktop open nothing.
  static std::function<void(const std::string&)>& Opener();

  Handle<StringEvent> _openUrlEvent;

 private:
  InternalGameEventListenerOf<std::optional<std::string>> onOpenUrl_;
};

/// A short message over the screen. The toast object carries this component beside its `ToastTransition`.
class AndroidToastMessage : public Component {
 public:
  void Describe(Fields& f) override;
  void OnCreate() override;
  void OnDestroy() override;
  /// Shows `content` for a short while on the toast of the running scenes; without one, nothing happens.
  static void ShowToast(const std::string& content);
  static std::string contentToDisplay;

  Handle<Label> _text;
  Handle<ToastTransition> _transition;
  float _seconds = 2;

 private:
  Task<void> Show(std::string content);
  uint64_t shown_ = 0;
};

}  // namespace tolva
