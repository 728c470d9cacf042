#include <charconv>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>

#include "engine/content/library.h"
#include "engine/content/theme_version.h"
#include "engine/core/log.h"
#include "engine/core/text_refs.h"
#include "engine/gfx/sprites.h"
#include "engine/scene/asset.h"
#include "engine/scene/callbacks.h"
#include "engine/scene/deferred_children.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"
#include "engine/services/loca.h"

namespace tolva {
namespace fs = std::filesystem;

namespace {

ContentLibrary* g_library = nullptr;
uint64_t g_themeVersion = 1;

/// Collects a described thing's slots by name.
class SlotList : public Fields {
 public:
  std::vector<std::pair<const char*, Slot>> slots;
  void Field(const char* name, Slot slot) override { slots.emplace_back(name, slot); }
  const Slot* Find(std::string_view name) const {
    for (auto& [n, s] : slots)
      if (name == n) return &s;
    return nullptr;
  }
};

/// Collects operations by name.
class OpList : public Fields {
 public:
  std::vector<std::pair<std::string, tolva::Operation>> ops;
  void Field(const char*, Slot) override {}
  bool WantsOperations() const override { return true; }
  void Operation(const char* name, tolva::Operation op) override { ops.emplace_back(name, std::move(op)); }
  const tolva::Operation* Find(std::string_view name) const {
    for (auto& [n, o] : ops)
      if (n == name) return &o;
    return nullptr;
  }
};

void DescribeEntity(Entity* e, Fields& f) {
  if (auto* c = dynamic_cast<Component*>(e))
    c->Describe(f);
  else if (auto* a = dynamic_cast<Asset*>(e))
    a->Describe(f);
  else if (auto* o = dynamic_cast<Object*>(e))
    o->DescribeOperations(f);
}

template <class T>
bool ParseNumber(const std::string& text, T& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

std::optional<Color> ParseHex(std::string_view t) {
  if (t.empty() || t[0] != '#') return std::nullopt;
  t.remove_prefix(1);
  if (t.size() != 6 && t.size() != 8) return std::nullopt;
  uint32_t v = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v, 16);
  if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  if (t.size() == 6) return Color::Hex(v);
  return Color::Hex(v >> 8, (v & 255) / 255.f);
}

const char* KindName(Kind k) {
  switch (k) {
    case Kind::Bool: return "true or false";
    case Kind::Int:
    case Kind::Int64: return "a whole number";
    case Kind::Float:
    case Kind::Double: return "a number";
    case Kind::String: return "text";
    case Kind::Enum: return "one of the names";
    case Kind::Color: return "a colour";
    case Kind::Vec2:
    case Kind::Vec3:
    case Kind::Vec4: return "a list of numbers";
    case Kind::List: return "a list";
    case Kind::Map: return "a mapping";
    case Kind::Record: return "a mapping of fields";
    default: return "a value";
  }
}

const std::set<std::string, std::less<>> kReserved = {
    "name",  "use",    "params", "children", "active", "tags",  "slot",     "repeat", "each", "as",    "size",
    "width", "height", "pos",    "anchor",   "pivot",  "scale", "rotation", "inset",  "lazy", "fills", "scene"};

/// Auto-links an asset's unwritten links and reports its unset required ones.
void LinkAsset(ContentLibrary& lib, Asset& asset, const Node* fields, const Node& at);

/// A link into lazy children that waits for them: a component's field (or an element of its list field) and the
/// path below the lazy object, or without a path a widget's link that finds its child by name.
struct PendingLink {
  Handle<Component> owner;
  std::string field;
  int element = -1;
  std::string path;
  Node at;  // where content wrote the link, for messages
};

/// Children of one object node, with what their build needs: the parameters and the root "@paths" start from.
struct ChildBatch {
  std::shared_ptr<const Node> children;
  std::shared_ptr<const Params> params;
  Handle<Object> root;
};

/// Lazy children built once out of sight, for the parts that share them (a lazy object and its copies) to copy:
/// a copy costs about half of a build. A part whose children link outside it, other than to assets, builds where
/// it shows instead.
struct Pristine {
  std::unique_ptr<Object> holder;
  /// The root that "@paths" start from while the holder is built: nothing lies below it, and copies take it to
  /// their own root.
  std::unique_ptr<Object> nowhere;
  bool tried = false;
  ~Pristine() {
    if (holder) holder->DestroyImmediate();
  }
};

/// The children an object builds on its first showing, and the links from outside that wait for them.
class LazyChildren : public DeferredChildren {
 public:
  void Build(Object& o) override;
  /// Builds the children from content into `o`; `root` replaces each batch's root when given.
  void BuildFromContent(ContentLibrary& lib, Object& o, Object* root = nullptr) const;
  /// The object whose children the part copies, built on first use; null when the part builds from content.
  const Object* PristineChildren(ContentLibrary& lib) const;
  std::vector<ChildBatch> batches;
  std::shared_ptr<Pristine> pristine;
  std::vector<PendingLink> links;
  /// The names the object and its ancestors answered to while they were built, for "@^Template" inside.
  std::vector<std::pair<Handle<Object>, std::string>> aliases;
};

/// The field of one of the object's components that holds `ptr`, as itself or as an element of a list.
bool FindField(const Object& o, const void* ptr, PendingLink& link);

}  // namespace

// ---- library --------------------------------------------------------------------------------------------------------

ContentLibrary::ContentLibrary(std::string root) : root_(std::move(root)), loca_(std::make_unique<Localization>()) {
  previous_ = g_library;
  g_library = this;
  ++g_themeVersion;
}

ContentLibrary::~ContentLibrary() {
  if (g_library == this) {
    Term::Checker() = nullptr;
    Term::Resolver() = nullptr;
    SpriteAddress::Checker() = nullptr;
  }
  g_library = previous_;
  ++g_themeVersion;
}

ContentLibrary& ContentLibrary::Current() {
  if (!g_library) throw NullAccess("no content library is loaded");
  return *g_library;
}

bool ContentLibrary::HasCurrent() { return g_library != nullptr; }

uint64_t ThemeVersion() { return g_themeVersion; }

namespace {
std::vector<std::string> YamlFiles(const std::string& dir) {
  std::vector<std::string> files;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return files;
  for (auto it = fs::recursive_directory_iterator(dir, fs::directory_options::skip_permission_denied, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) break;
    if (it->is_regular_file() && it->path().extension() == ".yaml") files.push_back(it->path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}
}  // namespace

void ContentLibrary::LoadAll() {
  LoadArtAndTerms();
  LoadTheme();
  LoadTemplates();
  LoadAssets();
}

void ContentLibrary::LoadArtAndTerms() {
  auto& sprites = SpriteCatalogue::Get();
  sprites.Load(root_);
  for (auto& e : sprites.Errors()) {
    if (!collect_) throw ContentError(e);
    errors_.push_back(e);
  }
  SpriteAddress::Checker() = [](const std::string& a) { return SpriteCatalogue::Get().Exists(a); };
  std::error_code ec;
  if (fs::is_directory(PathOf("loca"), ec)) {
    // A feature may keep its terms in a folder of its own (loca/house/rooms.csv) or in one table (loca/house.csv).
    std::vector<std::string> tables;
    for (auto it = fs::recursive_directory_iterator(PathOf("loca"), fs::directory_options::skip_permission_denied, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (ec) break;
      auto ext = it->path().extension();
      if (it->is_regular_file() && (ext == ".csv" || ext == ".tsv")) tables.push_back(it->path().string());
    }
    std::sort(tables.begin(), tables.end());
    // A term is given in one table: a second table's text for it would silently replace the first everywhere.
    std::unordered_map<std::string, const std::string*> definedIn;
    for (auto& t : tables) {
      try {
        std::map<const std::string*, std::vector<std::string>> clashes;
        for (std::string& term : loca_->ImportFile(t))
          if (auto [it, fresh] = definedIn.try_emplace(std::move(term), &t); !fresh && it->second != &t)
            clashes[it->second].push_back(it->first);
        for (auto& [other, terms] : clashes) {
          std::string names;
          for (size_t i = 0; i < terms.size() && i < 3; ++i) names += (i ? ", " : "") + terms[i];
          if (terms.size() > 3) names += ", ...";
          const std::string error =
              t + ": " + std::to_string(terms.size()) + " term(s) given in " + *other + " too (" + names + ")";
          if (!collect_) throw ContentError(error);
          errors_.push_back(error);
        }
      } catch (const ContentError&) {
        throw;
      } catch (const std::exception& e) {
        if (!collect_) throw ContentError(t + ": " + e.what());
        errors_.push_back(t + ": " + e.what());
      }
    }
  }
  Localization* loca = loca_.get();
  Term::Checker() = [loca](const std::string& t) { return loca->Exists(t); };
  Term::Resolver() = [loca](const std::string& t) { return loca->Translate(t); };
}

void ContentLibrary::LoadTheme() {
  ++g_themeVersion;  // what was resolved from the theme before is looked up again
  std::string path = PathOf("theme.yaml");
  if (!fs::exists(path)) return;
  try {
    theme_ = ParseYamlFile(path);
  } catch (const ContentError& e) {
    if (!collect_) throw;
    errors_.push_back(e.what());
  }
}

void ContentLibrary::LoadTemplates() {
  for (auto& file : YamlFiles(PathOf("templates"))) {
    try {
      Node doc = ParseYamlFile(file);
      if (doc.IsNull()) continue;
      if (!doc.IsMapping()) throw ContentError(doc, "a template file is a mapping of template names");
      for (auto& [name, node] : doc.entries) {
        if (templates_.count(name)) throw ContentError(node, "template " + name + " is defined twice");
        if (!node.IsMapping()) throw ContentError(node, "template " + name + " must be a mapping");
        templates_[name] = std::move(node);
        templateOrder_.push_back(name);
      }
    } catch (const ContentError& e) {
      if (!collect_) throw;
      errors_.push_back(e.what());
    }
  }
  // A template that fills a slot answers to the slot's name too: the template that offers the slot uses it by
  // that name, and names no feature.
  std::vector<std::pair<std::string, const Node*>> fillers;
  for (auto& name : templateOrder_)
    if (const Node* slot = templates_[name].Get("fills")) fillers.emplace_back(slot->text, &templates_[name]);
  for (auto& [slot, node] : fillers) {
    try {
      if (templates_.count(slot))
        throw ContentError(*node->Get("fills"), "slot " + slot + " is filled twice, or is a template's name");
      Node filler = *node;
      templates_[slot] = std::move(filler);
    } catch (const ContentError& e) {
      if (!collect_) throw;
      errors_.push_back(e.what());
    }
  }
}

void ContentLibrary::LoadAssets() {
  auto& store = Runtime::Current().assets();
  struct Pending {
    Asset* asset;
    const Node* fields;
    const Node* at;
  };
  std::vector<Node> docs;
  for (auto& file : YamlFiles(PathOf("assets"))) {
    try {
      docs.push_back(ParseYamlFile(file));
    } catch (const ContentError& e) {
      if (!collect_) throw;
      errors_.push_back(e.what());
    }
  }
  std::vector<Pending> pending;
  auto fail = [&](const Node& at, const std::string& msg) {
    if (!collect_) throw ContentError(at, msg);
    errors_.push_back(ContentError(at, msg).what());
  };
  for (auto& doc : docs) {
    if (doc.IsNull()) continue;
    if (!doc.IsMapping()) {
      fail(doc, "an asset file is a mapping of asset names");
      continue;
    }
    for (auto& [name, node] : doc.entries) {
      std::string cls;
      const Node* fields = nullptr;
      if (node.IsScalar()) {
        cls = node.text;
      } else if (node.IsMapping() && node.entries.size() == 1) {
        cls = node.entries[0].first;
        fields = &node.entries[0].second;
      } else {
        fail(node, "asset " + name + " must name its class: {ClassName: {fields}}");
        continue;
      }
      const ClassInfo* info = Registry::Get().Find(cls);
      if (!info || !info->isAsset) {
        fail(node, "unknown asset class " + cls);
        continue;
      }
      if (store.Find(name)) {
        fail(node, "asset " + name + " is defined twice");
        continue;
      }
      pending.push_back({&store.Create(*info, name), fields, &node});
    }
  }
  std::vector<std::function<void()>> deferred;
  for (auto& p : pending) {
    if (!p.fields || p.fields->IsNull()) continue;
    LoadContext ctx(*this, nullptr, nullptr, nullptr);
    ctx.deferred = &deferred;
    try {
      ctx.ReadFields([&](Fields& f) { p.asset->Describe(f); }, *p.fields, p.asset->ClassName());
    } catch (const ContentError& e) {
      errors_.push_back(e.what());
      if (!collect_) throw;
    }
  }
  for (auto& fn : deferred) fn();
  for (auto& p : pending) LinkAsset(*this, *p.asset, p.fields, *p.at);
  for (auto& p : pending) Guarded(p.asset->ClassName() + ".OnAfterLoad", [&] { p.asset->OnAfterLoad(); });
  store.EnableAll();
}

std::optional<Color> ContentLibrary::ThemeColor(std::string_view name) const {
  const Node* n = ThemeEntry("colors", name);
  if (!n || !n->IsScalar()) return std::nullopt;
  return ParseHex(n->text);
}

const Node* ContentLibrary::ThemeEntry(std::string_view section, std::string_view name) const {
  const Node* s = theme_.Get(section);
  return s ? s->Get(name) : nullptr;
}

const Node* ContentLibrary::Template(std::string_view name) const {
  auto it = templates_.find(std::string(name));
  return it == templates_.end() ? nullptr : &it->second;
}

std::vector<std::string> ContentLibrary::TemplateNames() const { return templateOrder_; }

std::vector<std::string> ContentLibrary::SceneNames() const {
  std::vector<std::string> names;
  for (auto& f : YamlFiles(PathOf("scenes"))) names.push_back(fs::path(f).stem().string());
  return names;
}

const Node& ContentLibrary::SceneNode(std::string_view name) {
  auto it = scenes_.find(std::string(name));
  if (it != scenes_.end()) return it->second;
  std::string path = PathOf("scenes/" + std::string(name) + ".yaml");
  if (!fs::exists(path)) throw ContentError("no scene named " + std::string(name));
  return scenes_[std::string(name)] = ParseYamlFile(path);
}

// ---- values ---------------------------------------------------------------------------------------------------------

Node LoadContext::Resolve(const Node& node) const {
  if (!node.IsScalar() || node.text.find('=') == std::string::npos) return node;
  const std::string& t = node.text;
  // "item.name" reads a member of a mapping parameter.
  auto lookup = [&](std::string_view name) -> const Node* {
    if (!params_) return nullptr;
    size_t dot = name.find('.');
    auto it = params_->find(name.substr(0, dot));
    if (it == params_->end()) return nullptr;
    const Node* n = &it->second;
    static const Node none;
    while (n && dot != std::string_view::npos) {
      name = name.substr(dot + 1);
      dot = name.find('.');
      // A member a mapping leaves out reads as null.
      n = n->IsMapping() ? (n->Get(name.substr(0, dot)) ? n->Get(name.substr(0, dot)) : &none) : nullptr;
    }
    return n;
  };
  if (!node.quoted && t.size() > 1 && t[0] == '=') {
    const Node* p = lookup(std::string_view(t).substr(1));
    if (!p) throw ContentError(node, "unknown parameter " + t.substr(1));
    Node copy = *p;
    if (!copy.file) {
      copy.file = node.file;
      copy.line = node.line;
    }
    return copy;
  }
  if (t.find("{=") == std::string::npos) return node;
  Node out = node;
  out.text.clear();
  for (size_t i = 0; i < t.size();) {
    size_t open = t.find("{=", i);
    if (open == std::string::npos) {
      out.text += t.substr(i);
      break;
    }
    size_t close = t.find('}', open);
    if (close == std::string::npos) throw ContentError(node, "unclosed {= in " + t);
    out.text += t.substr(i, open - i);
    std::string name = t.substr(open + 2, close - open - 2);
    const Node* p = lookup(name);
    if (!p || !(p->IsScalar() || p->IsNull())) throw ContentError(node, "unknown parameter " + name);
    out.text += p->text;
    i = close + 1;
  }
  return out;
}

void LoadContext::Error(const Node& at, const std::string& message) {
  if (!lib_.Collecting()) throw ContentError(at, message);
  lib_.AddError(ContentError(at, message).what());
}

void LoadContext::Defer(std::function<void()> fn) {
  if (deferred)
    deferred->push_back(std::move(fn));
  else
    fn();
}

namespace {
/// The object `path` leads to below `from`: each segment names a child, and "**" before a name the one descendant
/// of that name at any depth (children that wait for their object's first showing are not searched). A second
/// descendant of that name sets `ambiguous` and finds nothing.
Object* FindBelow(Object* from, std::string_view path, bool* ambiguous) {
  auto next = [&path] {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    return part;
  };
  while (from && !path.empty()) {
    std::string_view part = next();
    if (part != "**") {
      from = from->Find(part);
      continue;
    }
    std::string_view name = next();
    Object* one = nullptr;
    int count = 0;
    std::function<void(const Object&)> search = [&](const Object& o) {
      for (auto& c : o.Children()) {
        if (c->PendingDestroy()) continue;
        if (c->name == name && count++ == 0) one = c.get();
        search(*c);
      }
    };
    if (!name.empty()) search(*from);
    if (count > 1) {
      if (ambiguous) *ambiguous = true;
      return nullptr;
    }
    from = one;
  }
  return from;
}

/// The object a "@" link names, seen from `self`, where the link is written, and `root`, the template or scene it
/// is written in: "@." is self, "@./A/B" lies below self, "@^Name" is the nearest of self and its ancestors so
/// named ("@^Name/A" below it), and "@A/B" lies below the root (which "@Root" names itself). Below any of them,
/// "**/Name" is the one descendant so named (`ambiguous` tells when there are more).
Object* FindLinked(std::string_view path, Object* self, Object* root,
                   const std::unordered_multimap<const Object*, std::string>* aliases, bool* ambiguous = nullptr) {
  if (path.empty() || path == ".") return self;
  if (path.starts_with("./")) return self ? FindBelow(self, path.substr(2), ambiguous) : nullptr;
  if (path.starts_with("^")) {
    path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view name = path.substr(0, slash);
    auto named = [&](const Object* o) {
      if (o->name == name) return true;
      if (!aliases) return false;
      auto [from, to] = aliases->equal_range(o);
      return std::any_of(from, to, [&](auto& a) { return a.second == name; });
    };
    for (Object* o = self; o; o = o->Parent())
      if (named(o)) return slash == std::string_view::npos ? o : FindBelow(o, path.substr(slash + 1), ambiguous);
    return nullptr;
  }
  if (!root) return nullptr;
  return root->name == path ? root : FindBelow(root, path, ambiguous);
}

/// Where a path that finds nothing stops: the last object it reaches, when that object's children wait for its
/// first showing, with the rest of the path below it.
Object* LazyOnPath(std::string_view path, Object* self, Object* root,
                   const std::unordered_multimap<const Object*, std::string>* aliases, std::string& rest) {
  Object* base = nullptr;
  std::string_view below;
  if (path.starts_with("./")) {
    base = self;
    below = path.substr(2);
  } else if (path.starts_with("^")) {
    size_t slash = path.find('/');
    if (slash == std::string_view::npos) return nullptr;
    base = FindLinked(path.substr(0, slash), self, root, aliases);
    below = path.substr(slash + 1);
  } else {
    base = root;
    below = path;
  }
  while (base && !below.empty()) {
    size_t slash = below.find('/');
    if (below.substr(0, slash) == "**") return nullptr;
    Object* next = base->Find(below.substr(0, slash));
    if (!next) {
      if (!ChildrenDeferred(*base)) return nullptr;
      rest = std::string(below);
      return base;
    }
    base = next;
    below = slash == std::string_view::npos ? std::string_view() : below.substr(slash + 1);
  }
  return nullptr;
}

/// `LoadContext::ResolveLink`; a path that leads into children still waiting for their object's first showing goes
/// to `waiting`, when given, with that object and the rest of the path, and `waiting` tells whether it took it.
void ResolveLinkOrWait(LoadContext& ctx, const Node& raw, std::function<void(Entity*)> done,
                       std::function<bool(Object& lazy, const std::string& rest)> waiting) {
  Node node = ctx.Resolve(raw);
  if (node.IsNull()) return done(nullptr);
  if (!node.IsScalar()) return ctx.Error(node, "a link is \"$Asset\" or \"@Path\"");
  const std::string& t = node.text;
  if (t.size() > 1 && t[0] == '$') {
    Asset* a = Runtime::Current().assets().Find(std::string_view(t).substr(1));
    if (!a) return ctx.Error(node, "unknown asset " + t.substr(1));
    return done(a);
  }
  if (t.empty() || t[0] != '@') return ctx.Error(node, "a link is \"$Asset\" or \"@Path\", not \"" + t + "\"");
  Object* root = ctx.root();
  Object* self = ctx.object();
  auto* lib = &ctx.lib();
  auto* names = ctx.aliases;
  ctx.Defer([=, node = node, waiting = std::move(waiting)] {
    std::string path = node.text.substr(1);
    bool ambiguous = false;
    Object* target = FindLinked(path, self, root, names, &ambiguous);
    if (ambiguous) {
      std::string message = "more than one object at " + path;
      if (!lib->Collecting()) throw ContentError(node, message);
      lib->AddError(ContentError(node, message).what());
      return;
    }
    if (!target && waiting) {
      std::string rest;
      if (Object* lazy = LazyOnPath(path, self, root, names, rest); lazy && waiting(*lazy, rest)) return;
    }
    if (!target) {
      if (!lib->Collecting()) throw ContentError(node, "no object at " + path);
      lib->AddError(ContentError(node, "no object at " + path).what());
      return;
    }
    done(target);
  });
}
}  // namespace

void LoadContext::ResolveLink(const Node& raw, std::function<void(Entity*)> done) {
  ResolveLinkOrWait(*this, raw, std::move(done), {});
}

void LoadContext::ReadFields(const std::function<void(Fields&)>& describe, const Node& node, const std::string& what) {
  if (node.IsNull()) return;
  if (!node.IsMapping()) return Error(node, what + " takes a mapping of fields");
  SlotList list;
  describe(list);
  for (auto& [key, value] : node.entries) {
    const Slot* slot = list.Find(key);
    if (!slot) {
      Error(value, what + " has no field \"" + key + "\"");
      continue;
    }
    try {
      Read(*slot, value);
    } catch (const ContentError& e) {
      if (!lib_.Collecting()) throw;
      lib_.AddError(e.what());
    }
  }
}

namespace {

/// An inline value: a component of its own, on this object, that the link points at.
void ReadInlineComponent(Slot slot, const Node& node, LoadContext& ctx) {
  auto& [cls, fields] = node.entries[0];
  const ClassInfo* info = Registry::Get().Find(cls);
  if (info->isAsset || !ctx.object()) return ctx.Error(node, cls + " cannot be written inline here");
  Component& c = ctx.object()->Add(*info);
  ctx.ReadFields([&](Fields& f) { c.Describe(f); }, fields, cls);
  for (auto& entry : fields.entries)
    if (!ctx.Resolve(entry.second).IsNull()) c.OnFieldLoaded(entry.first);
  if (!slot.type->link(slot.ptr, &c)) ctx.Error(node, cls + " does not fit this link");
}

/// Links the slot to the entity itself, or to the first of an object's components that fits.
bool LinkEntity(Slot slot, Entity* e) {
  if (slot.type->link(slot.ptr, e)) return true;
  if (auto* o = dynamic_cast<Object*>(e))
    for (auto& c : o->Components())
      if (slot.type->link(slot.ptr, c.get())) return true;
  return false;
}

/// "$Asset" or "@Path": the entity itself, or the first of an object's components that fits.
void ReadLink(Slot slot, const Node& node, LoadContext& ctx) {
  if (node.IsMapping() && node.entries.size() == 1 && Registry::Get().Find(node.entries[0].first))
    return ReadInlineComponent(slot, node, ctx);
  auto* lib = &ctx.lib();
  Object* self = ctx.object();
  ResolveLinkOrWait(
      ctx, node,
      [=](Entity* e) {
        if (!e || LinkEntity(slot, e)) return;
        std::string msg = "\"" + node.text + "\" is not of the kind this link wants";
        if (!lib->Collecting()) throw ContentError(node, msg);
        lib->AddError(ContentError(node, msg).what());
      },
      [=](Object& lazy, const std::string& rest) {
        auto* part = dynamic_cast<LazyChildren*>(DeferredChildrenOf(lazy));
        PendingLink link;
        if (!part || !self || !FindField(*self, slot.ptr, link)) return false;
        link.path = rest;
        link.at = Node::Scalar(node.text, &node);
        part->links.push_back(std::move(link));
        return true;
      });
}

/// A null value (an absent parameter member, `~`) leaves numbers, colours and vectors at their defaults.
bool KeepsDefaultWhenNull(Kind k) {
  return k == Kind::Int || k == Kind::Int64 || k == Kind::Float || k == Kind::Double || k == Kind::Color ||
         k == Kind::Vec2 || k == Kind::Vec3 || k == Kind::Vec4 || k == Kind::Enum;
}

void BadValue(const Node& node, const TypeInfo& type, LoadContext& ctx) {
  ctx.Error(node, std::string("expected ") + KindName(type.kind) + ", got \"" + node.text + "\"");
}

void ReadNumber(Slot slot, const Node& node, LoadContext& ctx) {
  bool ok = node.IsScalar();
  switch (slot.type->kind) {
    case Kind::Bool:
      ok = node.IsNull() || node.text == "true" || node.text == "false";
      if (ok) *static_cast<bool*>(slot.ptr) = node.text == "true";
      break;
    case Kind::Int: {
      int64_t v = 0;
      ok = ok && ParseNumber(node.text, v) && v >= INT32_MIN && v <= UINT32_MAX;
      if (ok) slot.type->setInt(slot.ptr, v);
      break;
    }
    case Kind::Int64: ok = ok && ParseNumber(node.text, *static_cast<int64_t*>(slot.ptr)); break;
    case Kind::Float: ok = ok && ParseNumber(node.text, *static_cast<float*>(slot.ptr)); break;
    default: ok = ok && ParseNumber(node.text, *static_cast<double*>(slot.ptr)); break;
  }
  if (!ok) BadValue(node, *slot.type, ctx);
}

void ReadEnum(Slot slot, const Node& node, LoadContext& ctx) {
  auto v = node.IsScalar() ? slot.type->enumInfo->Parse(node.text) : std::nullopt;
  if (v)
    slot.type->setInt(slot.ptr, *v);
  else
    ctx.Error(node, "\"" + node.text + "\" is not a member of " + slot.type->enumInfo->name);
}

/// "#rrggbb", "#rrggbbaa" or a theme colour's name, with an optional opacity: "panel 80%".
void ReadColor(Slot slot, const Node& node, LoadContext& ctx) {
  std::string text = node.text;
  float alpha = 1;
  if (auto sp = text.find(' '); sp != std::string::npos && text.back() == '%') {
    float pct;
    if (!ParseNumber(text.substr(sp + 1, text.size() - sp - 2), pct)) return BadValue(node, *slot.type, ctx);
    alpha = pct / 100;
    text = text.substr(0, sp);
  }
  auto c = ParseHex(text);
  if (!c) c = ctx.lib().ThemeColor(text);
  if (!c) return ctx.Error(node, "\"" + text + "\" is neither #rrggbb nor a theme colour");
  c->a *= alpha;
  *static_cast<Color*>(slot.ptr) = *c;
}

/// One number for every component, or a list of exactly as many numbers as the vector has.
void ReadVector(Slot slot, const Node& node, LoadContext& ctx) {
  int n = slot.type->kind == Kind::Vec2 ? 2 : slot.type->kind == Kind::Vec3 ? 3 : 4;
  auto* f = static_cast<float*>(slot.ptr);
  if (node.IsScalar()) {
    float v;
    if (!ParseNumber(node.text, v)) return BadValue(node, *slot.type, ctx);
    for (int i = 0; i < n; ++i) f[i] = v;
    return;
  }
  if (!node.IsSequence() || static_cast<int>(node.items.size()) != n)
    return ctx.Error(node, "expected " + std::to_string(n) + " numbers");
  for (int i = 0; i < n; ++i) {
    Node item = ctx.Resolve(node.items[i]);
    if (!ParseNumber(item.text, f[i])) return ctx.Error(item, "expected a number, got \"" + item.text + "\"");
  }
}

/// Lists, string maps and optionals: null empties them.
void ReadContainer(Slot slot, const Node& node, LoadContext& ctx) {
  const TypeInfo& type = *slot.type;
  if (type.kind == Kind::List) {
    if (node.IsNull()) return type.resize(slot.ptr, 0);
    if (!node.IsSequence()) return ctx.Error(node, "expected a list");
    type.resize(slot.ptr, node.items.size());
    for (size_t i = 0; i < node.items.size(); ++i) ctx.Read({type.element, type.at(slot.ptr, i)}, node.items[i]);
  } else if (type.kind == Kind::Map) {
    if (node.IsNull()) return type.clear(slot.ptr);
    if (!node.IsMapping()) return ctx.Error(node, "expected a mapping");
    for (auto& [k, v] : node.entries) ctx.Read({type.element, type.mapSlot(slot.ptr, k)}, v);
  } else {
    if (node.IsNull()) return type.clear(slot.ptr);
    ctx.Read({type.element, type.emplace(slot.ptr)}, node);
  }
}

void ReadCustom(Slot slot, const Node& node, LoadContext& ctx) {
  if (!slot.type->parse) return ctx.Error(node, "this field cannot be written in content");
  std::string error;
  if (!slot.type->parse(slot.ptr, node.text, error)) ctx.Error(node, error);
}

}  // namespace

void LoadContext::Read(Slot slot, const Node& raw) {
  const TypeInfo& type = *slot.type;
  Node node = Resolve(raw);
  if (type.load) return type.load(slot.ptr, node, *this);
  if (type.kind == Kind::Link) return ReadLink(slot, node, *this);
  if (node.IsNull() && KeepsDefaultWhenNull(type.kind)) return;
  switch (type.kind) {
    case Kind::Bool:
    case Kind::Int:
    case Kind::Int64:
    case Kind::Float:
    case Kind::Double: return ReadNumber(slot, node, *this);
    case Kind::String:
      if (node.IsMapping() || node.IsSequence()) return BadValue(node, type, *this);
      *static_cast<std::string*>(slot.ptr) = node.text;
      return;
    case Kind::Enum: return ReadEnum(slot, node, *this);
    case Kind::Color: return ReadColor(slot, node, *this);
    case Kind::Vec2:
    case Kind::Vec3:
    case Kind::Vec4: return ReadVector(slot, node, *this);
    case Kind::List:
    case Kind::Map:
    case Kind::Optional: return ReadContainer(slot, node, *this);
    case Kind::Record: return ReadFields([&](Fields& f) { type.describe(slot.ptr, f); }, node, type.name);
    case Kind::Custom: return ReadCustom(slot, node, *this);
    case Kind::Link: return;
  }
}

// ---- callbacks
// -------------------------------------------------------------------------------------------------------

namespace {

/// A constant `with:` parsed as the operation's own parameter type, handed over in the widest form; an error
/// text when it does not fit.
std::string ParseConstant(const tolva::Operation& op, const std::string& opName, const Node& with, Arg& out) {
  const std::string& t = with.text;
  if (!op.argType || op.argType->kind == Kind::Record) {
    out = t;
    return "";
  }
  const TypeInfo& at = *op.argType;
  switch (at.kind) {
    case Kind::Bool: out = t == "true"; return "";
    case Kind::Int:
    case Kind::Int64: {
      int64_t v;
      if (!ParseNumber(t, v)) return "expected a whole number for " + opName;
      out = v;
      return "";
    }
    case Kind::Enum: {
      auto v = at.enumInfo->Parse(t);
      if (!v) return "\"" + t + "\" is not a member of " + at.enumInfo->name;
      out = *v;
      return "";
    }
    case Kind::Float:
    case Kind::Double: {
      double v;
      if (!ParseNumber(t, v)) return "expected a number for " + opName;
      out = v;
      return "";
    }
    default: out = t; return "";
  }
}

/// One `{call: Target.Operation, with: ...}` of a list, once its target is found.
/// How often each callback list was read in the build under way: a list written again (at a template's use)
/// drops the calls of its earlier writing that still wait for their targets, as any other field is replaced.
thread_local std::unordered_map<const Callbacks*, unsigned>* tCallbackReads = nullptr;

struct PendingCall {
  Callbacks* list;
  /// The list's reading this call belongs to, and the build's count of readings: a later one supersedes it.
  unsigned reading;
  const std::unordered_map<const Callbacks*, unsigned>* reads;
  /// The call's place in its reading, and the calls of that reading found so far by place: an asset target is
  /// found at once and an object target once the tree exists, yet the calls run in the order written.
  size_t place;
  std::shared_ptr<std::vector<std::optional<Callbacks::Call>>> found;
  std::string opName, where;
  bool hasWith = false;
  Node with;
  LoadContext ctx;
  std::function<void(const std::string&)> fail;

  /// An object target offers the operations of its components, then its own; the first match wins.
  void Bind(Entity* e) {
    if (!e) return fail("the target of " + opName + " is not set");
    std::vector<Entity*> candidates;
    if (auto* o = dynamic_cast<Object*>(e)) {
      for (auto& c : o->Components()) candidates.push_back(c.get());
    }
    candidates.push_back(e);
    for (Entity* cand : candidates) {
      OpList ops;
      DescribeEntity(cand, ops);
      if (const tolva::Operation* op = ops.Find(opName)) return Add(cand, *op);
    }
    fail("no operation " + opName + " on that target");
  }

  bool Superseded() const {
    if (!reads) return false;
    auto it = reads->find(list);
    return it != reads->end() && it->second != reading;
  }

  void Add(Entity* target, const tolva::Operation& op) {
    if (Superseded()) return;
    Callbacks::Call c;
    c.target = Handle<Entity>(target);
    c.op = op;
    c.where = where;
    if (!hasWith) return Place(std::move(c));
    c.hasConstant = true;
    if (op.arity == 0) return fail(opName + " takes no argument");
    const std::string& t = with.text;
    if (with.IsScalar() && !t.empty() && (t[0] == '$' || t[0] == '@')) {
      return ctx.ResolveLink(with, [self = *this, c](Entity* arg) mutable {
        if (self.Superseded()) return;
        c.constant = Handle<Entity>(arg);
        self.Place(std::move(c));
      });
    }
    if (std::string error = ParseConstant(op, opName, with, c.constant); !error.empty()) return fail(error);
    Place(std::move(c));
  }

  /// Writes the list again with the call in its place among those found so far.
  void Place(Callbacks::Call c) {
    (*found)[place] = std::move(c);
    list->Clear();
    for (const auto& call : *found)
      if (call) list->Add(*call);
  }
};

void LoadCallbacks(void* ptr, const Node& node, LoadContext& ctx) {
  auto& list = *static_cast<Callbacks*>(ptr);
  list.Clear();
  unsigned reading = tCallbackReads ? ++(*tCallbackReads)[&list] : 0;
  if (node.IsNull()) return;
  if (!node.IsSequence()) return ctx.Error(node, "a callback list is a list of {call: Target.Operation}");
  auto found = std::make_shared<std::vector<std::optional<Callbacks::Call>>>(node.items.size());
  size_t place = 0;
  for (auto& raw : node.items) {
    Node item = ctx.Resolve(raw);
    const Node* call = item.IsMapping() ? item.Get("call") : nullptr;
    if (!call || !call->IsScalar()) {
      ctx.Error(item, "each callback needs call: Target.Operation");
      continue;
    }
    for (auto& [k, v] : item.entries)
      if (k != "call" && k != "with") ctx.Error(v, "a callback has only call and with");
    std::string text = ctx.Resolve(*call).text;
    size_t dot = text.rfind('.');
    if (dot == std::string::npos || dot == 0) {
      ctx.Error(*call, "expected Target.Operation, got \"" + text + "\"");
      continue;
    }
    const Node* with = item.Get("with");
    auto* lib = &ctx.lib();
    PendingCall pending{&list,
                        reading,
                        tCallbackReads,
                        place++,
                        found,
                        text.substr(dot + 1),
                        call->Where(),
                        with != nullptr,
                        with ? ctx.Resolve(*with) : Node{},
                        ctx,
                        [lib, at = *call](const std::string& m) {
                          if (!lib->Collecting()) throw ContentError(at, m);
                          lib->AddError(ContentError(at, m).what());
                        }};
    Node target = *call;
    target.text = text.substr(0, dot);
    ctx.ResolveLink(target, [pending = std::move(pending)](Entity* e) mutable { pending.Bind(e); });
  }
}

}  // namespace

const TypeInfo& TypeOfCustom<Callbacks>::Get() {
  static const TypeInfo info = [] {
    TypeInfo t{Kind::Custom, "callbacks"};
    t.assign = &detail::AssignAs<Callbacks>;
    t.load = &LoadCallbacks;
    return t;
  }();
  return info;
}

// ---- insets ---------------------------------------------------------------------------------------------------------

namespace {
void LoadInsets(void* p, const Node& node, LoadContext& ctx) {
  auto& in = *static_cast<Insets*>(p);
  std::vector<float> v;
  auto number = [&](const Node& n) {
    float f = 0;
    Node r = ctx.Resolve(n);
    if (!ParseNumber(r.text, f)) ctx.Error(r, "expected a number, got \"" + r.text + "\"");
    v.push_back(f);
  };
  if (node.IsScalar())
    number(node);
  else if (node.IsSequence())
    for (auto& i : node.items) number(i);
  if (v.size() == 1)
    in = {v[0], v[0], v[0], v[0]};
  else if (v.size() == 2)
    in = {v[0], v[1], v[0], v[1]};
  else if (v.size() == 4)
    in = {v[0], v[1], v[2], v[3]};
  else
    ctx.Error(node, "insets are one number, [vertical, horizontal] or [top, right, bottom, left]");
}
}  // namespace

const TypeInfo& TypeOfCustom<Insets>::Get() {
  static const TypeInfo info = [] {
    TypeInfo t{Kind::Custom, "insets"};
    t.assign = &detail::AssignAs<Insets>;
    t.load = &LoadInsets;
    return t;
  }();
  return info;
}

// ---- objects --------------------------------------------------------------------------------------------------------

namespace {

/// Links an unset slot to the one asset of its class, if there is exactly one, else to the asset of its class named
/// as the field (and never to `self`).
void LinkUniqueAsset(ContentLibrary& lib, Slot s, const Entity* self, std::string_view field) {
  auto& cache = lib.UniqueAssetCache();
  auto it = cache.find(s.type);
  Entity* found = nullptr;
  if (it != cache.end()) {
    found = it->second;
  } else {
    for (Asset* a : Runtime::Current().assets().All()) {
      if (!s.type->link(s.ptr, a)) continue;
      s.type->link(s.ptr, nullptr);
      if (found) {
        found = nullptr;
        break;
      }
      found = a;
    }
    cache[s.type] = found;
  }
  if (!found) {
    // Several assets of the class: the one named after the field (`_matchIdChanged` takes `MatchIdChanged`), so
    // that a second asset of a class leaves the links that name the first where they were.
    std::string name(field.starts_with('_') ? field.substr(1) : field);
    if (!name.empty()) {
      name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
      if (Asset* a = Runtime::Current().assets().Find(name); a && s.type->link(s.ptr, a)) {
        s.type->link(s.ptr, nullptr);
        found = a;
      }
    }
  }
  if (found && found != self) s.type->link(s.ptr, found);
}

/// The names of required links that are unset.
std::vector<std::string> MissingRequired(const std::function<void(Fields&)>& describe) {
  struct Checker : Fields {
    std::vector<std::string> missing;
    void Field(const char*, Slot) override {}
    void RequiredField(const char* name, Slot s) override {
      if (!s.type->linked(s.ptr)) missing.emplace_back(name);
    }
  } c;
  describe(c);
  return c.missing;
}

void LinkAsset(ContentLibrary& lib, Asset& asset, const Node* fields, const Node& at) {
  struct Linker : Fields {
    ContentLibrary* lib;
    Asset* self;
    const Node* fields;
    void Field(const char* name, Slot s) override {
      if (s.type->kind != Kind::Link || s.type->linked(s.ptr) || (fields && fields->Get(name))) return;
      LinkUniqueAsset(*lib, s, self, name);
    }
  } l;
  l.lib = &lib;
  l.self = &asset;
  l.fields = fields && fields->IsMapping() ? fields : nullptr;
  asset.Describe(l);
  for (const std::string& field : MissingRequired([&](Fields& f) { asset.Describe(f); })) {
    std::string msg = asset.ClassName() + " needs " + field + ": write the link (nothing found it)";
    if (!lib.Collecting()) throw ContentError(at, msg);
    lib.AddError(ContentError(at, msg).what());
  }
}

struct Builder {
  explicit Builder(ContentLibrary& l) : lib(l) {}

  ContentLibrary& lib;
  std::vector<std::function<void()>> deferred;
  std::vector<Object*> built;
  /// Objects whose activity waits until they are finished: their active flag is recorded here instead.
  std::unordered_map<Object*, bool> held;
  /// The fields content wrote on each component, even as null: auto-linking leaves those alone.
  std::unordered_map<Component*, std::set<std::string, std::less<>>> written;
  /// Where each component was written.
  std::unordered_map<Component*, Node> declared;
  std::unordered_multimap<const Object*, std::string> aliases;
  /// The objects of this build whose children wait for their first showing.
  std::vector<Object*> lazyObjects;
  /// Whether the nodes built may go once the build is over (a scene's file): lazy children then keep a copy of
  /// theirs. Otherwise they point into `nodeOwner`'s node, or into a template, which lives with the library.
  bool copyNodes = false;
  std::shared_ptr<const void> nodeOwner;
  std::unordered_map<const Callbacks*, unsigned> callbackReads;
  /// Callback lists read while this build runs count their readings in it (builds nest: the outer one resumes).
  struct CountReads {
    std::unordered_map<const Callbacks*, unsigned>* outer;
    explicit CountReads(std::unordered_map<const Callbacks*, unsigned>* mine) : outer(tCallbackReads) {
      tCallbackReads = mine;
    }
    ~CountReads() { tCallbackReads = outer; }
    CountReads(const CountReads&) = delete;
    CountReads& operator=(const CountReads&) = delete;
  } countReads{&callbackReads};

  void Fail(const Node& at, const std::string& msg) {
    if (!lib.Collecting()) throw ContentError(at, msg);
    lib.AddError(ContentError(at, msg).what());
  }

  static Params BindParams(LoadContext& outer, const Node& tpl, const Node& use, const std::string& name) {
    Params p;
    const Node* decl = tpl.Get("params");
    if (!decl) return p;
    // A parameter the use site leaves out takes the enclosing parameter of that name, then its default.
    auto bind = [&](const std::string& key, const Node* def) {
      const Params* enclosing = outer.params();
      if (const Node* given = use.Get(key))
        p[key] = outer.Resolve(*given);
      else if (enclosing && enclosing->count(key))
        p[key] = enclosing->find(key)->second;
      else if (def)
        p[key] = *def;
      else
        throw ContentError(use, "template " + name + " needs the parameter " + key);
    };
    if (decl->IsSequence())
      for (auto& item : decl->items) bind(item.text, nullptr);
    else if (decl->IsMapping())
      for (auto& [k, v] : decl->entries) bind(k, &v);
    return p;
  }

  static std::set<std::string, std::less<>> DeclaredParams(const Node& tpl) {
    std::set<std::string, std::less<>> names;
    if (const Node* decl = tpl.Get("params")) {
      for (auto& item : decl->items) names.insert(item.text);
      for (auto& [k, v] : decl->entries) names.insert(k);
    }
    return names;
  }

  void ApplyTransform(Object& o, const std::string& key, const Node& value, LoadContext& ctx) {
    Transform& t = o.EditTransform();
    auto vec2 = [&](Vec2& v) { ctx.Read({&TypeOf<Vec2>(), &v}, value); };
    auto number = [&](float& f) { ctx.Read({&TypeOf<float>(), &f}, value); };
    if (key == "size") {
      vec2(t.sizeDelta);
    } else if (key == "width") {
      number(t.sizeDelta.x);
    } else if (key == "height") {
      number(t.sizeDelta.y);
    } else if (key == "pos") {
      // Three numbers also place a world object's depth (z, the map's forward axis).
      if (value.IsSequence() && value.items.size() == 3) {
        ctx.Read({&TypeOf<Vec3>(), &t.position}, value);
        return;
      }
      Vec2 p{t.position.x, t.position.y};
      vec2(p);
      t.position.x = p.x;
      t.position.y = p.y;
    } else if (key == "pivot") {
      vec2(t.pivot);
    } else if (key == "scale") {
      if (value.IsScalar()) {
        float s = 1;
        number(s);
        t.scale = {s, s, s};
      } else {
        ctx.Read({&TypeOf<Vec3>(), &t.scale}, value);
      }
    } else if (key == "rotation") {
      number(t.rotation.z);
    } else if (key == "anchor") {
      Node v = ctx.Resolve(value);
      if (v.IsSequence()) {
        Vec4 a;
        ctx.Read({&TypeOf<Vec4>(), &a}, v);
        t.anchorMin = {a.x, a.y};
        t.anchorMax = {a.z, a.w};
        return;
      }
      struct Preset {
        const char* name;
        Vec2 min, max, pivot;
      };
      static const Preset presets[] = {
          {"fill", {0, 0}, {1, 1}, {.5f, .5f}},
          {"center", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}},
          {"top", {0, 1}, {1, 1}, {.5f, 1}},
          {"bottom", {0, 0}, {1, 0}, {.5f, 0}},
          {"left", {0, 0}, {0, 1}, {0, .5f}},
          {"right", {1, 0}, {1, 1}, {1, .5f}},
          {"top-left", {0, 1}, {0, 1}, {0, 1}},
          {"top-right", {1, 1}, {1, 1}, {1, 1}},
          {"bottom-left", {0, 0}, {0, 0}, {0, 0}},
          {"bottom-right", {1, 0}, {1, 0}, {1, 0}},
          {"top-center", {.5f, 1}, {.5f, 1}, {.5f, 1}},
          {"bottom-center", {.5f, 0}, {.5f, 0}, {.5f, 0}},
      };
      for (auto& p : presets)
        if (v.text == p.name) {
          t.anchorMin = p.min;
          t.anchorMax = p.max;
          t.pivot = p.pivot;
          // Stretched axes span the parent exactly unless inset says otherwise.
          if (p.min.x != p.max.x) t.sizeDelta.x = 0;
          if (p.min.y != p.max.y) t.sizeDelta.y = 0;
          return;
        }
      ctx.Error(v, "unknown anchor \"" + v.text + "\"");
    } else if (key == "inset") {
      Insets in;
      ctx.Read({&TypeOf<Insets>(), &in}, value);
      // Insets apply on the stretched axes only.
      if (t.anchorMin.x != t.anchorMax.x) {
        t.sizeDelta.x = -(in.left + in.right);
        t.position.x = in.left * (1 - t.pivot.x) - in.right * t.pivot.x;
      }
      if (t.anchorMin.y != t.anchorMax.y) {
        t.sizeDelta.y = -(in.bottom + in.top);
        t.position.y = in.bottom * (1 - t.pivot.y) - in.top * t.pivot.y;
      }
    }
  }

  /// Builds `node` into the object `o`; `root` is where "@paths" start.
  void Build(Object& o, const Node& node, const Params& params, Object* root, int depth) {
    if (depth > 32) return Fail(node, "templates use each other too deeply");
    if (!node.IsMapping()) return Fail(node, "an object is a mapping");
    LoadContext ctx(lib, &o, root, &params);
    ctx.deferred = &deferred;
    ctx.aliases = &aliases;
    if (built.empty() || built.back() != &o) built.push_back(&o);
    if (const Node* lazy = node.Get("lazy")) {
      bool on = false;
      ctx.Read({&TypeOf<bool>(), &on}, *lazy);
      if (on && !ChildrenDeferred(o)) {
        auto part = std::make_unique<LazyChildren>();
        part->pristine = std::make_shared<Pristine>();
        DeferChildren(o, std::move(part));
        lazyObjects.push_back(&o);
      }
    }

    std::set<std::string, std::less<>> consumed;
    Object* childHost = ApplyTemplate(o, node, ctx, depth, consumed);
    ApplyFlags(o, node, ctx);
    // Transform first (anchor before inset), then components, then shorthand fields of those components.
    for (const char* key : {"anchor", "size", "width", "height", "pos", "pivot", "inset", "scale", "rotation"})
      if (const Node* v = node.Get(key)) ApplyTransform(o, key, *v, ctx);
    AddComponents(o, node, ctx, consumed);
    ApplyShorthands(o, node, ctx, consumed);

    if (const Node* children = node.Get("children")) {
      if (!children->IsSequence()) return Fail(*children, "children is a list of objects");
      if (LazyChildren* part = LazyPartOf(*childHost)) {
        part->batches.push_back({KeepNode(*children), KeepParams(params), Handle<Object>(root ? root : &o)});
        return;
      }
      for (auto& child : children->items) BuildChild(*childHost, child, params, root ? root : &o, depth, ctx);
    }
  }

  static LazyChildren* LazyPartOf(const Object& o) { return dynamic_cast<LazyChildren*>(DeferredChildrenOf(o)); }

  std::shared_ptr<const Node> KeepNode(const Node& n) const {
    if (copyNodes) return std::make_shared<const Node>(n);
    return std::shared_ptr<const Node>(nodeOwner, &n);
  }

  static std::shared_ptr<const Params> KeepParams(const Params& p) {
    static const auto kNone = std::make_shared<const Params>();
    return p.empty() ? kNone : std::make_shared<const Params>(p);
  }

  /// Whether `o` is `ancestor` or lies below it.
  static bool Within(const Object* o, const Object* ancestor) {
    for (; o; o = o->Parent())
      if (o == ancestor) return true;
    return false;
  }

  /// A widget's link by name that found nothing waits for the lazy children below the widget's object; returns
  /// whether any such children wait.
  bool WaitByName(const PendingLink& link, const Object& below) {
    bool waits = false;
    for (Object* lazy : lazyObjects)
      if (LazyChildren* part = LazyPartOf(*lazy); part && Within(lazy, &below)) {
        part->links.push_back(link);
        waits = true;
      }
    return waits;
  }

  /// Whether a link of the component's field waits for lazy children of this build.
  bool Waiting(const Component& c, std::string_view field) const {
    for (Object* lazy : lazyObjects)
      if (LazyChildren* part = LazyPartOf(*lazy))
        for (const PendingLink& l : part->links)
          if (l.owner.get() == &c && l.field == field) return true;
    return false;
  }

  /// `use: Template`: builds the template into `o` first, with its parameters bound. Returns the object that
  /// takes the use site's children: the template's slot, or `o`.
  Object* ApplyTemplate(Object& o, const Node& node, LoadContext& ctx, int depth,
                        std::set<std::string, std::less<>>& consumed) {
    const Node* use = node.Get("use");
    if (!use) return &o;
    std::string tplName = ctx.Resolve(*use).text;
    const Node* tpl = lib.Template(tplName);
    if (!tpl) {
      Fail(*use, "unknown template " + tplName);
      return &o;
    }
    Params tplParams;
    try {
      tplParams = BindParams(ctx, *tpl, node, tplName);
    } catch (const ContentError& e) {
      if (!lib.Collecting()) throw;
      lib.AddError(e.what());
    }
    consumed = DeclaredParams(*tpl);
    if (o.name == "Object") o.name = tplName;
    aliases.emplace(&o, tplName);
    Build(o, *tpl, tplParams, &o, depth + 1);
    const Node* slot = tpl->Get("slot");
    if (!slot) return &o;
    Object* s = o.Find(slot->text);
    if (!s) Fail(*slot, "template " + tplName + " has no object " + slot->text + " for its slot");
    return s ? s : &o;
  }

  /// `name`, `active` (held back while the object is built) and `tags`.
  void ApplyFlags(Object& o, const Node& node, LoadContext& ctx) {
    if (const Node* n = node.Get("name")) {
      o.name = ctx.Resolve(*n).text;
      aliases.emplace(&o, o.name);
    }
    if (const Node* a = node.Get("active")) {
      bool active = true;
      ctx.Read({&TypeOf<bool>(), &active}, *a);
      if (auto h = held.find(&o); h != held.end())
        h->second = active;
      else
        o.SetActive(active);
    }
    if (const Node* tags = node.Get("tags")) ctx.Read({&TypeOf<std::vector<std::string>>(), &o.tags}, *tags);
  }

  /// Keys that name a component class: the component (added once, a template's one reused) and its fields.
  void AddComponents(Object& o, const Node& node, LoadContext& ctx,
                     const std::set<std::string, std::less<>>& consumed) {
    for (auto& [key, value] : node.entries) {
      if (kReserved.count(key) || consumed.count(key)) continue;
      const ClassInfo* info = Registry::Get().Find(key);
      if (!info) continue;
      if (info->isAsset) {
        Fail(value, key + " is an asset class; assets live in asset files");
        continue;
      }
      Component* c = nullptr;
      for (auto& existing : o.Components())
        if (existing->ClassName() == info->name) c = existing.get();
      if (!c) c = &o.Add(*info);
      Declared(*c, value);
      try {
        Node fields = ctx.Resolve(value);
        ctx.ReadFields([&](Fields& f) { c->Describe(f); }, fields, info->name);
        for (auto& entry : fields.entries) {
          written[c].insert(entry.first);
          if (!ctx.Resolve(entry.second).IsNull()) c->OnFieldLoaded(entry.first);
        }
      } catch (const ContentError& e) {
        if (!lib.Collecting()) throw;
        lib.AddError(e.what());
      }
    }
  }

  /// Other keys are fields of the object's components (`onClick:` of its button), first match wins.
  void ApplyShorthands(Object& o, const Node& node, LoadContext& ctx,
                       const std::set<std::string, std::less<>>& consumed) {
    for (auto& [key, value] : node.entries) {
      if (kReserved.count(key) || consumed.count(key) || Registry::Get().Find(key)) continue;
      bool found = false;
      for (auto& c : o.Components()) {
        SlotList list;
        c->Describe(list);
        const Slot* s = list.Find(key);
        if (!s) continue;
        found = true;
        written[c.get()].insert(key);
        try {
          ctx.Read(*s, value);
          if (!ctx.Resolve(value).IsNull()) c->OnFieldLoaded(key);
        } catch (const ContentError& e) {
          if (!lib.Collecting()) throw;
          lib.AddError(e.what());
        }
        break;
      }
      if (!found) Fail(value, "unknown type or field \"" + key + "\"");
    }
  }

  /// Where a component was written, for messages about it after the build.
  void Declared(Component& c, const Node& at) {
    Node& where = declared[&c];
    if (where.file) return;
    where.file = at.file;
    where.line = at.line;
  }

  void BuildChild(Object& parent, const Node& child, const Params& params, Object* root, int depth, LoadContext& ctx) {
    const Node* repeat = child.Get("repeat");
    const Node* each = child.Get("each");
    if (!repeat && !each) {
      Object& o = parent.AddChild("Object");
      return Build(o, child, params, root, depth);
    }
    std::vector<Node> values;
    if (repeat) {
      int n = 0;
      try {
        ctx.Read({&TypeOf<int>(), &n}, *repeat);
      } catch (const ContentError& e) {
        if (!lib.Collecting()) throw;
        lib.AddError(e.what());
      }
      if (n < 0 || n > 10000) return Fail(*repeat, "repeat wants 0 to 10000");
      for (int i = 0; i < n; ++i) values.push_back(Node::Scalar(std::to_string(i), &child));
    } else {
      Node list = ctx.Resolve(*each);
      if (!list.IsSequence()) return Fail(*each, "each wants a list");
      values = list.items;
    }
    std::string as = child.Get("as") ? child.Get("as")->text : "item";
    for (size_t i = 0; i < values.size(); ++i) {
      Params p = params;
      p[as] = values[i];
      p["index"] = Node::Scalar(std::to_string(i), &child);
      p["number"] = Node::Scalar(std::to_string(i + 1), &child);
      Object& o = parent.AddChild("Object");
      Build(o, child, p, root, depth);
      if (!child.Get("name")) o.name += std::to_string(i + 1);
    }
  }

  /// Links that content left unwritten: a widget's (a class named "…WI") link to a component or object finds
  /// the nearest descendant named as the field without its underscore, `_teamName` the child `TeamName`; any
  /// other finds the one asset of its class, if there is exactly one, else the one named as the field.
  void AutoLink() {
    for (Object* o : built)
      for (auto& c : o->Components()) {
        auto w = written.find(c.get());
        AutoLinkFields(*c, w == written.end() ? nullptr : &w->second);
      }
  }

  void AutoLinkFields(Component& c, const std::set<std::string, std::less<>>* skip) {
    bool widget = c.ClassName().ends_with("WI");
    struct Linker : Fields {
      Builder* b;
      Component* c;
      bool widget;
      const std::set<std::string, std::less<>>* skip;
      void Field(const char* name, Slot s) override {
        if (s.type->kind != Kind::Link || s.type->linked(s.ptr) || (skip && skip->count(name))) return;
        if (widget && b->LinkChildByName(*c, name, s)) return;
        LinkUniqueAsset(b->lib, s, nullptr, name);
        if (widget && !s.type->linked(s.ptr))
          b->WaitByName({Handle<Component>(c), name, -1, {}, b->declared[c]}, c->object());
      }
    } l;
    l.b = this;
    l.c = &c;
    l.widget = widget;
    l.skip = skip;
    c.Describe(l);
  }

  /// The nearest descendant named after the field that fits the link; two that fit at the same depth are an
  /// error, since the choice would be a guess.
  bool LinkChildByName(Component& c, std::string_view field, Slot s) {
    std::string name(field.starts_with('_') ? field.substr(1) : field);
    if (name.empty()) return false;
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    std::vector<Object*> level{&c.object()};
    while (!level.empty()) {
      std::vector<Object*> next;
      Entity* found = nullptr;
      int fits = 0;
      for (Object* o : level)
        for (auto& child : o->Children()) {
          next.push_back(child.get());
          if (child->name != name || child->PendingDestroy()) continue;
          if (Entity* e = Fitting(*child, s)) {
            found = found ? found : e;
            ++fits;
          }
        }
      if (fits > 1) {
        Fail(declared[&c],
             c.ClassName() + "." + std::string(field) + ": several children named " + name + " fit; write the link");
        return true;
      }
      if (found) return s.type->link(s.ptr, found);
      level = std::move(next);
    }
    return false;
  }

  /// The object itself or its first component that the link takes.
  static Entity* Fitting(Object& o, Slot s) {
    Entity* result = nullptr;
    if (s.type->link(s.ptr, &o)) {
      result = &o;
    } else {
      for (auto& comp : o.Components())
        if (s.type->link(s.ptr, comp.get())) {
          result = comp.get();
          break;
        }
    }
    s.type->link(s.ptr, nullptr);
    return result;
  }

  /// Required links that are still unset after linking and auto-linking.
  void CheckRequired() {
    for (Object* o : built)
      for (auto& c : o->Components())
        for (const std::string& field : MissingRequired([&](Fields& f) { c->Describe(f); }))
          if (!Waiting(*c, field))
            Fail(declared[c.get()], c->ClassName() + " needs " + field + ": write the link (nothing found it)");
  }

  /// A link that waited for the lazy children just built into `o`: linked now, or passed on to lazy children
  /// further down; an error when neither finds it.
  void Settle(Object& o, const PendingLink& link) {
    Component* owner = link.owner.get();
    if (!owner) return;
    bool required = false;
    std::optional<Slot> slot = FieldSlot(*owner, link.field, link.element, required);
    if (!slot || slot->type->linked(slot->ptr)) return;
    if (link.path.empty()) {
      if (LinkChildByName(*owner, link.field, *slot) || WaitByName(link, owner->object()) || !required) return;
      return Fail(link.at, owner->ClassName() + " needs " + link.field + ": write the link (nothing found it)");
    }
    if (Object* target = o.Find(link.path)) {
      if (!LinkEntity(*slot, target)) Fail(link.at, "\"" + link.at.text + "\" is not of the kind this link wants");
      return;
    }
    std::string rest;
    if (Object* lazy = LazyOnPath("./" + link.path, &o, nullptr, nullptr, rest))
      if (LazyChildren* part = LazyPartOf(*lazy)) {
        PendingLink deeper = link;
        deeper.path = rest;
        part->links.push_back(std::move(deeper));
        return;
      }
    Fail(link.at, "no object at " + link.path);
  }

  /// The field of a component, or an element of its list field; `required` tells whether content must give it.
  static std::optional<Slot> FieldSlot(Component& c, std::string_view field, int element, bool& required) {
    struct Finder : Fields {
      std::string_view want;
      std::optional<Slot> found;
      bool required = false;
      void Field(const char* name, Slot s) override {
        if (!found && want == name) found = s;
      }
      void RequiredField(const char* name, Slot s) override {
        if (found || want != name) return;
        found = s;
        required = true;
      }
    } finder;
    finder.want = field;
    c.Describe(finder);
    required = finder.required;
    if (!finder.found || element < 0) return finder.found;
    const TypeInfo& list = *finder.found->type;
    if (list.kind != Kind::List || static_cast<size_t>(element) >= list.size(finder.found->ptr)) return std::nullopt;
    return Slot{list.element, list.at(finder.found->ptr, element)};
  }

  /// The names each lazy object and its ancestors answered to in this build, kept for the build of its children.
  void KeepAliases() {
    for (Object* lazy : lazyObjects)
      if (LazyChildren* part = LazyPartOf(*lazy))
        for (const Object* o = lazy; o; o = o->Parent()) {
          auto [from, to] = aliases.equal_range(o);
          for (auto it = from; it != to; ++it)
            part->aliases.emplace_back(Handle<Object>(const_cast<Object*>(o)), it->second);
        }
  }

  /// The content check builds every lazy part at once, so that what is wrong in one shows without showing it.
  void BuildLazyForCheck() {
    if (!lib.Collecting()) return;
    for (Object* lazy : lazyObjects) BuildDeferredChildren(*lazy);
  }

  void Finish() {
    Link();
    BuildLazyForCheck();
  }

  /// Links, auto-links, checks the required links and tells each component its fields are in.
  void Link() {
    // A deferred link may defer another (a callback's `with: "@Path"` argument): run until none is left.
    while (!deferred.empty()) {
      auto work = std::move(deferred);
      deferred.clear();
      for (auto& fn : work) {
        try {
          fn();
        } catch (const ContentError& e) {
          if (!lib.Collecting()) throw;
          lib.AddError(e.what());
        }
      }
    }
    AutoLink();
    CheckRequired();
    KeepAliases();
    for (Object* o : built)
      for (size_t i = 0; i < o->Components().size(); ++i) {
        Component* c = o->Components()[i].get();
        Guarded(c->ClassName() + ".OnAfterLoad", [&] { c->OnAfterLoad(); });
      }
  }
};

bool FindField(const Object& o, const void* ptr, PendingLink& link) {
  for (auto& c : o.Components()) {
    SlotList list;
    c->Describe(list);
    for (auto& [name, s] : list.slots) {
      int element = -1;
      if (s.ptr != ptr) {
        if (s.type->kind != Kind::List) continue;
        for (size_t i = 0, n = s.type->size(s.ptr); i < n && element < 0; ++i)
          if (s.type->at(s.ptr, i) == ptr) element = static_cast<int>(i);
        if (element < 0) continue;
      }
      link.owner = Handle<Component>(c.get());
      link.field = name;
      link.element = element;
      return true;
    }
  }
  return false;
}

}  // namespace

namespace {
/// Builds a node under `parent`; `copyNodes` when the node may go once the object is built.
Object& BuildObject(ContentLibrary& lib, const Node& node, Object& parent, int index, const Params& params,
                    bool copyNodes) {
  Object& o = parent.AddChild("Object", index);
  // Held inactive while it is built, so that nothing runs before its fields are in.
  bool active = true;
  Builder b(lib);
  b.copyNodes = copyNodes;
  b.held[&o] = true;
  try {
    o.SetActive(false);
    b.Build(o, node, params, &o, 0);
    active = b.held[&o];
    b.Finish();
  } catch (...) {
    o.DestroyImmediate();
    throw;
  }
  o.SetActive(active);
  return o;
}
}  // namespace

Object& ContentLibrary::Build(const Node& node, Object& parent, int index, const Params& params) {
  return BuildObject(*this, node, parent, index, params, true);
}

Object& ContentLibrary::Instantiate(std::string_view templateName, Object& parent, int index, const Params& params) {
  const Node* tpl = Template(templateName);
  if (!tpl) throw ContentError("unknown template " + std::string(templateName));
  Node use;
  use.type = Node::Type::Mapping;
  use.file = tpl->file;
  use.line = tpl->line;
  use.entries.emplace_back("use", Node::Scalar(std::string(templateName), tpl));
  for (auto& [k, v] : params) use.entries.emplace_back(k, v);
  // The use site holds no children: what lazy children keep lies in the template, which stays.
  return BuildObject(*this, use, parent, index, {}, false);
}

void ContentLibrary::Populate(Scene& scene, std::string_view name) {
  // A scene is built from its file once per load and seldom loaded again while the game runs, and the match's is
  // the largest: its parsed file goes once the objects stand, and the next load reads it again.
  bool held = scenes_.contains(std::string(name));
  struct Release {
    ContentLibrary& lib;
    std::string name;
    bool keep;
    ~Release() {
      if (!keep) lib.scenes_.erase(name);
    }
  } release{*this, std::string(name), held};
  const Node& doc = SceneNode(name);
  const Node* objects = doc.IsMapping() ? doc.Get("objects") : &doc;
  if (!objects || !objects->IsSequence()) throw ContentError(doc, "a scene file is a list of objects");
  Builder b(*this);
  b.copyNodes = true;
  std::vector<std::pair<Object*, bool>> tops;
  // After the scene's own objects, the templates that say they stand in it (`scene: Modals`: a feature's modal).
  std::vector<Node> added;
  for (auto& tplName : templateOrder_) {
    const Node& tpl = templates_[tplName];
    const Node* in = tpl.Get("scene");
    if (!in || in->text != name) continue;
    Node& use = added.emplace_back();
    use.type = Node::Type::Mapping;
    use.file = tpl.file;
    use.line = tpl.line;
    use.entries.emplace_back("use", Node::Scalar(tplName, &tpl));
  }
  std::vector<const Node*> entries;
  for (auto& child : objects->items) entries.push_back(&child);
  for (auto& use : added) entries.push_back(&use);
  for (const Node* child : entries) {
    Object& o = scene.Root().AddChild("Object");
    o.SetActive(false);
    b.held[&o] = true;
    try {
      b.Build(o, *child, {}, &scene.Root(), 0);
    } catch (...) {
      scene.Clear();
      throw;
    }
    tops.emplace_back(&o, b.held[&o]);
  }
  try {
    b.Finish();
  } catch (...) {
    scene.Clear();
    throw;
  }
  for (auto& [o, active] : tops) o->SetActive(active);
  scene.Activate();
}

// ---- copies ---------------------------------------------------------------------------------------------------------

namespace {

using EntityMap = std::unordered_map<const Entity*, Entity*>;

void CopyValue(const TypeInfo& t, void* dst, void* src, const EntityMap& map);

void CopyDescribed(const std::function<void(Fields&)>& describeDst, const std::function<void(Fields&)>& describeSrc,
                   const EntityMap& map) {
  // The slot lists of each depth of records are kept, so a copy of many objects allocates them once.
  thread_local std::vector<std::unique_ptr<std::pair<SlotList, SlotList>>> lists;
  thread_local size_t depth = 0;
  if (depth == lists.size()) lists.push_back(std::make_unique<std::pair<SlotList, SlotList>>());
  auto& [d, s] = *lists[depth];
  d.slots.clear();
  s.slots.clear();
  describeDst(d);
  describeSrc(s);
  ++depth;
  struct Leave {
    size_t& depth;
    ~Leave() { --depth; }
  } leave{depth};
  for (size_t i = 0; i < d.slots.size() && i < s.slots.size(); ++i)
    CopyValue(*d.slots[i].second.type, d.slots[i].second.ptr, s.slots[i].second.ptr, map);
}

void CopyValue(const TypeInfo& t, void* dst, void* src, const EntityMap& map) {
  switch (t.kind) {
    case Kind::List: {
      size_t n = t.size(src);
      t.resize(dst, n);
      for (size_t i = 0; i < n; ++i) CopyValue(*t.element, t.at(dst, i), t.at(src, i), map);
      return;
    }
    case Kind::Map:
      t.clear(dst);
      t.mapEach(src, [&](const std::string& k, void* v) { CopyValue(*t.element, t.mapSlot(dst, k), v, map); });
      return;
    case Kind::Optional:
      if (!t.has(src)) return t.clear(dst);
      CopyValue(*t.element, t.emplace(dst), t.emplace(src), map);
      return;
    case Kind::Record:
      CopyDescribed([&](Fields& f) { t.describe(dst, f); }, [&](Fields& f) { t.describe(src, f); }, map);
      return;
    case Kind::Link: {
      Entity* e = t.linked(src);
      auto it = map.find(e);
      t.link(dst, it != map.end() ? it->second : e);
      return;
    }
    default:
      if (&t == &TypeOf<Callbacks>()) {
        auto& out = *static_cast<Callbacks*>(dst);
        out.Clear();
        // A call's target and the object it hands over point into the copy where they pointed into the source.
        auto remap = [&](Handle<Entity>& h) {
          if (auto it = map.find(h.get()); it != map.end()) h = Handle<Entity>(it->second);
        };
        for (auto call : static_cast<Callbacks*>(src)->Calls()) {
          remap(call.target);
          if (auto* handed = std::get_if<Handle<Entity>>(&call.constant)) remap(*handed);
          out.Add(std::move(call));
        }
        return;
      }
      if (t.assign) t.assign(dst, src);
  }
}

/// The registered class of each class name met in one copy, found once.
using ClassesByName = std::unordered_map<const std::string*, const ClassInfo*>;

/// The objects of a copy whose children wait for their first showing, each with its copy.
using LazyCopies = std::vector<std::pair<const Object*, Object*>>;

void CloneTree(const Object& src, Object& dst, EntityMap& map, std::vector<std::pair<Component*, Component*>>& pairs,
               ClassesByName& classes, LazyCopies& lazy) {
  map[&src] = &dst;
  dst.name = src.name;
  dst.tags = src.tags;
  dst.EditTransform() = src.transform();
  for (auto& c : src.Components()) {
    const std::string& name = c->ClassName();
    auto [known, added] = classes.try_emplace(&name, nullptr);
    if (added) known->second = Registry::Get().Find(name);
    const ClassInfo* info = known->second;
    if (!info) continue;
    Component& copy = dst.Add(*info);
    copy.SetEnabled(c->Enabled());
    map[c.get()] = &copy;
    pairs.emplace_back(c.get(), &copy);
  }
  for (auto& child : src.Children()) {
    if (child->PendingDestroy()) continue;
    Object& d = dst.AddChild(child->name);
    d.SetActive(child->ActiveSelf());
    CloneTree(*child, d, map, pairs, classes, lazy);
  }
  if (ChildrenDeferred(src)) lazy.emplace_back(&src, &dst);
}

/// The copy waits for the same children, built into it: their root, the names above them and the links that wait
/// for them follow into the copy where the copy holds them; a link of a component outside the copy stays behind.
void CopyLazy(const Object& src, Object& dst, const EntityMap& map) {
  const auto* from = dynamic_cast<const LazyChildren*>(DeferredChildrenOf(src));
  if (!from) return;
  auto mapped = [&](const Entity* e) {
    auto it = map.find(e);
    return it == map.end() ? nullptr : it->second;
  };
  auto part = std::make_unique<LazyChildren>();
  part->batches = from->batches;
  part->pristine = from->pristine;
  for (ChildBatch& batch : part->batches)
    if (Entity* root = mapped(batch.root.get())) batch.root = Handle<Object>(static_cast<Object*>(root));
  for (const auto& [holder, name] : from->aliases)
    if (Entity* o = mapped(holder.get())) part->aliases.emplace_back(Handle<Object>(static_cast<Object*>(o)), name);
  for (const PendingLink& link : from->links)
    if (Entity* owner = mapped(link.owner.get())) {
      PendingLink copy = link;
      copy.owner = Handle<Component>(static_cast<Component*>(owner));
      part->links.push_back(std::move(copy));
    }
  DeferChildren(dst, std::move(part));
}

size_t CountTree(const Object& o) {
  size_t n = 1 + o.Components().size();
  for (auto& child : o.Children()) n += CountTree(*child);
  return n;
}

/// One copy of object trees: the sources mapped to their copies, and the components whose fields follow.
struct TreeCopy {
  explicit TreeCopy(size_t size) {
    map.reserve(size);
    pairs.reserve(size);
  }
  /// Copies the tree of `src` into `dst`.
  void Tree(const Object& src, Object& dst) { CloneTree(src, dst, map, pairs, classes, lazy); }
  /// Copies every component's fields with their links taken into the copy, carries the children that wait, then
  /// runs each copy's load hook; returns the copies whose children wait.
  std::vector<Object*> Finish() {
    for (auto& [src, dst] : pairs)
      CopyDescribed([&](Fields& f) { dst->Describe(f); }, [&](Fields& f) { src->Describe(f); }, map);
    std::vector<Object*> waiting;
    for (auto& [src, dst] : lazy) {
      CopyLazy(*src, *dst, map);
      waiting.push_back(dst);
    }
    for (auto& [src, dst] : pairs) Guarded(dst->ClassName() + ".OnAfterLoad", [&] { dst->OnAfterLoad(); });
    return waiting;
  }

  EntityMap map;
  std::vector<std::pair<Component*, Component*>> pairs;
  ClassesByName classes;
  LazyCopies lazy;
};

}  // namespace

Object& ContentLibrary::Clone(const Object& source, Object& parent, int index) {
  Object& o = parent.AddChild(source.name, index);
  o.SetActive(false);
  TreeCopy copy(CountTree(source));
  copy.Tree(source, o);
  copy.Finish();
  o.SetActive(source.ActiveSelf());
  return o;
}

namespace {

bool StaysWithin(const TypeInfo& t, void* value, const Object& top);

/// Whether an entity is an asset, or an object or component at or below `top`.
bool WithinOrAsset(const Entity* e, const Object& top) {
  const Object* o = dynamic_cast<const Object*>(e);
  if (auto* c = dynamic_cast<const Component*>(e)) o = &c->object();
  if (!o) return true;
  for (; o; o = o->Parent())
    if (o == &top) return true;
  return false;
}

/// Whether every link a component's fields hold stays within `top` or names an asset.
struct LinksWithin : Fields {
  const Object* top;
  bool ok = true;
  void Field(const char*, Slot s) override { ok = ok && StaysWithin(*s.type, s.ptr, *top); }
};

bool StaysWithin(const TypeInfo& t, void* value, const Object& top) {
  switch (t.kind) {
    case Kind::List:
      for (size_t i = 0, n = t.size(value); i < n; ++i)
        if (!StaysWithin(*t.element, t.at(value, i), top)) return false;
      return true;
    case Kind::Optional: {
      void* held = t.value(value);
      return !held || StaysWithin(*t.element, held, top);
    }
    case Kind::Map: {
      bool ok = true;
      t.mapEach(value, [&](const std::string&, void* v) { ok = ok && StaysWithin(*t.element, v, top); });
      return ok;
    }
    case Kind::Record: {
      LinksWithin walker;
      walker.top = &top;
      t.describe(value, walker);
      return walker.ok;
    }
    case Kind::Link: return !t.linked(value) || WithinOrAsset(t.linked(value), top);
    default:
      if (&t == &TypeOf<Callbacks>())
        for (const auto& call : static_cast<Callbacks*>(value)->Calls())
          if (call.target && !WithinOrAsset(call.target.get(), top)) return false;
      return true;
  }
}

bool TreeStaysWithin(const Object& o, const Object& top) {
  for (auto& c : o.Components()) {
    LinksWithin walker;
    walker.top = &top;
    c->Describe(walker);
    if (!walker.ok) return false;
  }
  for (auto& child : o.Children())
    if (!TreeStaysWithin(*child, top)) return false;
  return true;
}

/// Copies the children of `from` into `to`, links among them remapped, links to `from` taken to `to` and those to
/// `root` to `toRoot`; returns the copies whose children wait in turn.
std::vector<Object*> CopyChildren(const Object& from, Object& to, const Object* root, Object* toRoot) {
  TreeCopy copy(CountTree(from));
  copy.map[&from] = &to;
  copy.map[root] = toRoot;
  for (auto& child : from.Children()) {
    Object& d = to.AddChild(child->name);
    d.SetActive(child->ActiveSelf());
    copy.Tree(*child, d);
  }
  return copy.Finish();
}

}  // namespace

void LazyChildren::BuildFromContent(ContentLibrary& lib, Object& o, Object* rootOverride) const {
  Builder b(lib);
  if (!rootOverride)
    for (auto& [holder, name] : aliases)
      if (Object* a = holder.get()) b.aliases.emplace(a, name);
  for (const ChildBatch& batch : batches) {
    Object* root = rootOverride ? rootOverride : batch.root.get() ? batch.root.get() : &o;
    b.nodeOwner = batch.children;
    LoadContext ctx(lib, &o, root, batch.params.get());
    ctx.deferred = &b.deferred;
    ctx.aliases = &b.aliases;
    for (const Node& child : batch.children->items) b.BuildChild(o, child, *batch.params, root, 0, ctx);
  }
  b.Link();
  if (rootOverride) return;
  for (const PendingLink& link : links) b.Settle(o, link);
  b.BuildLazyForCheck();
}

const Object* LazyChildren::PristineChildren(ContentLibrary& lib) const {
  // The content check builds each part where it stands, so that its errors name where it is used. Children
  // written both in a template and where it is used start their paths from two roots: they build where they show.
  if (!pristine || lib.Collecting() || batches.size() != 1) return nullptr;
  if (!pristine->tried) {
    pristine->tried = true;
    auto holder = std::make_unique<Object>("Pristine");
    // Nothing lies above the holder or below the root: a part that links to its surroundings finds nothing and
    // throws, and builds where it shows instead.
    pristine->nowhere = std::make_unique<Object>("");
    try {
      BuildFromContent(lib, *holder, pristine->nowhere.get());
      if (TreeStaysWithin(*holder, *holder)) pristine->holder = std::move(holder);
    } catch (const std::exception&) {
    }
    if (holder) holder->DestroyImmediate();
  }
  return pristine->holder.get();
}

void LazyChildren::Build(Object& o) {
  ContentLibrary& lib = ContentLibrary::Current();
  const Object* from = PristineChildren(lib);
  if (!from) return BuildFromContent(lib, o);
  Builder b(lib);
  Object* root = batches[0].root.get() ? batches[0].root.get() : &o;
  b.lazyObjects = CopyChildren(*from, o, pristine->nowhere.get(), root);
  // Lazy parts inside answer "@^Name" for the objects above this one too.
  for (Object* lazy : b.lazyObjects)
    if (LazyChildren* part = Builder::LazyPartOf(*lazy))
      part->aliases.insert(part->aliases.end(), aliases.begin(), aliases.end());
  for (const PendingLink& link : links) b.Settle(o, link);
}

}  // namespace tolva
