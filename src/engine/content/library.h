#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/content/node.h"
#include "engine/core/describe.h"

namespace tolva {

class Object;
class Scene;
class Localization;
class Component;
struct ClassInfo;

/// Named values of content-file parameters, `=room` and "{=room}".
using Params = std::map<std::string, Node, std::less<>>;

/// Content on disk: the theme, templates, scenes and asset files. Each file is parsed once.
class ContentLibrary {
 public:
  explicit ContentLibrary(std::string root);
  static ContentLibrary& Current();
  static bool HasCurrent();
  ~ContentLibrary();

  const std::string& Root() const { return root_; }
  std::string PathOf(std::string_view relative) const { return root_ + "/" + std::string(relative); }

  /// Loads the theme, the sprite catalogue, the localisation tables, every template file and every asset file;
  /// creates and enables the assets.
  void LoadAll();
  /// The terms of content/loca/ (every .csv and .tsv below it).
  Localization& Loca() { return *loca_; }
  /// In collect mode every content error is recorded instead of thrown (the content check).
  void SetCollectErrors(bool collect) { collect_ = collect; }
  const std::vector<std::string>& Errors() const { return errors_; }
  void AddError(const std::string& e) { errors_.push_back(e); }
  void ClearErrors() { errors_.clear(); }
  bool Collecting() const { return collect_; }

  // Theme
  std::optional<Color> ThemeColor(std::string_view name) const;
  const Node* ThemeEntry(std::string_view section, std::string_view name) const;
  const Node& Theme() const { return theme_; }

  // Templates and scenes
  const Node* Template(std::string_view name) const;
  std::vector<std::string> TemplateNames() const;
  std::vector<std::string> SceneNames() const;
  const Node& SceneNode(std::string_view name);

  /// Builds a template under `parent` at `index` (-1: last) and activates it.
  Object& Instantiate(std::string_view templateName, Object& parent, int index = -1, const Params& params = {});
  /// Builds an object from a node as if it stood in a scene file.
  Object& Build(const Node& node, Object& parent, int index = -1, const Params& params = {});
  /// Loads a scene's objects into `scene` and activates it.
  void Populate(Scene& scene, std::string_view name);
  /// A deep copy of `source` under `parent`: saved fields only, links inside the copy remapped.
  static Object& Clone(const Object& source, Object& parent, int index = -1);

  /// For each link type, the one asset of that kind, or null when there are none or several.
  std::unordered_map<const TypeInfo*, Entity*>& UniqueAssetCache() { return uniqueAssets_; }

 private:
  void LoadTheme();
  void LoadTemplates();
  void LoadAssets();

  void LoadArtAndTerms();

  std::string root_;
  std::unique_ptr<Localization> loca_;
  Node theme_;
  std::unordered_map<std::string, Node> templates_;
  std::vector<std::string> templateOrder_;
  std::unordered_map<std::string, Node> scenes_;
  std::unordered_map<const TypeInfo*, Entity*> uniqueAssets_;
  bool collect_ = false;
  std::vector<std::string> errors_;
  ContentLibrary* previous_ = nullptr;
};

/// What a value being read from content can reach: parameters, the object it belongs to, the root that
/// "@paths" start from, and the library. Link resolution waits until the whole tree exists.
class LoadContext {
 public:
  LoadContext(ContentLibrary& lib, Object* object, Object* root, const Params* params)
      : lib_(lib), object_(object), root_(root), params_(params) {}

  ContentLibrary& lib() { return lib_; }
  Object* object() const { return object_; }
  Object* root() const { return root_; }
  const Params* params() const { return params_; }

  /// Parameter substitution: "=name" becomes the parameter's node; "{=name}" inside text is replaced.
  Node Resolve(const Node& node) const;
  /// Reads a node into a slot by the slot's type.
  void Read(Slot slot, const Node& node);
  /// Reads a mapping of field names into a described thing (record, component, asset).
  void ReadFields(const std::function<void(Fields&)>& describe, const Node& node, const std::string& what);
  /// Finds an entity from "$Asset" or "@Path"; the path waits until the tree is built.
  void ResolveLink(const Node& node, std::function<void(Entity*)> done);
  /// Reports an error: thrown, or recorded in collect mode.
  void Error(const Node& at, const std::string& message);
  /// Runs after the tree exists (links to objects built later in the file).
  void Defer(std::function<void()> fn);

  std::vector<std::function<void()>>* deferred = nullptr;
  /// Names an object answered to while it was built (its templates' names, then a use site's `name:`), so that
  /// "@^Template" finds a template's root even where its use renamed it.
  const std::unordered_multimap<const Object*, std::string>* aliases = nullptr;

 private:
  ContentLibrary& lib_;
  Object* object_;
  Object* root_;
  const Params* params_;
};

}  // namespace tolva
