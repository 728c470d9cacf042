#pragma once
// The request paths the client sends, against the routes of the bundled server.
#include <map>
#include <set>
#include <string>
#include <vector>

namespace tolva {

/// Paths the client has requests for whose features the server does not have yet. Take a path off when its route
/// lands: the content check and the client's path test fail on a listed path that is served.
const std::set<std::string>& NotYetServedPaths();
/// "file:line" of the list above.
const std::string& NotYetServedPlace();

/// What is wrong between the client's `paths` (each with where it is sent from) and the bundled server's routes: a
/// path that no route serves and `notYetServed` does not name, and a listed path that a route serves. One line
/// each, empty when all is well.
std::vector<std::string> UnservedPathProblems(const std::map<std::string, std::string>& paths,
                                              const std::set<std::string>& notYetServed);

}  // namespace tolva
