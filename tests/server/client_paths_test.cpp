// Every path the client sends is served by the bundled server, or listed here as not served yet: a feature that
// calls a path the server does not know would meet a 404 only when a player presses its button.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "engine/core/build_paths.h"
#include "engine/services/files.h"
#include "server/routes.h"

namespace fs = std::filesystem;
using namespace tolva::server;

namespace {

/// Paths the client has requests for whose features the server does not have yet. Take a path off when its
/// route lands; the test fails on a listed path that is served or that the client no longer sends.
const std::set<std::string> kNotYetServed = {
    "/dailyIncome/collect",
    "/dailyLoginReward/collect",
    "/dailyTask/collect",
    "/debug/dailyTask/complete",
    "/debug/gear/drop",
    "/debug/inbox/clean",
    "/debug/inbox/create",
    "/debug/match/create",
    "/debug/staff/cooldown",
    "/debug/team/reset",
    "/emblem/buy",
    "/gaminghouse/upgrade",
    "/gaminghouse/upgrade/collect",
    "/gaminghouse/upgrade/skip",
    "/gear/combine",
    "/gear/equip",
    "/gear/scrap",
    "/gear/seen",
    "/liveOpsTournaments/get",
    "/liveOpsTournaments/signup",
    "/match/finish",
    "/match/setup/tactic",
    "/player/sell",
    "/ranking/get",
    "/ranking/overview",
    "/rankingEvent/details",
    "/rankingEvent/get",
    "/rankingEvent/ranking",
    "/showcase/combine",
    "/showcase/equip",
    "/showcase/seen",
    "/showcase/unequip",
    "/staff/collect",
    "/staff/sell",
    "/staff/skip",
    "/tournaments/get",
    "/tournaments/signup",
    "/training/start",
    "/transfer/v2/buy",
    "/transfer/v2/reroll",
    "/tutorial/checkpoints/complete",
    "/tutorial/complete",
    "/tutorial/match/finished",
    "/vanity/combine",
    "/vanity/equip",
    "/vanity/seen",
    "/vanity/unequip",
};

struct SourceFile {
  std::string path;  // relative to src/
  std::string text;
};

/// The request paths in the client's sources, each with the first "file:line" that sends it. In backend/ every
/// path-shaped string is one (the request classes and the sign-in calls live there); elsewhere the forms that
/// make a request: a request template's path after its name (`EmptyRequest<"XRequest", "/x/get", ...>`) and
/// `Get...PostRequest("/x")`. Comments do not count.
std::map<std::string, std::string> ClientPaths(const std::vector<SourceFile>& files) {
  static const std::regex comment(R"((^|\s)//[^\n]*)");
  static const std::regex anyPath(R"re("(/[A-Za-z][A-Za-z0-9_-]*(/[A-Za-z0-9_-]+)*)")re");
  static const std::regex requestPath(R"re((Request"\s*,\s*|PostRequest\(\s*)"(/[^"]*)")re");
  std::map<std::string, std::string> paths;
  for (auto& f : files) {
    bool backend = f.path.starts_with("backend/");
    if (f.path.starts_with("server/") || (!backend && f.text.find("Request") == std::string::npos)) continue;
    std::string text = std::regex_replace(f.text, comment, "$1");
    const std::regex& form = backend ? anyPath : requestPath;
    int group = backend ? 1 : 2;
    for (std::sregex_iterator m(text.begin(), text.end(), form), end; m != end; ++m) {
      auto line = 1 + std::count(text.begin(), text.begin() + m->position(group), '\n');
      paths.try_emplace((*m)[group], f.path + ":" + std::to_string(line));
    }
  }
  return paths;
}

}  // namespace

TEST(ClientPaths, FoundInEachFormThatSendsARequest) {
  const std::vector<SourceFile> tree = {
      {"backend/endpoints.h",
       "using A = EmptyRequest<\"ARequest\", \"/a/get\", false, true>;\n"
       "using B = BodyRequest<Body, \"BRequest\",\n    \"/b/set\", true, true>;\n"
       "// \"/in/a/comment\" is no request\n"
       "HttpRequest CreateWebRequest() override { return GetJsonPostRequest(\"/c\", body); }  // \"/not/this\"\n"},
      {"backend/login/sign_in.cpp", "co_await Call(\"/auth/signIn\", body);\nLog(\"a sentence/with a slash\");\n"},
      {"shell/debug/requests.h",
       "using D = EmptyRequest<\"DRequest\", \"/debug/d\", true, true>;\nconst char* font = \"/usr/share/fonts\";\n"},
      {"server/features/x.cpp", "routes.Post(\"x/get\", Get); Call(\"/server/own\");\n"},
  };
  EXPECT_EQ(ClientPaths(tree), (std::map<std::string, std::string>{
                                   {"/a/get", "backend/endpoints.h:1"},
                                   {"/b/set", "backend/endpoints.h:3"},
                                   {"/c", "backend/endpoints.h:5"},
                                   {"/auth/signIn", "backend/login/sign_in.cpp:1"},
                                   {"/debug/d", "shell/debug/requests.h:1"},
                               }));
}

TEST(ClientPaths, EachIsServedOrListedAsNotYetServed) {
  const fs::path src = tolva::build_paths::SourceDir() / "src";
  std::vector<SourceFile> files;
  for (auto& e : fs::recursive_directory_iterator(src))
    if (e.is_regular_file() && (e.path().extension() == ".h" || e.path().extension() == ".cpp"))
      files.push_back({fs::relative(e.path(), src).generic_string(), tolva::files::ReadBytes(e.path())});
  std::sort(files.begin(), files.end(), [](auto& a, auto& b) { return a.path < b.path; });
  auto paths = ClientPaths(files);
  ASSERT_GT(paths.size(), 20u) << "the scan found too few request paths: have the request forms changed?";
  ASSERT_TRUE(paths.count("/state/get"));

  Routes routes;
  RegisterFeatures(routes);
  std::string unserved, stale;
  for (auto& [path, where] : paths) {
    Routes::Lookup why;
    bool served = routes.Find(RouteName(path), Method::Post, why) != nullptr;
    if (!served && !kNotYetServed.count(path))
      unserved += where + ": " + path + " answers 404 on the bundled server: add its route, or list it\n";
    if (served && kNotYetServed.count(path)) stale += path + " is served now: take it off the list\n";
  }
  for (auto& path : kNotYetServed)
    if (!paths.count(path)) stale += path + " is listed but the client no longer sends it\n";
  EXPECT_EQ(unserved, "");
  EXPECT_EQ(stale, "");
}
