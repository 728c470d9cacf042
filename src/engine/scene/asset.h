#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/describe.h"
#include "engine/scene/registry.h"

namespace tolva {

/// A shared singleton that lives for the run: a variable, an event, a system, a configuration.
/// Lifecycle: fields loaded, OnAfterLoad, OnEnable (once every asset is loaded), OnDisable and OnUnload at the end.
class Asset : public Entity {
 public:
  virtual ~Asset() = default;
  virtual void Describe(Fields& f) {}
  virtual void OnAfterLoad() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnUnload() {}

  const std::string& Name() const { return name_; }
  const std::string& ClassName() const;

 private:
  friend class AssetStore;
  std::string name_;
  const ClassInfo* class_ = nullptr;
};

/// Owns every asset, by unique name.
class AssetStore {
 public:
  ~AssetStore();
  /// Creates an asset of a registered class; throws if the name is taken.
  Asset& Create(const ClassInfo& info, std::string name);
  template <class T>
  T& Create(std::string name) {
    const ClassInfo* info = Registry::Get().Find(typeid(T));
    if (!info) throw std::logic_error("asset class not registered");
    return static_cast<T&>(Create(*info, std::move(name)));
  }
  Asset* Find(std::string_view name) const;
  template <class T>
  T* Find(std::string_view name) const {
    return dynamic_cast<T*>(Find(name));
  }
  /// The one asset that `fits` accepts; null when there are none or several.
  Asset* FindUnique(bool (*fits)(const Entity*)) const;
  /// Runs OnEnable on every asset not yet enabled, in creation order.
  void EnableAll();
  void Clear();
  const std::vector<Asset*>& All() const { return order_; }

 private:
  std::unordered_map<std::string, std::unique_ptr<Asset>> byName_;
  std::vector<Asset*> order_;
  std::vector<Asset*> enabled_;
};

}  // namespace tolva
