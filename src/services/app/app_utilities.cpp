/*
 * Three separate helpers for scenes and the desktop. The guard searches the trees of the runtime's
 * scenes when its component is created and asks for the boot scene if no active tag is found. Web
 * addresses, passed in directly or raised by the event, go through one check before the
 * replaceable opener sees them. Toast callers need no handle, because a file-wide pointer leads to
 * the toast created last.
 */
#include "services/app/app_utilities.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

#include "engine/content/scene_manager.h"
#include "engine/core/log.h"
#include "engine/core/scheduler.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"
#include "engine/ui/label.h"
#include "framework/transitions.h"

namespace tolva {

namespace {

// An inactive object ends the search for its whole branch, so a tagged child below it does not
// count.
bool TaggedActive(const Object& o, std::string_view tag) {
  if (!o.ActiveInHierarchy()) return false;
  if (o.HasTag(tag)) return true;
  return std::any_of(o.Children().begin(), o.Children().end(), [&](auto& c) { return TaggedActive(*c, tag); });
}

std::string Trim(const std::string& s) {
  auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  auto b = std::find_if_not(s.begin(), s.end(), space);
  // base() of the reverse search is one past the last non-space: " a " gives b = 1 and e = 2,
  // hence "a". In an all-space string b is the end and e the beginning, so b < e fails.
  auto e = std::find_if_not(s.rbegin(), s.rend(), space).base();
  return b < e ? std::string(b, e) : "";
}

/// The scheme's length including "://" for http and https in any case; 0 for anything else.
size_t WebSchemeLength(const std::string& url) {
  std::string head = url.substr(0, 8);
  std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
  if (head.starts_with("https://")) return 8;
  if (head.starts_with("http://")) return 7;
  return 0;
}

AndroidToastMessage* liveToast = nullptr;

}  // namespace

bool CheckForLoadingScene::InitializerExists() {
  for (auto& scene : Runtime::Current().Scenes())
    if (TaggedActive(scene->Root(), kInitializerTag)) return true;
  return false;
}

void CheckForLoadingScene::OnCreate() {
  if (InitializerExists()) return;
  log::Warn("no initializer: the boot has not run, loading " + std::string(kBootScene));
  Runtime::Current().Service<SceneManager>().LoadAsync(kBootScene, LoadSceneMode::Single);
}
TOLVA_COMPONENT(CheckForLoadingScene);

std::string ExternalNavigationSystem::Checked(const std::string& text) {
  std::string url = Trim(text);
  size_t scheme = WebSchemeLength(url);
  // Refusing an address that ends with its scheme also keeps url[scheme] below within the text.
  if (!scheme || url.size() == scheme) return "";
  bool clean = std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
  char first = url[scheme];
  if (!clean || first == '/' || first == '?' || first == '#' || first == '@' || first == ':') return "";
  return url;
}

std::function<void(const std::string&)>& ExternalNavigationSystem::Opener() {
  // SDL hands the address to the desktop's opener through fork and exec, one argument, no shell.
  static std::function<void(const std::string&)> opener = [](const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) log::Warn(std::string("opening a web page failed: ") + SDL_GetError());
  };
  return opener;
}

void ExternalNavigationSystem::Describe(Fields& f) {
  f.Required("_openUrlEvent", _openUrlEvent);
  f.Op("OpenWebpageURL", &ExternalNavigationSystem::OpenWebpageURL);
}

void ExternalNavigationSystem::OnEnable() {
  // An event raised without a value becomes an empty address, which OpenWebpageURL drops without a
  // warning.
  onOpenUrl_.handler = [this](const std::optional<std::string>& url) { OpenWebpageURL(url.value_or("")); };
  _openUrlEvent->Subscribe(&onOpenUrl_);
}

void ExternalNavigationSystem::OnDisable() { _openUrlEvent->Unsubscribe(&onOpenUrl_); }

void ExternalNavigationSystem::OpenWebpageURL(std::string url) {
  if (Trim(url).empty()) return;
  std::string checked = Checked(url);
  if (checked.empty()) {
    log::Warn("not opened: only http and https addresses are opened");
    return;
  }
  // Assigning an empty function to Opener() makes this step do nothing.
  if (auto& open = Opener()) open(checked);
}
TOLVA_ASSET(ExternalNavigationSystem);

std::string AndroidToastMessage::contentToDisplay;

void AndroidToastMessage::Describe(Fields& f) {
  f.Required("_text", _text).Required("_transition", _transition)("_seconds", _seconds);
}

void AndroidToastMessage::OnCreate() { liveToast = this; }

void AndroidToastMessage::OnDestroy() {
  // Another toast may have taken the pointer since; clearing it then would silence that one.
  if (liveToast == this) liveToast = nullptr;
}

void AndroidToastMessage::ShowToast(const std::string& content) {
  if (!liveToast) return;
  contentToDisplay = content;
  liveToast->Show(content);
}

Task<void> AndroidToastMessage::Show(std::string content) {
  // The number tells overlapping calls apart. With _seconds = 2, a toast at 0 s takes 1 and one at
  // 1 s takes 2; at 2 s the first finds 1 != 2 and leaves the toast up, and the second plays it
  // out at 3 s.
  uint64_t mine = ++shown_;
  _text->SetText(content);
  _transition->PlayIn();
  co_await wait::RealSeconds{_seconds};
  if (mine == shown_) _transition->PlayOut();  // a newer toast keeps the stage
}
TOLVA_COMPONENT(AndroidToastMessage);

}  // namespace tolva
