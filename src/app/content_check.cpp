/*
 * Loads a content folder into a private runtime, builds what it defines and gathers the mistakes
 * in one ContentReport. CheckContent runs the stages in order: load, assets, templates, scenes,
 * screens, rules tables, then the checks that need the API client and the searches for warnings.
 * Attempt turns exceptions and logged errors into report lines, so one broken item does not stop
 * the rest. Values are checked by handing a ValueChecker to the objects' own Describe methods.
 * RunContentCheck prints the report and turns it into an exit status.
 */
#include "app/content_check.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>

#include "app/client_paths.h"
#include "app/content_report.h"
#include "app/screen_check.h"
#include "backend/api.h"
#include "backend/game_state.h"
#include "backend/request.h"
#include "engine/content/library.h"
#include "engine/core/describe.h"
#include "engine/core/log.h"
#include "engine/scene/asset.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "rules/catalogue.h"

namespace fs = std::filesystem;

namespace tolva {

namespace {

// Walks a description by recursion, building the name of each value as it goes. For a list "items"
// of records with a field "cost", Visit goes from "items" to "items[2]", the record case sets the
// prefix to "items[2].", and Field then visits "items[2].cost".
class ValueChecker : public Fields {
 public:
  ValueChecker(std::string where, std::string owner, std::vector<std::string>& errors)
      : where_(std::move(where)), owner_(std::move(owner)), errors_(errors) {}

  void Field(const char* name, Slot slot) override { Visit(*slot.type, slot.ptr, prefix_ + name); }
  int visited = 0;

 private:
  void Visit(const TypeInfo& t, void* p, const std::string& at) {
    // Containers count along with their contents: a list of three numbers adds 4.
    ++visited;
    if (t.check) {
      if (std::string e = t.check(p); !e.empty())
        errors_.push_back(fmt::format("{}: {} {}: {}", where_, owner_, at, e));
    }
    switch (t.kind) {
      case Kind::List:
        for (size_t i = 0, n = t.size(p); i < n; ++i) Visit(*t.element, t.at(p, i), fmt::format("{}[{}]", at, i));
        break;
      case Kind::Map:
        t.mapEach(p, [&](const std::string& key, void* v) { Visit(*t.element, v, at + "." + key); });
        break;
      case Kind::Optional:
        // An empty optional ends here; a held value is reported under the optional's own name.
        if (void* v = t.value ? t.value(p) : nullptr) Visit(*t.element, v, at);
        break;
      case Kind::Record: {
        // describe calls back into Field, which reads prefix_. The outer prefix is put back
        // afterwards, or the fields that follow this record would be named as if they were inside
        // it.
        std::string outer = std::exchange(prefix_, at + ".");
        t.describe(p, *this);
        prefix_ = outer;
        break;
      }
      default: break;
    }
  }

  std::string where_, owner_, prefix_;
  std::vector<std::string>& errors_;
};

/// Where each asset is defined, from the asset files.
std::map<std::string, std::string> AssetPlaces(const ContentLibrary& lib) {
  std::map<std::string, std::string> places;
  std::error_code ec;
  // With no assets folder the map is empty, and CheckAssets falls back to a place of its own.
  if (!fs::is_directory(lib.PathOf("assets"), ec)) return places;
  for (auto& entry : fs::recursive_directory_iterator(lib.PathOf("assets"), ec)) {
    if (entry.path().extension() != ".yaml") continue;
    try {
      Node doc = ParseYamlFile(entry.path().string());
      // A name defined in two files keeps the place read last.
      for (auto& [name, node] : doc.entries) places[name] = node.Where();
    } catch (const std::exception&) {
      // Already reported by the load.
    }
  }
  return places;
}

/// Runs `fn`; anything it throws or logs as an error becomes an error placed at `where`.
void Attempt(const std::string& where, std::vector<std::string>& errors, const std::function<void()>& fn) {
  // The callback holds references to this call's arguments, so it has to be unsubscribed before
  // Attempt returns.
  int token = log::Subscribe([&](const LogEntry& e) {
    if (e.level == LogLevel::Error || e.level == LogLevel::Exception) errors.push_back(where + ": " + e.text);
  });
  try {
    fn();
  } catch (const ContentError& e) {
    std::string text = e.what();
    // A message that already names a YAML file and line keeps that more exact place; other
    // messages get `where` in front.
    errors.push_back(text.find(".yaml:") != std::string::npos ? text : where + ": " + text);
  } catch (const std::exception& e) {
    errors.push_back(where + ": " + e.what());
  }
  log::Unsubscribe(token);
}

void CheckTemplates(ContentLibrary& lib, Runtime& rt, ContentReport& r) {
  // The templates share this one scene, which is removed only after the last of them is built and
  // checked.
  Scene& scratch = rt.AddScene("ContentCheck");
  for (auto& name : lib.TemplateNames()) {
    const Node* tpl = lib.Template(name);
    const Node* params = tpl->Get("params");
    // A template with required parameters is built where it is used, with them.
    if (params && params->IsSequence() && !params->items.empty()) continue;
    // Counted before the build, so a template that fails is still in the total, though its values
    // are not.
    ++r.templates;
    Attempt(tpl->Where(), r.errors, [&] {
      Object& o = lib.Instantiate(name, scratch.Root());
      r.values += CheckObjectValues(o, tpl->Where(), r.errors);
    });
  }
  rt.RemoveScene(scratch);
}

void CheckScenes(ContentLibrary& lib, Runtime& rt, ContentReport& r) {
  for (auto& name : lib.SceneNames()) {
    ++r.scenes;
    // Fallback place for errors that cannot be tied to one entry: the first line of the scene
    // file.
    std::string where = lib.PathOf("scenes/" + name + ".yaml") + ":1";
    Scene& scene = rt.AddScene(name);
    Attempt(where, r.errors, [&] {
      lib.Populate(scene, name);
      const Node& doc = lib.SceneNode(name);
      // A scene document is either a mapping with an "objects" key or the list of objects itself.
      // Without that key `objects` is null and the fallback place is used.
      const Node* objects = doc.IsMapping() ? doc.Get("objects") : &doc;
      auto& tops = scene.Root().Children();
      // Top-level objects stand for their scene entries unless loops made more of them.
      bool placed = objects && tops.size() == objects->items.size();
      // With 3 entries and 3 top-level objects, object 1 is reported at entry 1. If loops turn the
      // 3 entries into 5 objects, the indexes no longer match, so all five are reported at the
      // fallback place.
      for (size_t i = 0; i < tops.size(); ++i)
        r.values += CheckObjectValues(*tops[i], placed ? objects->items[i].Where() : where, r.errors);
    });
    rt.RemoveScene(scene);
  }
}

void CheckAssets(ContentLibrary& lib, Runtime& rt, ContentReport& r) {
  auto places = AssetPlaces(lib);
  for (Asset* a : rt.assets().All()) {
    ++r.assets;
    auto it = places.find(a->Name());
    std::string where = it != places.end() ? it->second : lib.PathOf("assets") + ":0";
    r.values += CheckValues([a](Fields& f) { a->Describe(f); }, where, "$" + a->Name(), r.errors);
  }
}

/// Whether `rt` has the API client: content that sends requests and applies game states.
bool HasApiClient(Runtime& rt) {
  const auto& assets = rt.assets().All();
  return std::any_of(assets.begin(), assets.end(),
                     [](Asset* a) { return dynamic_cast<backend::TolvaAPI*>(a) != nullptr; });
}

/// Each game-state part's receivers: a receiver that its part does not declare optional must be an asset of its
/// class, or the part would skip it in every game.
void CheckStateReceivers(Runtime& rt, ContentReport& r) {
  for (auto* part : backend::StateParts())
    for (auto& receiver : part->Place().receives) {
      Asset* asset = rt.assets().Find(receiver.name);
      // An optional receiver is passed over even when an asset of that name has another class.
      if (receiver.optional || (asset && receiver.fits(asset))) continue;
      // A class missing from the registry is shown by its raw C++ type name.
      const ClassInfo* c = Registry::Get().Find(receiver.type);
      r.errors.push_back(fmt::format("{}: game-state part {} looks up {} ({}), {}", part->Where(), part->Name(),
                                     receiver.name, c ? c->name : receiver.type.name(),
                                     asset ? "which content has as another class" : "which no asset file defines"));
    }
}

/// Each path of the client's request classes is served by a route of the bundled server or listed as not served
/// yet, and no listed path is served.
void CheckRequestPaths(ContentReport& r) {
  std::map<std::string, std::string> paths;
  // The request classes give paths without a source place, so an unserved path is reported at the
  // exception list. Several requests to one path collapse into one key and give one problem.
  for (auto& path : backend::RequestPaths()) paths.emplace(path, NotYetServedPlace());
  for (auto& problem : UnservedPathProblems(paths, NotYetServedPaths())) r.errors.push_back(problem);
}

/// Collects each problem of the match rules tables as an error at its file and line.
class RuleTableErrors final : public rules::ILogger {
 public:
  RuleTableErrors(fs::path folder, std::vector<std::string>& errors) : folder_(std::move(folder)), errors_(errors) {}
  // Joins the folder to the table's file name, so the line has the same form as the other errors.
  void Error(const rules::TablePlace& place, std::string_view message) override {
    errors_.push_back(fmt::format("{}:{}: {}", (folder_ / place.file).string(), place.line, message));
  }

 private:
  fs::path folder_;
  std::vector<std::string>& errors_;
};

/// Loads the match rules tables as the game does; content without a rules folder has none to check.
void CheckRules(const std::string& root, ContentReport& r) {
  fs::path folder = fs::path(root) / "rules";
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return;
  // Mistakes arrive in two ways, through the logger during the load or as a TableLoadError that
  // ends it. Both go through Error and read alike.
  RuleTableErrors errors(folder, r.errors);
  try {
    rules::StringSettingsLoader::FromFolder(folder, &errors).Load();
  } catch (const rules::TableLoadError& e) {
    errors.Error(e.place(), e.reason());
  }
}

/// The number a scalar spells, or none (a parameter, a word).
std::optional<double> NumberOf(const Node* n) {
  // Empty text must be refused here: strtod would stop at once on the terminator, and the test
  // below would accept it as 0.
  if (!n || !n->IsScalar() || n->text.empty()) return std::nullopt;
  char* end = nullptr;
  double v = std::strtod(n->text.c_str(), &end);
  // The whole text must be a number: "27" gives 27, while "27px" gives none, so a size given by a
  // parameter is not judged.
  return end && *end == '\0' ? std::optional(v) : std::nullopt;
}

/// Walks a content document for text below `kMinTextSize` (a label's size, or the size it may shrink to) and for
/// tappable objects (with a button) below `kMinTouchTarget` on either side.
void FindTooSmall(const Node& n, std::vector<std::string>& out) {
  if (n.IsMapping()) {
    for (const char* text : {"label", "TextWithStylesheet"}) {
      const Node* t = n.Get(text);
      if (!t || !t->IsMapping()) continue;
      for (const char* key : {"size", "minSize"})
        if (auto v = NumberOf(t->Get(key)); v && *v < kMinTextSize)
          out.push_back(fmt::format("{}: warning: text of {} {} units is under the {} a player reads",
                                    t->Get(key)->Where(), key, *v, kMinTextSize));
    }
    if (n.Get("button") || n.Get("Button")) {
      // Each side keeps its node, so the warning points at the line of that number. A button of
      // 120 by 60 gets one warning, for the 60.
      std::vector<std::pair<const Node*, double>> sides;
      for (const char* key : {"width", "height"})
        if (auto v = NumberOf(n.Get(key))) sides.emplace_back(n.Get(key), *v);
      if (const Node* size = n.Get("size"); size && size->IsSequence())
        for (const Node& item : size->items)
          if (auto v = NumberOf(&item)) sides.emplace_back(&item, *v);
      for (auto [at, v] : sides)
        if (v < kMinTouchTarget)
          out.push_back(fmt::format("{}: warning: a tappable object {} units across is under the {} of a touch target",
                                    at->Where(), v, kMinTouchTarget));
    }
    // Goes into every value whatever its key, so objects nested at any depth are found.
    for (const auto& e : n.entries) FindTooSmall(e.second, out);
  } else if (n.IsSequence()) {
    for (const Node& item : n.items) FindTooSmall(item, out);
  }
}

}  // namespace

std::string ContentReport::Summary() const {
  return fmt::format("content: {} templates, {} scenes, {} assets, {} values, {}", templates, scenes, assets, values,
                     errors.empty() ? "no errors" : fmt::format("{} errors", errors.size()));
}

int CheckValues(const std::function<void(Fields&)>& describe, const std::string& where, const std::string& owner,
                std::vector<std::string>& errors) {
  ValueChecker checker(where, owner, errors);
  describe(checker);
  return checker.visited;
}

int CheckObjectValues(const Object& object, const std::string& where, std::vector<std::string>& errors) {
  int n = 0;
  for (auto& c : object.Components())
    n += CheckValues([&](Fields& f) { c->Describe(f); }, where, object.Path() + " " + c->ClassName(), errors);
  for (auto& child : object.Children()) n += CheckObjectValues(*child, where, errors);
  return n;
}

int RunContentCheck(const std::string& root, std::ostream& out, std::ostream& err, const std::string& report) {
  ContentReport r = CheckContent(root);
  for (auto& e : r.errors) err << e << '\n';
  // Warnings are printed with the errors but do not affect the exit status.
  for (auto* warnings : {&r.restatedDefaults, &r.handWiredLinks, &r.tooSmall})
    for (auto& w : *warnings) err << w << '\n';
  out << r.Summary() << '\n';
  if (report == "unnamed") {
    for (auto& name : r.unnamed) out << name << '\n';
  } else if (!r.unnamed.empty()) {
    // The typed variable family has a variable, an event, a listener and a trigger for every payload; those
    // nothing uses yet are counted, the rest named.
    std::vector<std::string> named;
    size_t family = 0;
    for (auto& name : r.unnamed) {
      bool generated = false;
      // The suffix alone decides, so any class whose name ends in "Event" is counted with the
      // family rather than named.
      for (std::string_view suffix : {"GlobalVariable", "SceneVariable", "Event", "EventListener", "EventTrigger"})
        generated = generated || std::string_view(name).ends_with(suffix);
      if (generated)
        ++family;
      else
        named.push_back(name);
    }
    out << fmt::format("{} registered classes that no content, script or test names:", r.unnamed.size());
    size_t column = 80;
    for (size_t i = 0; i < named.size(); ++i) {
      std::string word = named[i] + (i + 1 < named.size() ? "," : "");
      // Wraps before a line would pass column 118. At column 100 a word of 17 characters, comma
      // included, still fits (100 + 1 + 17 = 118), and one of 18 starts a new line. The break
      // prints one space and the word adds another, so wrapped lines are indented by two.
      if (column + 1 + word.size() > 118) out << "\n ", column = 1;
      out << ' ' << word;
      column += 1 + word.size();
    }
    out << fmt::format(
        "\n  and {} of the variable family (...GlobalVariable, ...SceneVariable, ...Event and its\n"
        "  listeners and triggers); --report unnamed lists every class\n",
        family);
  }
  if (report == "uniformity") {
    out << "content fields that restate a default: " << r.restatedDefaults.size() << '\n';
    out << "hand-wired links that auto-linking finds: " << r.handWiredLinks.size() << '\n';
    out << "text or touch targets under their smallest size: " << r.tooSmall.size() << '\n';
  }
  out << std::flush;
  return r.errors.empty() ? 0 : 1;
}

ContentReport CheckContent(const std::string& root) {
  ContentReport r;
  Runtime rt(std::make_unique<ManualClock>());
  ContentLibrary lib(root);
  // Set before LoadAll, so load mistakes gather in lib.Errors() and are merged into the report at
  // the end.
  lib.SetCollectErrors(true);
  std::string where = root + ":0";
  // A missing folder is recorded as an error and the stages still run, so the caller gets a normal
  // report.
  if (!fs::is_directory(root)) r.errors.push_back(where + ": no content folder here");
  Attempt(where, r.errors, [&] { lib.LoadAll(); });
  // Runs after the load, which fills the assets read here. Templates and scenes call Attempt for
  // each item themselves, so an error is placed at that item and not at the root.
  CheckAssets(lib, rt, r);
  CheckTemplates(lib, rt, r);
  CheckScenes(lib, rt, r);
  Attempt(where, r.errors, [&] { CheckScreens(lib, rt, r.errors); });
  CheckRules(root, r);
  // Content without the client sends no requests; a small content folder would otherwise be blamed
  // for receivers it has no use for.
  if (HasApiClient(rt)) {
    Attempt(where, r.errors, [&] { CheckStateReceivers(rt, r); });
    Attempt(where, r.errors, [&] { CheckRequestPaths(r); });
  }
  Attempt(where, r.errors, [&] {
    ContentFindings found = FindRestatements(lib);
    // Reached only when the search finishes; if it throws, both lists stay empty and the failure
    // is an error.
    r.restatedDefaults = std::move(found.restatedDefaults);
    r.handWiredLinks = std::move(found.handWiredLinks);
  });
  Attempt(where, r.errors, [&] {
    // Reads the documents, not built objects, so templates with required parameters, which
    // CheckTemplates skips, are covered too.
    for (auto& name : lib.TemplateNames()) FindTooSmall(*lib.Template(name), r.tooSmall);
    for (auto& name : lib.SceneNames()) FindTooSmall(lib.SceneNode(name), r.tooSmall);
  });
  r.unnamed = UnnamedClasses(root);
  // Load errors go to the front, since later errors often follow from them. Copying after the
  // stages above also takes in what the library collected while they ran.
  r.errors.insert(r.errors.begin(), lib.Errors().begin(), lib.Errors().end());
  return r;
}

}  // namespace tolva
