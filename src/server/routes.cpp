/*
 * Keeps the server's table of routes and state part writers, finds the route for a request, and
 * decides the order in which features register. Feature objects enlist themselves when
 * constructed; RegisterFeatures later sorts them by their declared dependencies and lets each add
 * its routes. Mistakes in the setup, such as a duplicate name or a cycle, throw std::logic_error.
 */
#include "server/routes.h"

#include <map>
#include <set>
#include <stdexcept>

#include "engine/core/sort.h"

namespace tolva::server {

void Routes::Add(Route route) {
  // Names are compared without the method, so one name cannot serve both GET and POST.
  for (auto& r : routes_)
    if (r.name == route.name) throw std::logic_error("route registered twice: " + route.name);
  routes_.push_back(std::move(route));
}

void Routes::Post(std::string name, Handler handler, RouteOptions options) {
  Add({std::move(name), Method::Post, false, options, std::move(handler)});
}

void Routes::Get(std::string prefix, Handler handler) {
  Add({std::move(prefix), Method::Get, true, {.access = Access::Open}, std::move(handler)});
}

void Routes::Part(std::string name, PartWriter writer) {
  for (auto& p : parts_)
    if (p.first == name) throw std::logic_error("state part registered twice: " + name);
  parts_.emplace_back(std::move(name), std::move(writer));
}

namespace {

bool Matches(const Route& r, std::string_view name) {
  if (!r.prefix) return name == r.name;
  // Something must follow the slash: the prefix "files" matches "files/a" but not "files",
  // "files/" or "filesx/a". The size test comes first and keeps the index in range.
  return name.size() > r.name.size() + 1 && name.starts_with(r.name) && name[r.name.size()] == '/';
}

}  // namespace

const Route* Routes::Find(std::string_view name, Method method, Lookup& why, bool developer) const {
  why = Lookup::NoSuchPath;
  for (auto& r : routes_) {
    // A developer route is skipped entirely for others, so they get NoSuchPath and not
    // WrongMethod.
    if (!Matches(r, name) || (r.options.developer && !developer)) continue;
    if (r.method == method) {
      why = Lookup::Found;
      return &r;
    }
    // The search goes on, since a later route may match with the right method.
    why = Lookup::WrongMethod;
  }
  return nullptr;
}

// Drops leading slashes and a first segment made of digits and inner dashes: "/3-14/user/login"
// becomes "user/login". A segment such as "-3", or a number with no slash after it, stays.
std::string RouteName(std::string_view path) {
  while (path.starts_with('/')) path.remove_prefix(1);
  size_t slash = path.find('/');
  if (slash != std::string_view::npos && slash > 0) {
    std::string_view first = path.substr(0, slash);
    bool version =
        first.front() != '-' && first.back() != '-' && first.find_first_not_of("0123456789-") == std::string_view::npos;
    if (version) path.remove_prefix(slash + 1);
  }
  return std::string(path);
}

namespace {

std::vector<const Feature*>& Declared() {
  static std::vector<const Feature*> declared;  // made on first use, whatever file declares a feature first
  return declared;
}

}  // namespace

Feature::Feature(std::string name, FeatureOrder order, void (*add)(Routes&))
    : name_(std::move(name)), order_(std::move(order)), add_(add) {
  // The list holds the bare address, so the destructor has to take it out again.
  Declared().push_back(this);
}

Feature::~Feature() { std::erase(Declared(), this); }

std::vector<const Feature*> Features() {
  // Sorted by name because C++ leaves the construction order of globals in different source files
  // open.
  std::map<std::string, const Feature*> byName;
  for (auto* f : Declared())
    if (!byName.emplace(f->Name(), f).second) throw std::logic_error("server feature declared twice: " + f->Name());
  std::vector<const Feature*> features;
  std::map<const Feature*, std::vector<const Feature*>> before;
  for (auto& [name, f] : byName) {
    features.push_back(f);
    for (auto& first : f->After()) {
      auto it = byName.find(first);
      if (it == byName.end())
        throw std::logic_error("server feature " + name + " comes after " + first + ", which no feature is");
      before[f].push_back(it->second);
    }
  }
  auto byNameOrder = [](const Feature* a, const Feature* b) { return a->Name() < b->Name(); };
  std::vector<const Feature*> stuck;
  std::vector<const Feature*> order = OrderAfter(features, before, byNameOrder, stuck);
  if (!stuck.empty()) {
    std::string round;
    for (auto* f : stuck) round += (round.empty() ? "" : ", ") + f->Name();
    throw std::logic_error("server features " + round + " come after one another in a cycle");
  }
  return order;
}

void RegisterFeatures(Routes& routes) {
  // Features() finishes before the first Add, so a bad declaration throws while the table is still
  // unchanged.
  for (auto* f : Features()) f->Add(routes);
}

}  // namespace tolva::server
