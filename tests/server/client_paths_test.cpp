// Every path the client sends is served by the bundled server, or listed as not served yet (app/client_paths.cpp):
// a feature that calls a path the server does not know would meet a 404 only when a player presses its button.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "app/client_paths.h"
#include "backend/request.h"
#include "engine/core/build_paths.h"
#include "engine/services/files.h"
#include "server/routes.h"

namespace fs = std::filesystem;
using namespace tolva::server;

namespace {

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

/// The client's sources, by path.
std::vector<SourceFile> SourceTree() {
  const fs::path src = tolva::build_paths::SourceDir() / "src";
  std::vector<SourceFile> files;
  for (auto& e : fs::recursive_directory_iterator(src))
    if (e.is_regular_file() && (e.path().extension() == ".h" || e.path().extension() == ".cpp"))
      files.push_back({fs::relative(e.path(), src).generic_string(), tolva::files::ReadBytes(e.path())});
  std::sort(files.begin(), files.end(), [](auto& a, auto& b) { return a.path < b.path; });
  return files;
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
  auto paths = ClientPaths(SourceTree());
  ASSERT_GT(paths.size(), 20u) << "the scan found too few request paths: have the request forms changed?";
  ASSERT_TRUE(paths.count("/state/get"));

  std::string problems, stale;
  for (auto& p : tolva::UnservedPathProblems(paths, tolva::NotYetServedPaths())) problems += p + "\n";
  for (auto& path : tolva::NotYetServedPaths())
    if (!paths.count(path)) stale += path + " is listed but the client no longer sends it\n";
  EXPECT_EQ(problems, "");
  EXPECT_EQ(stale, "");
}

TEST(ClientPaths, AnUnservedUnlistedPathAndAServedListedOneAreEachAProblem) {
  const std::map<std::string, std::string> paths = {{"/state/get", "a.cpp:1"},
                                                    {"/no/such/feature", "b.cpp:2"},
                                                    {"/match/scrim/reroll", "c.cpp:3"},
                                                    {"/match/finish", "d.cpp:4"}};
  auto problems = tolva::UnservedPathProblems(paths, {"/match/scrim/reroll", "/match/finish"});
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0], tolva::NotYetServedPlace() + ": /match/scrim/reroll is served now: take it off the list");
  EXPECT_EQ(problems[1], "b.cpp:2: /no/such/feature answers 404 on the bundled server: add its route, or list it");
}

TEST(ClientPaths, TheRequestClassesTheClientBuildsListTheirPathsForTheContentCheck) {
  // What the content check reads: the paths of the request classes that code builds, whichever template they use.
  const auto& listed = tolva::backend::RequestPaths();
  EXPECT_GT(listed.size(), 40u);
  for (const char* path : {"/match/scrim/reroll", "/fixtures/get", "/setup/picks"})
    EXPECT_NE(std::find(listed.begin(), listed.end(), path), listed.end()) << path;
}
