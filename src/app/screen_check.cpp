/*
 * Checks that each navigation screen can be built and opened. It first walks templates, scenes and
 * asset files, noting by link where a root names a screen and how often something else refers to
 * it. Then it goes through the loaded screen assets, leaving out tab views, and appends an error
 * for an undefined template, for no root or several, and for no way in. The walk has to be
 * complete before the screens are judged.
 */
#include "app/screen_check.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string_view>

#include "engine/content/library.h"
#include "engine/scene/runtime.h"
#include "shell/navigation/navigation.h"

namespace fs = std::filesystem;

namespace tolva {

namespace {

/// The keys whose link to a screen only follows it: they open nothing.
bool OnlyFollows(std::string_view key) {
  static const std::set<std::string_view> keys = {"screen",   "parent",       "screensToListen",   "_targetScreen",
                                                  "template", "linkedScreen", "tabViewNavScreens", "eager"};
  return keys.contains(key);
}

/// What content says about each screen, by the link that names it ("$HomeNav").
struct ScreenUses {
  std::map<std::string, std::vector<std::string>> roots;  // where a root names the screen
  std::map<std::string, int> waysIn;

  // `key` is the mapping key `n` stands under, and list items inherit it: a "$HomeNav" in a list
  // under `eager` only follows the screen, while one under a key not in that set counts as a way
  // in.
  void Walk(const Node& n, std::string_view key) {
    if (n.IsScalar()) {
      if (n.text.starts_with('$') && !OnlyFollows(key)) ++waysIn[n.text];
      return;
    }
    for (const Node& item : n.items) Walk(item, key);
    if (!n.IsMapping()) return;
    const Node* use = n.Get("use");
    const Node* mediator = n.Get("ScreenMediator");
    // A root comes in two forms: a node with `use: ScreenRoot` and its own `screen`, or one with a
    // `ScreenMediator` mapping that holds `screen`. The second is tried only when the first gives
    // nothing, so a node is noted once.
    const Node* screen = use && use->IsScalar() && use->text == "ScreenRoot" ? n.Get("screen") : nullptr;
    if (!screen && mediator && mediator->IsMapping()) screen = mediator->Get("screen");
    if (screen && screen->IsScalar() && screen->text.starts_with('$')) roots[screen->text].push_back(n.Where());
    for (const auto& e : n.entries) Walk(e.second, e.first);
  }
};

}  // namespace

void CheckScreens(ContentLibrary& lib, Runtime& rt, std::vector<std::string>& errors) {
  ScreenUses uses;
  std::map<std::string, std::string> places;
  for (auto& name : lib.TemplateNames()) uses.Walk(*lib.Template(name), "");
  for (auto& name : lib.SceneNames()) uses.Walk(lib.SceneNode(name), "");
  std::error_code ec;
  if (fs::is_directory(lib.PathOf("assets"), ec)) {
    for (auto& entry : fs::recursive_directory_iterator(lib.PathOf("assets"), ec)) {
      if (entry.path().extension() != ".yaml") continue;
      try {
        Node doc = ParseYamlFile(entry.path().string());
        // Top-level keys are taken as asset names, to give errors a file position. A name found
        // again replaces the earlier place.
        for (auto& [name, node] : doc.entries) places[name] = node.Where();
        uses.Walk(doc, "");
      } catch (const std::exception&) {
        // Already reported by the load.
      }
    }
  }
  // Collected in a pass of its own, because a tab view may come before the set that lists it.
  std::set<const NavigationScreen*> tabViews;
  for (Asset* a : rt.assets().All())
    if (auto* set = dynamic_cast<NavigationTabViewSet*>(a))
      for (auto& s : set->tabViewNavScreens) tabViews.insert(s.get());
  for (Asset* a : rt.assets().All()) {
    auto* screen = dynamic_cast<NavigationScreen*>(a);
    if (!screen || tabViews.contains(screen)) continue;
    std::string link = "$" + screen->Name();
    auto place = places.find(screen->Name());
    std::string where = place != places.end() ? place->second : lib.PathOf("assets") + ":0";
    // A copy, since the screen's template is added below. Indexing gives an empty list for a link
    // no root names.
    std::vector<std::string> roots = uses.roots[link];
    if (!screen->screenTemplate.empty()) {
      if (!lib.Template(screen->screenTemplate))
        errors.push_back(fmt::format("{}: screen {} names the template {}, which nothing defines", where, link,
                                     screen->screenTemplate));
      // Counted as a root even when undefined, so a missing template isn't also reported as a
      // missing root. A screen with a template and one root in content has two and is an error.
      roots.insert(roots.begin(), "its template " + screen->screenTemplate);
    }
    if (roots.empty())
      errors.push_back(fmt::format("{}: screen {} has no root: give it a template", where, link));
    else if (roots.size() > 1)
      errors.push_back(
          fmt::format("{}: screen {} has {} roots: {}", where, link, roots.size(), fmt::join(roots, ", ")));
    if (!uses.waysIn[link])
      errors.push_back(fmt::format("{}: screen {} has no way in: no button, event or call opens it", where, link));
  }
}

}  // namespace tolva
