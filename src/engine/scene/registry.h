#pragma once
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/describe.h"

namespace tolva {

class Component;
class Asset;

/// A class that scenes and asset files can name.
struct ClassInfo {
  std::string name;
  std::vector<std::string> aliases;
  bool isAsset = false;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Entity>()> make;
  /// Another class's instance may stand in when this one is asked for by interface.
  bool (*isA)(const Entity*) = nullptr;
};

class Registry {
 public:
  static Registry& Get();

  template <class T>
  static bool AddComponent(const char* name, std::vector<std::string> aliases = {}) {
    return Get().Add(Make<T>(name, std::move(aliases), false));
  }
  template <class T>
  static bool AddAsset(const char* name, std::vector<std::string> aliases = {}) {
    return Get().Add(Make<T>(name, std::move(aliases), true));
  }

  /// By class name or alias; null when unknown.
  const ClassInfo* Find(std::string_view name) const;
  const ClassInfo* Find(std::type_index type) const;
  const std::vector<std::unique_ptr<ClassInfo>>& All() const { return classes_; }

 private:
  template <class T>
  static ClassInfo Make(const char* name, std::vector<std::string> aliases, bool isAsset) {
    ClassInfo c;
    c.name = name;
    c.aliases = std::move(aliases);
    c.isAsset = isAsset;
    c.type = typeid(T);
    c.make = [] { return std::unique_ptr<Entity>(new T()); };
    c.isA = [](const Entity* e) { return dynamic_cast<const T*>(e) != nullptr; };
    return c;
  }
  bool Add(ClassInfo info);
  std::vector<std::unique_ptr<ClassInfo>> classes_;
  std::unordered_map<std::string, ClassInfo*> byName_;
  std::unordered_map<std::type_index, ClassInfo*> byType_;
};

}  // namespace tolva

/// Makes a component class nameable in scenes; optional lower-case aliases follow: TOLVA_COMPONENT(Row, "row").
#define TOLVA_COMPONENT(T, ...) \
  [[maybe_unused]] static const bool tolva_registered_##T = ::tolva::Registry::AddComponent<T>(#T, {__VA_ARGS__})
/// Makes an asset class nameable in asset files.
#define TOLVA_ASSET(T, ...) \
  [[maybe_unused]] static const bool tolva_registered_##T = ::tolva::Registry::AddAsset<T>(#T, {__VA_ARGS__})
