// Parses any bytes as a content file and builds each object in it into a scene, once throwing on the first
// mistake and once collecting them. A mistake must surface as ContentError starting "file:line: "; nothing
// else may escape, and nothing may crash.
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/curve.h"
#include "engine/content/library.h"
#include "engine/core/clock.h"
#include "engine/core/enum_members.h"
#include "engine/core/log.h"
#include "engine/scene/asset.h"
#include "engine/scene/callbacks.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"

using namespace tolva;
namespace fs = std::filesystem;

namespace {

enum class Mood { Calm, Angry };

// Describe leaves out value, so content can set step but changes value only through the two
// operations, one without an argument and one with.
struct Counter : Asset {
  int value = 0;
  int step = 1;
  void Describe(Fields& f) override {
    f("step", step);
    f.Op("Add", &Counter::Add).Op("AddBy", &Counter::AddBy);
  }
  void Add() { value += step; }
  void AddBy(int n) { value += n; }
};
TOLVA_ASSET(Counter);

struct Spot {
  std::string label;
  Vec2 at;
  std::optional<int64_t> weight;
  void Describe(Fields& f) { f("label", label)("at", at)("weight", weight); }
};

// Mixes scalars, containers, optionals, handles and callbacks, so a single component leads a
// document through many of the loader's conversions.
struct Gauge : Component {
  int level = 0;
  float ratio = 0;
  std::string label;
  Color tint;
  Mood mood = Mood::Calm;
  std::vector<int> marks;
  std::map<std::string, Spot> spots;
  std::optional<double> limit;
  Insets pad;
  Curve curve;
  Handle<Counter> counter;
  Handle<Gauge> partner;
  Callbacks onFull;
  void Describe(Fields& f) override {
    f("level", level)("ratio", ratio)("label", label)("tint", tint)("mood", mood)("marks", marks);
    f("spots", spots)("limit", limit)("pad", pad)("curve", curve);
    f("counter", counter)("partner", partner)("onFull", onFull);
    f.Op("Fill", &Gauge::Fill);
  }
  // Lets content fire its own callbacks just by setting a level above 0, without anything calling
  // Fill.
  void OnAfterLoad() override {
    if (level > 0) onFull.Invoke();
  }
  void Fill() { onFull.Invoke(); }
};
TOLVA_COMPONENT(Gauge, "gauge");

}  // namespace

TOLVA_ENUM_MEMBERS(Mood, Calm, Angry);

namespace {

// Passed to ParseYaml and expected by CheckWhere at the start of a message, so both must use this
// one name.
constexpr const char* kFile = "fuzz.yaml";

struct World {
  fs::path dir;
  Runtime runtime{std::make_unique<ManualClock>()};
  std::unique_ptr<ContentLibrary> lib;
  Scene* scene = nullptr;
};
// Made once and shared by all inputs. It is never deleted, so the exit handler can still read dir.
World* g_world = nullptr;

void Write(const fs::path& path, const char* text) { std::ofstream(path) << text; }

void MakeContent(const fs::path& dir) {
  fs::remove_all(dir);
  for (const char* sub : {"templates", "assets", "scenes"}) fs::create_directories(dir / sub);
  Write(dir / "theme.yaml", "colors: {panel: \"#151c33\", good: \"#3ddc97\"}\n");
  Write(dir / "assets/counters.yaml", "Score: {Counter: {step: 2}}\nOther: {Counter: {}}\n");
  // Meter covers parameters, expressions and repetition: its default items give two Item children
  // beside Needle. Loop uses itself, so a document naming it tests that endless expansion ends in
  // an error.
  Write(dir / "templates/gauges.yaml", R"(
Meter:
  params: {lvl: 1, items: [a, b]}
  gauge: {level: =lvl, tint: good 50%}
  children:
    - name: Needle
      gauge: {label: "needle {=lvl}", partner: "@."}
    - each: =items
      name: "Item{=number}"
      gauge: {label: =item}
Frame:
  slot: Inner
  children:
    - name: Inner
Loop:
  use: Loop
)");
}

// Aborting turns a broken rule into a crash, which makes libFuzzer report and keep the input.
[[noreturn]] void Fault(const char* what, const std::string& detail) {
  std::fprintf(stderr, "%s\n%s\n", what, detail.c_str());
  std::abort();
}

// "fuzz.yaml:12: ..." or a template file's path with its line.
void CheckWhere(const std::string& message) {
  std::string templates = (g_world->dir / "templates").string();
  // Finds the colon after the file name: index 9 in "fuzz.yaml:12: ...", so the digits are at 10
  // and 11 and ": " must start at 12. For templates the search starts past the folder path, so a
  // colon inside that path is not taken for it.
  size_t at = message.rfind(kFile, 0) == 0       ? std::string_view(kFile).size()
              : message.rfind(templates, 0) == 0 ? message.find(':', templates.size())
                                                 : std::string::npos;
  if (at == std::string::npos || at >= message.size() || message[at] != ':') Fault("an error without a file", message);
  size_t digits = at + 1;
  while (digits < message.size() && std::isdigit(uint8_t(message[digits]))) ++digits;
  if (digits == at + 1 || message.compare(digits, 2, ": ") != 0) Fault("an error without a line", message);
}

void BuildAll(const Node& doc, bool collect) {
  ContentLibrary& lib = *g_world->lib;
  lib.SetCollectErrors(collect);
  // The objects are a list under "objects" or the whole document; any other shape builds nothing.
  const Node* objects = doc.IsMapping() ? doc.Get("objects") : &doc;
  if (!objects || !objects->IsSequence()) return;
  for (const Node& item : objects->items) {
    // Caught per item, so one bad object does not keep the later ones from being built.
    try {
      lib.Build(item, g_world->scene->Root());
    } catch (const ContentError& e) {
      CheckWhere(e.what());
    }
  }
  // Messages kept in collecting mode obey the same rule as thrown ones. They are cleared
  // afterwards so the next input does not meet them again.
  for (const std::string& e : lib.Errors()) CheckWhere(e);
  lib.ClearErrors();
  // A frame starts what was built and, after the clear, buries it, as in the game.
  g_world->runtime.Frame(0);
  g_world->scene->Clear();
  g_world->runtime.Frame(0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  log::SetConsoleLevel(LogLevel::Exception);
  g_world = new World;
  // The process id keeps fuzzers running side by side from deleting each other's files.
  g_world->dir = fs::temp_directory_path() / ("tolva-fuzz-content-" + std::to_string(::getpid()));
  // The files must be on disk before LoadAll reads them, and the runtime that receives the assets
  // already exists inside World.
  MakeContent(g_world->dir);
  g_world->lib = std::make_unique<ContentLibrary>(g_world->dir.string());
  g_world->lib->LoadAll();
  g_world->scene = &g_world->runtime.AddScene("Fuzz");
  std::atexit([] { fs::remove_all(g_world->dir); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  Node doc;
  try {
    // Refusing the text is a normal result. An exception of another type is not caught, so it ends
    // the process as a finding.
    doc = ParseYaml(text, kFile);
  } catch (const ContentError& e) {
    CheckWhere(e.what());
    return 0;
  }
  BuildAll(doc, false);
  BuildAll(doc, true);
  return 0;
}
