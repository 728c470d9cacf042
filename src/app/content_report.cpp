/*
 * Gathers warnings about content that could be left out, and a list of classes that no text
 * mentions. For the first, one Finder walks the parsed nodes of templates, scenes and asset files,
 * matches keys to registered classes and tries each plain field on a throwaway instance, which is
 * then compared with an untouched one through their descriptions. Links are not compared but
 * checked against the assets that exist when the Finder is built. The second job shares nothing
 * with this but the registry: it splits files into a set of words and looks up the class names
 * there.
 */
#include "app/content_report.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <unordered_map>

#include "engine/content/library.h"
#include "engine/core/describe.h"
#include "engine/scene/asset.h"
#include "engine/scene/component.h"
#include "engine/scene/registry.h"
#include "engine/scene/runtime.h"

namespace fs = std::filesystem;

namespace tolva {

namespace {

/// The slots of a description by field name.
struct SlotMap : Fields {
  std::map<std::string, Slot, std::less<>> slots;
  // The map sorts by name, so this keeps the order in which the fields were described.
  std::vector<std::string> order;
  void Field(const char* name, Slot slot) override {
    // The first slot under a name wins; a repeat changes neither the map nor the order, so both
    // hold the same names.
    if (slots.emplace(name, slot).second) order.push_back(name);
  }
};

// The slots point into the described instance, so the result is of use only while that instance
// lives.
SlotMap SlotsOf(const std::function<void(Fields&)>& describe) {
  SlotMap m;
  describe(m);
  return m;
}

// The function returned holds a bare pointer to the entity and must not outlive it. An entity that
// is neither component nor asset describes no fields.
std::function<void(Fields&)> Describer(Entity& e) {
  if (auto* c = dynamic_cast<Component*>(&e)) return [c](Fields& f) { c->Describe(f); };
  if (auto* a = dynamic_cast<Asset*>(&e)) return [a](Fields& f) { a->Describe(f); };
  return [](Fields&) {};
}

/// Whether two values of one type are the same as far as their description shows. Values the description
/// cannot look into (custom values without a text form) count as the same.
bool Same(const TypeInfo& t, void* a, void* b) {
  switch (t.kind) {
    case Kind::Bool: return *static_cast<bool*>(a) == *static_cast<bool*>(b);
    case Kind::Int:
    case Kind::Enum: return t.getInt(a) == t.getInt(b);
    case Kind::Int64: return *static_cast<int64_t*>(a) == *static_cast<int64_t*>(b);
    case Kind::Float: return *static_cast<float*>(a) == *static_cast<float*>(b);
    case Kind::Double: return *static_cast<double*>(a) == *static_cast<double*>(b);
    case Kind::String: return *static_cast<std::string*>(a) == *static_cast<std::string*>(b);
    // Colours and vectors are compared byte by byte, so 0 and -0 differ here although the Float
    // case takes them as equal.
    case Kind::Color: return std::memcmp(a, b, sizeof(Color)) == 0;
    case Kind::Vec2: return std::memcmp(a, b, sizeof(Vec2)) == 0;
    case Kind::Vec3: return std::memcmp(a, b, sizeof(Vec3)) == 0;
    case Kind::Vec4: return std::memcmp(a, b, sizeof(Vec4)) == 0;
    case Kind::Link: return t.linked(a) == t.linked(b);
    case Kind::List: {
      size_t n = t.size(a);
      if (n != t.size(b)) return false;
      for (size_t i = 0; i < n; ++i)
        if (!Same(*t.element, t.at(a, i), t.at(b, i))) return false;
      return true;
    }
    case Kind::Map: {
      std::vector<void*> x, y;
      t.mapEach(a, [&](const std::string&, void* v) { x.push_back(v); });
      t.mapEach(b, [&](const std::string&, void* v) { y.push_back(v); });
      return x.size() == y.size();
    }
    case Kind::Optional: {
      void *x = t.value(a), *y = t.value(b);
      // Two empty optionals are the same, and one empty beside one filled is not; the values are
      // compared only when both exist.
      return !x == !y && (!x || Same(*t.element, x, y));
    }
    case Kind::Record: {
      if (!t.describe) return true;
      SlotMap x = SlotsOf([&](Fields& f) { t.describe(a, f); }), y = SlotsOf([&](Fields& f) { t.describe(b, f); });
      // A name that only one of the two records describes does not make them differ.
      for (auto& name : x.order)
        if (auto it = y.slots.find(name);
            it != y.slots.end() && !Same(*x.slots[name].type, x.slots[name].ptr, it->second.ptr))
          return false;
      return true;
    }
    case Kind::Custom: return !t.print || t.print(a) == t.print(b);
  }
  return true;
}

// Both entities must describe the same names, as two instances of one class do: `at` throws for a
// name that `b` lacks.
bool SameDescription(Entity& a, Entity& b) {
  SlotMap x = SlotsOf(Describer(a)), y = SlotsOf(Describer(b));
  for (auto& name : x.order) {
    Slot s = x.slots[name];
    if (!Same(*s.type, s.ptr, y.slots.at(name).ptr)) return false;
  }
  return true;
}

/// Written with parameters, links or paths: what it stands for is known only where it is built.
bool Indirect(const Node& n) {
  // The signs `=`, `$` and `@` count only at the start, but `{=` counts anywhere in the text. One
  // such scalar makes the whole value around it indirect: `[1, $x]` is, because its second item
  // is.
  if (n.IsScalar())
    return n.text.starts_with('=') || n.text.find("{=") != std::string::npos || n.text.starts_with('$') ||
           n.text.starts_with('@');
  for (auto& i : n.items)
    if (Indirect(i)) return true;
  for (auto& e : n.entries)
    if (Indirect(e.second)) return true;
  return false;
}

// The assets are listed once, in the constructor, and the answers cached in `only_` rely on that
// list staying as it is.
class Finder {
 public:
  explicit Finder(ContentLibrary& lib) : lib_(lib) {
    for (Asset* a : Runtime::Current().assets().All()) assets_[a->Name()] = a;
  }

  void Object(const Node& n) {
    if (n.IsSequence())
      for (auto& item : n.items) Object(item);
    if (!n.IsMapping()) return;
    for (auto& [key, value] : n.entries) {
      // Children hold objects again, so they are walked the same way instead of being looked up as
      // a class.
      if (key == "children") {
        Object(value);
        continue;
      }
      const ClassInfo* info = Registry::Get().Find(key);
      if (info && !info->isAsset && value.IsMapping()) Fields(*info, value);
    }
  }

  void AssetFile(const Node& doc) {
    // An asset file nests asset name, class name, then fields, so the class is looked up one level
    // below the top.
    for (auto& [name, definition] : doc.entries)
      for (auto& [key, value] : definition.entries) {
        const ClassInfo* info = Registry::Get().Find(key);
        if (info && info->isAsset && value.IsMapping()) Fields(*info, value);
      }
  }

  ContentFindings found;

 private:
  void Fields(const ClassInfo& info, const Node& fields) {
    std::unique_ptr<Entity> fresh = info.make();
    SlotMap freshSlots = SlotsOf(Describer(*fresh));
    for (auto& [name, value] : fields.entries) {
      auto it = freshSlots.slots.find(name);
      if (it == freshSlots.slots.end()) continue;
      const TypeInfo& t = *it->second.type;
      std::string field = info.name + "." + name;
      if (t.kind == Kind::Link) {
        HandWired(t, it->second.ptr, value, field);
        continue;
      }
      if (t.load || Indirect(value)) continue;
      // Each field gets an instance of its own, so a difference can come from this field alone.
      // With a default of 5, a written 5 leaves `read` equal to `fresh` and is reported, while a 6
      // is not.
      std::unique_ptr<Entity> read = info.make();
      SlotMap readSlots = SlotsOf(Describer(*read));
      try {
        LoadContext ctx(lib_, nullptr, nullptr, nullptr);
        ctx.Read(readSlots.slots.at(name), value);
      } catch (const std::exception&) {
        continue;  // the load reports it
      }
      // The hook runs before the comparison, so a described field that it changes in response also
      // counts as a difference.
      if (auto* c = dynamic_cast<Component*>(read.get())) c->OnFieldLoaded(name);
      if (SameDescription(*fresh, *read))
        found.restatedDefaults.push_back(fmt::format("{}: warning: {} restates its default", value.Where(), field));
    }
  }

  void HandWired(const TypeInfo& t, void* scratch, const Node& value, const std::string& field) {
    if (!value.IsScalar() || !value.text.starts_with('$')) return;
    // The text after the `$` must be exactly an asset's name: `$TolvaAPI` looks up `TolvaAPI`.
    auto named = assets_.find(value.text.substr(1));
    if (named == assets_.end() || OnlyAsset(t, scratch) != named->second) return;
    found.handWiredLinks.push_back(
        fmt::format("{}: warning: {}: {} is the only asset this link takes; auto-linking finds it", value.Where(),
                    field, value.text));
  }

  /// The one asset a link of this type can take, or null for none or several.
  Asset* OnlyAsset(const TypeInfo& t, void* scratch) {
    // Null is a valid cached answer, so `added`, not the pointer, tells whether this type was
    // tried before.
    auto [it, added] = only_.try_emplace(&t, nullptr);
    if (!added) return it->second;
    Asset* one = nullptr;
    int n = 0;
    for (auto& [name, a] : assets_)
      if (t.link(scratch, a)) one = a, ++n;
    // The scratch slot belongs to the instance Fields goes on comparing with, so the last trial
    // link must not stay in it.
    t.link(scratch, nullptr);
    return it->second = n == 1 ? one : nullptr;
  }

  ContentLibrary& lib_;
  std::map<std::string, Asset*> assets_;
  std::unordered_map<const TypeInfo*, Asset*> only_;
};

// A file that cannot be opened reads as empty text.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void AddWords(const std::string& text, std::set<std::string>& words) {
  // The cast is needed because `isalnum` is undefined for negative values, which bytes beyond
  // ASCII have where `char` is signed.
  auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  for (size_t i = 0; i < text.size();) {
    if (!word(text[i])) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < text.size() && word(text[j])) ++j;
    // Only whole runs count: `Shop._api` adds `Shop` and `_api`, while `ShopItem` does not add
    // `Shop`.
    words.insert(text.substr(i, j - i));
    i = j;
  }
}

void AddFolderWords(const fs::path& folder, const std::set<std::string>& extensions, std::set<std::string>& words) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return;
  for (auto it = fs::recursive_directory_iterator(folder, ec); it != fs::recursive_directory_iterator(); ++it) {
    if (it->is_directory() && it->path().filename() == "vendor") {
      // Without this the iterator would still descend into the folder on its next step.
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file() && extensions.count(it->path().extension().string()))
      AddWords(ReadFile(it->path()), words);
  }
}

}  // namespace

ContentFindings FindRestatements(ContentLibrary& lib) {
  Finder finder(lib);
  for (auto& name : lib.TemplateNames())
    if (const Node* tpl = lib.Template(name)) finder.Object(*tpl);
  for (auto& name : lib.SceneNames()) {
    const Node& doc = lib.SceneNode(name);
    // A scene is either a mapping with its objects under `objects` or the objects themselves.
    const Node* objects = doc.IsMapping() ? doc.Get("objects") : &doc;
    if (objects) finder.Object(*objects);
  }
  std::error_code ec;
  std::vector<fs::path> files;
  if (fs::is_directory(lib.PathOf("assets"), ec))
    for (auto& entry : fs::recursive_directory_iterator(lib.PathOf("assets"), ec))
      if (entry.path().extension() == ".yaml") files.push_back(entry.path());
  // Directory iteration has no set order; sorting keeps the findings in the same order from run to
  // run.
  std::sort(files.begin(), files.end());
  for (auto& f : files) {
    try {
      finder.AssetFile(ParseYamlFile(f.string()));
    } catch (const std::exception&) {
      // Already reported by the load.
    }
  }
  return finder.found;
}

std::vector<std::string> UnnamedClasses(const std::string& contentRoot) {
  std::set<std::string> words;
  AddFolderWords(contentRoot, {".yaml", ".script"}, words);
  fs::path root = fs::absolute(contentRoot).lexically_normal();
  // A trailing slash leaves an empty last part: `/game/content/` becomes `/game/content` here, so
  // that the tests are sought in `/game/tests` and not in `/game/content/tests`.
  if (root.filename().empty()) root = root.parent_path();
  AddFolderWords(root.parent_path() / "tests", {".cpp", ".h", ".yaml", ".script"}, words);
  std::vector<std::string> unnamed;
  for (auto& c : Registry::Get().All()) {
    // Case matters, and a mention in a comment or a string is enough to count as named.
    bool named = words.count(c->name) > 0;
    for (auto& alias : c->aliases) named = named || words.count(alias) > 0;
    if (!named) unnamed.push_back(c->name);
  }
  std::sort(unnamed.begin(), unnamed.end());
  return unnamed;
}

}  // namespace tolva
