// Each folder of src/ may include only folders listed before it in the top-level CMakeLists.txt. The server
// stands apart: it uses only the engine and the shared game folders, and only the app may include it. Inside a
// layer, its sub-folders (`engine/content`, `shell/modals`) include each other without cycles.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include "engine/core/build_paths.h"
#include "engine/services/files.h"

namespace fs = std::filesystem;

namespace {

struct SourceFile {
  std::string path;  // relative to src/, "engine/core/log.cpp"
  std::string text;
};

/// The layers named by tolva_layer(...) lines, lowest first.
std::vector<std::string> LayerOrder(const std::string& cmake) {
  static const std::regex line(R"(^\s*tolva_layer\(\s*([A-Za-z0-9_]+))");
  std::vector<std::string> order;
  std::istringstream in(cmake);
  for (std::string l; std::getline(in, l);) {
    std::smatch m;
    if (std::regex_search(l, m, line)) order.push_back(m[1]);
  }
  return order;
}

std::string TopFolder(const std::string& path) { return path.substr(0, path.find('/')); }

/// Why `from` may not include `to` (top folders), or "".
std::string Forbidden(const std::vector<std::string>& order, const std::string& from, const std::string& to) {
  static const std::set<std::string> serverMayUse = {"engine", "model", "proto", "rules", "server"};
  if (from == to) return "";
  if (to == "server" && from != "app") return "only app may include server/";
  if (from == "server") return serverMayUse.count(to) ? "" : "server/ may include only engine, model, proto, rules";
  auto a = std::find(order.begin(), order.end(), from), b = std::find(order.begin(), order.end(), to);
  if (a == order.end() || b == order.end() || b < a) return "";
  return to + " stands after " + from + " in the layer order";
}

/// Every include that points the wrong way, as "file:line: includes "x": reason".
std::vector<std::string> CheckLayers(const std::vector<std::string>& order, const std::vector<SourceFile>& files) {
  static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::vector<std::string> bad;
  for (auto& f : files) {
    std::istringstream in(f.text);
    int n = 0;
    for (std::string l; std::getline(in, l);) {
      ++n;
      std::smatch m;
      std::string target = std::regex_search(l, m, include) ? std::string(m[1]) : "";
      // Generated protocol headers ("match/enums.pb.h") sit in the build tree, not in a folder of src/.
      if (target.find('/') == std::string::npos || target.ends_with(".pb.h")) continue;
      if (std::string why = Forbidden(order, TopFolder(f.path), TopFolder(target)); !why.empty())
        bad.push_back(f.path + ":" + std::to_string(n) + ": includes \"" + target + "\": " + why);
    }
  }
  return bad;
}

/// The sub-folder of a layer a path lies in ("engine/content" for "engine/content/node.h"), or "" for a file
/// directly in a layer's folder.
std::string SubFolder(const std::string& path) {
  size_t a = path.find('/'), b = a == std::string::npos ? a : path.find('/', a + 1);
  return b == std::string::npos ? "" : path.substr(0, b);
}

/// Every include cycle among the sub-folders of one layer, as "a -> b -> a: a/x.h:3 includes "b/y.h"; ...",
/// naming one include for each step. Each cycle is a strongly connected group of sub-folders, told once.
std::vector<std::string> CheckSubFolderCycles(const std::vector<SourceFile>& files) {
  static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
  // from -> to -> the first include that makes the step, "file:line"
  std::map<std::string, std::map<std::string, std::string>> steps;
  for (auto& f : files) {
    std::string from = SubFolder(f.path);
    if (from.empty()) continue;
    std::istringstream in(f.text);
    int n = 0;
    for (std::string l; std::getline(in, l);) {
      ++n;
      std::smatch m;
      if (!std::regex_search(l, m, include)) continue;
      std::string target = m[1], to = SubFolder(target);
      if (to.empty() || to == from || TopFolder(to) != TopFolder(from) || target.ends_with(".pb.h")) continue;
      steps[from].try_emplace(to, f.path + ":" + std::to_string(n) + " includes \"" + target + "\"");
    }
  }
  // Tarjan's strongly connected components, over sorted names so the report is stable.
  std::map<std::string, int> index, low;
  std::vector<std::string> stack;
  std::set<std::string> onStack;
  std::vector<std::vector<std::string>> groups;
  int next = 0;
  std::function<void(const std::string&)> visit = [&](const std::string& v) {
    index[v] = low[v] = next++;
    stack.push_back(v), onStack.insert(v);
    for (auto& [w, why] : steps[v]) {
      if (!index.count(w)) {
        visit(w);
        low[v] = std::min(low[v], low[w]);
      } else if (onStack.count(w)) {
        low[v] = std::min(low[v], index[w]);
      }
    }
    if (low[v] != index[v]) return;
    std::vector<std::string> group;
    for (std::string w; w != v;) {
      w = stack.back(), stack.pop_back(), onStack.erase(w);
      group.push_back(w);
    }
    if (group.size() > 1) groups.push_back(group);
  };
  for (auto& [v, out] : std::map(steps))
    if (!index.count(v)) visit(v);
  // One cycle through each group: from its first name, follow steps inside the group back to it.
  std::vector<std::string> bad;
  for (auto& g : groups) {
    std::set<std::string> members(g.begin(), g.end());
    std::string start = *members.begin(), text = start, why;
    // Breadth-first from start to any member that steps back to start gives the shortest cycle.
    std::map<std::string, std::string> cameFrom;
    std::vector<std::string> queue = {start};
    std::string last;
    for (size_t i = 0; i < queue.size() && last.empty(); ++i)
      for (auto& [w, s] : steps[queue[i]]) {
        if (!members.count(w)) continue;
        if (w == start) {
          last = queue[i];
          break;
        }
        if (cameFrom.try_emplace(w, queue[i]).second) queue.push_back(w);
      }
    std::vector<std::string> path = {start};
    for (std::string v = last; v != start; v = cameFrom[v]) path.insert(path.begin() + 1, v);
    path.push_back(start);
    for (size_t i = 1; i < path.size(); ++i) {
      text += " -> " + path[i];
      why += (why.empty() ? "" : "; ") + steps[path[i - 1]][path[i]];
    }
    bad.push_back(text + ": " + why);
  }
  std::sort(bad.begin(), bad.end());
  return bad;
}

/// The features each feature declares it uses: the names in `features/<name>/USES`, one a line, `#` a comment.
using FeatureUses = std::map<std::string, std::set<std::string>>;

FeatureUses ParseUses(const std::map<std::string, std::string>& usesFiles) {
  FeatureUses uses;
  for (auto& [feature, text] : usesFiles) {
    auto& out = uses[feature];
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) {
      l = l.substr(0, l.find('#'));
      l.erase(0, l.find_first_not_of(" \t\r"));
      l.erase(l.find_last_not_of(" \t\r") + 1);
      if (!l.empty()) out.insert(l);
    }
  }
  return uses;
}

/// What breaks the features' declared dependencies: a feature folder without its list, a listed name that is no
/// feature, an include of another feature's file that its list leaves out, and a cycle among the lists.
std::vector<std::string> CheckFeatures(const FeatureUses& uses, const std::vector<SourceFile>& files) {
  static const std::regex include(R"re(^\s*#\s*include\s*"features/([^/"]+)/[^"]+")re");
  std::vector<std::string> bad;
  std::set<std::string> folders;
  for (auto& f : files)
    if (f.path.starts_with("features/") && f.path.find('/', 9) != std::string::npos)
      folders.insert(f.path.substr(9, f.path.find('/', 9) - 9));
  for (auto& folder : folders)
    if (!uses.count(folder)) bad.push_back("features/" + folder + ": no USES file lists the features it uses");
  for (auto& [feature, list] : uses)
    for (auto& used : list)
      if (!uses.count(used)) bad.push_back("features/" + feature + "/USES: " + used + " is no feature");
  for (auto& f : files) {
    if (!f.path.starts_with("features/") || f.path.find('/', 9) == std::string::npos) continue;
    std::string from = f.path.substr(9, f.path.find('/', 9) - 9);
    auto declared = uses.find(from);
    std::istringstream in(f.text);
    int n = 0;
    for (std::string l; std::getline(in, l);) {
      ++n;
      std::smatch m;
      if (!std::regex_search(l, m, include) || m[1] == from) continue;
      if (declared == uses.end() || !declared->second.count(m[1]))
        bad.push_back(f.path + ":" + std::to_string(n) + ": includes features/" + std::string(m[1]) +
                      " which features/" + from + "/USES does not list");
    }
  }
  // A cycle among the lists: a depth-first walk that meets a feature still on its path.
  std::map<std::string, int> state;  // 1 on the path, 2 done
  std::vector<std::string> path;
  std::function<void(const std::string&)> visit = [&](const std::string& v) {
    state[v] = 1, path.push_back(v);
    if (auto it = uses.find(v); it != uses.end())
      for (auto& w : it->second) {
        if (state[w] == 1) {
          std::string ring;
          for (auto p = std::find(path.begin(), path.end(), w); p != path.end(); ++p) ring += *p + " -> ";
          bad.push_back("features: the USES lists make a cycle: " + ring + w);
        } else if (state[w] == 0 && uses.count(w)) {
          visit(w);
        }
      }
    state[v] = 2, path.pop_back();
  };
  for (auto& [feature, list] : uses)
    if (!state[feature]) visit(feature);
  return bad;
}

}  // namespace

TEST(Layers, OrderComesFromTheLayerLines) {
  EXPECT_EQ(LayerOrder("# tolva_layer(x) in a comment\ntolva_layer(engine LINKS a)\n  tolva_layer( model)\n"
                       "tolva_layer(app LINKS engine model)\nadd_executable(tolva_layer_x)\n"),
            (std::vector<std::string>{"engine", "model", "app"}));
}

TEST(Layers, CheckerCatchesIncludesThatPointTheWrongWay) {
  const std::vector<std::string> order = {"engine", "model", "rules", "app"};
  const std::vector<SourceFile> tree = {
      {"engine/core/log.cpp", "#include \"engine/core/log.h\"\n#include <vector>\n#include \"local.h\"\n"},
      {"engine/ui/button.cpp", "// ok so far\n#include \"model/team.h\"\n"},
      {"model/team.h", "#include \"engine/core/describe.h\"\n  #  include \"app/host.h\"\n"},
      // A generated protocol header whose folder shares a layer's name is no include of that layer.
      {"model/wire.h", "#include \"app/records.pb.h\"\n"},
      {"rules/match.cpp", "#include \"model/team.h\"\n#include \"server/db.h\"\n"},
      {"server/db.cpp", "#include \"rules/match.h\"\n#include \"proto/wire.h\"\n#include \"app/options.h\"\n"},
      {"app/main.cpp", "#include \"server/db.h\"\n#include \"rules/match.h\"\n"},
  };
  EXPECT_EQ(CheckLayers(order, tree),
            (std::vector<std::string>{
                "engine/ui/button.cpp:2: includes \"model/team.h\": model stands after engine in the layer order",
                "model/team.h:2: includes \"app/host.h\": app stands after model in the layer order",
                "rules/match.cpp:2: includes \"server/db.h\": only app may include server/",
                "server/db.cpp:3: includes \"app/options.h\": server/ may include only engine, model, proto, rules",
            }));
}

TEST(Layers, CheckerCatchesCyclesAmongSubFoldersOfALayer) {
  const std::vector<SourceFile> tree = {
      // engine/content -> engine/gfx -> engine/content, and a longer ring shell/a -> shell/b -> shell/c -> shell/a.
      {"engine/content/loader.cpp", "#include \"engine/gfx/sprites.h\"\n#include \"engine/core/log.h\"\n"},
      {"engine/gfx/sprites.cpp", "#include \"engine/core/log.h\"\n#include \"engine/content/node.h\"\n"},
      {"engine/gfx/more.cpp", "#include \"engine/content/node.h\"\n"},
      {"shell/a/x.h", "#include \"shell/b/y.h\"\n"},
      {"shell/b/y.h", "#include \"shell/c/z.h\"\n#include \"shell/b/own.h\"\n"},
      {"shell/c/z.h", "#include \"shell/a/x.h\"\n"},
      // Not cycles: one way only, across layers, into a layer's own folder, or a generated header.
      {"engine/core/log.h", "#include \"engine/ui/label.h\"\n"},
      {"engine/ui/label.h", "#include \"engine/gfx/text.h\"\n"},
      {"model/team.h", "#include \"shell/a/x.h\"\n#include \"model/records.h\"\n"},
      {"shell/d/w.h", "#include \"shell/e/match.pb.h\"\n"},
      {"shell/e/v.h", "#include \"shell/d/w.h\"\n"},
  };
  EXPECT_EQ(CheckSubFolderCycles(tree),
            (std::vector<std::string>{
                "engine/content -> engine/gfx -> engine/content: engine/content/loader.cpp:1 includes "
                "\"engine/gfx/sprites.h\"; engine/gfx/sprites.cpp:2 includes \"engine/content/node.h\"",
                "shell/a -> shell/b -> shell/c -> shell/a: shell/a/x.h:1 includes \"shell/b/y.h\"; shell/b/y.h:1 "
                "includes \"shell/c/z.h\"; shell/c/z.h:1 includes \"shell/a/x.h\"",
            }));
}

TEST(Layers, FeaturesIncludeOnlyTheFeaturesTheyList) {
  const std::vector<SourceFile> tree = {
      {"features/fixtures/a.cpp", "#include \"features/league/b.h\"\n#include \"features/fixtures/a.h\"\n"},
      {"features/league/b.h", "#include \"match/x.h\"\n#include \"features/scrims/c.h\"\n"},
      {"features/scrims/c.h", "#include \"features/shop/d.h\"\n"},
      {"features/shop/d.h", "#include \"features/scrims/c.h\"\n"},
      {"features/house/e.h", "\n"},
      {"features/README.md", ""},
  };
  auto uses = ParseUses({{"fixtures", "# uses\nleague\n"},
                         {"league", ""},
                         {"scrims", " shop  # prices\n"},
                         {"shop", "scrims\nbanners\n"}});
  EXPECT_EQ(CheckFeatures(uses, tree),
            (std::vector<std::string>{
                "features/house: no USES file lists the features it uses",
                "features/shop/USES: banners is no feature",
                "features/league/b.h:2: includes features/scrims which features/league/USES does not list",
                "features: the USES lists make a cycle: scrims -> shop -> scrims",
            }));
}

TEST(Layers, SourceTreeFollowsTheOrder) {
  const fs::path root = tolva::build_paths::SourceDir();
  auto order = LayerOrder(tolva::files::ReadBytes(root / "CMakeLists.txt"));
  ASSERT_GE(order.size(), 2u);
  EXPECT_EQ(order.front(), "engine");
  EXPECT_EQ(order.back(), "app");
  std::vector<SourceFile> files;
  for (auto& e : fs::recursive_directory_iterator(root / "src")) {
    static const std::set<std::string> sources = {".h", ".hpp", ".cpp", ".cc", ".inl"};
    if (e.is_regular_file() && sources.count(e.path().extension().string()))
      files.push_back({fs::relative(e.path(), root / "src").generic_string(), tolva::files::ReadBytes(e.path())});
  }
  ASSERT_FALSE(files.empty());
  std::sort(files.begin(), files.end(), [](auto& a, auto& b) { return a.path < b.path; });
  std::string all;
  for (auto& b : CheckLayers(order, files)) all += b + "\n";
  EXPECT_EQ(all, "");
  std::string cycles;
  for (auto& c : CheckSubFolderCycles(files)) cycles += c + "\n";
  EXPECT_EQ(cycles, "") << "move the class a lower sub-folder needs into it, or let it declare a small interface";
  std::map<std::string, std::string> usesFiles;
  for (auto& e : fs::directory_iterator(root / "src" / "features"))
    if (e.is_directory() && fs::exists(e.path() / "USES"))
      usesFiles[e.path().filename().string()] = tolva::files::ReadBytes(e.path() / "USES");
  std::string features;
  for (auto& b : CheckFeatures(ParseUses(usesFiles), files)) features += b + "\n";
  EXPECT_EQ(features, "") << "list the feature in the USES file beside the sources, or move what both need lower";
}
