#include "server/routes.h"

#include <stdexcept>

#include "server/features/features.h"
#include "server/match/matchv3.h"

namespace tolva::server {

void Routes::Add(Route route) {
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
  return name.size() > r.name.size() + 1 && name.starts_with(r.name) && name[r.name.size()] == '/';
}

}  // namespace

const Route* Routes::Find(std::string_view name, Method method, Lookup& why, bool developer) const {
  why = Lookup::NoSuchPath;
  for (auto& r : routes_) {
    if (!Matches(r, name) || (r.options.developer && !developer)) continue;
    if (r.method == method) {
      why = Lookup::Found;
      return &r;
    }
    why = Lookup::WrongMethod;
  }
  return nullptr;
}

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

void RegisterFeatures(Routes& routes) {
  features::RegisterTime(routes);
  features::RegisterConfig(routes);
  features::RegisterLogin(routes);
  features::RegisterAccountLinks(routes);
  features::RegisterEmailAccounts(routes);
  features::RegisterState(routes);
  features::RegisterContent(routes);
  features::RegisterDebug(routes);
  features::RegisterTeam(routes);
  features::RegisterLeague(routes);
  features::RegisterScrims(routes);
  features::RegisterHouse(routes);
  match::RegisterMatchV3(routes);
}

}  // namespace tolva::server
