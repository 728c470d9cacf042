// Each folder of src/ may include only folders listed before it in the top-level CMakeLists.txt. The server
// stands apart: it uses only the engine and the shared game folders, and only the app may include it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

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

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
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

TEST(Layers, SourceTreeFollowsTheOrder) {
  const fs::path root = TOLVA_SOURCE_DIR;
  auto order = LayerOrder(ReadFile(root / "CMakeLists.txt"));
  ASSERT_GE(order.size(), 2u);
  EXPECT_EQ(order.front(), "engine");
  EXPECT_EQ(order.back(), "app");
  std::vector<SourceFile> files;
  for (auto& e : fs::recursive_directory_iterator(root / "src")) {
    static const std::set<std::string> sources = {".h", ".hpp", ".cpp", ".cc", ".inl"};
    if (e.is_regular_file() && sources.count(e.path().extension().string()))
      files.push_back({fs::relative(e.path(), root / "src").generic_string(), ReadFile(e.path())});
  }
  ASSERT_FALSE(files.empty());
  std::string all;
  for (auto& b : CheckLayers(order, files)) all += b + "\n";
  EXPECT_EQ(all, "");
}
