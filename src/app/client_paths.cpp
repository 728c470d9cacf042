/*
 * Compares the paths the client sends requests to with the routes the server code registers, in
 * both directions. The list of exceptions and its source place are kept here so that a problem can
 * point at the list itself.
 */
#include "app/client_paths.h"

#include <source_location>

#include "server/routes.h"

namespace tolva {

namespace {
// Must stay on the line directly above the list: NotYetServedPlace adds 1 to this line number to
// point at it.
const std::source_location kListAt = std::source_location::current();
const std::set<std::string> kNotYetServed = {
    "/debug/match/create",
    "/debug/team/reset",
    "/match/finish",
    "/match/setup/tactic",
};
}  // namespace

const std::set<std::string>& NotYetServedPaths() { return kNotYetServed; }

const std::string& NotYetServedPlace() {
  static const std::string place = [] {
    std::string file = kListAt.file_name();
    // Cuts the build folder, so "/work/src/app/x.cpp" becomes "src/app/x.cpp"; a path without
    // "src/" stays whole.
    if (auto i = file.rfind("src/"); i != std::string::npos) file.erase(0, i);
    return file + ":" + std::to_string(kListAt.line() + 1);
  }();
  return place;
}

std::vector<std::string> UnservedPathProblems(const std::map<std::string, std::string>& paths,
                                              const std::set<std::string>& notYetServed) {
  server::Routes routes;
  server::RegisterFeatures(routes);
  std::vector<std::string> problems;
  for (auto& [path, where] : paths) {
    server::Routes::Lookup why;
    bool served = routes.Find(server::RouteName(path), server::Method::Post, why) != nullptr;
    bool listed = notYetServed.count(path) > 0;
    if (!served && !listed)
      problems.push_back(where + ": " + path + " answers 404 on the bundled server: add its route, or list it");
    if (served && listed)
      problems.push_back(NotYetServedPlace() + ": " + path + " is served now: take it off the list");
  }
  return problems;
}

}  // namespace tolva
