/*
 * Keeps assets under unique names and takes them from creation through enabling to unloading. The
 * name map owns them; two lists of plain pointers remember the orders of creation and enabling,
 * which Clear walks backwards.
 */
#include "engine/scene/asset.h"

#include "engine/core/log.h"

namespace tolva {

const std::string& Asset::ClassName() const {
  static const std::string unnamed = "Asset";
  return class_ ? class_->name : unnamed;
}

AssetStore::~AssetStore() { Clear(); }

Asset& AssetStore::Create(const ClassInfo& info, std::string name) {
  if (byName_.count(name)) throw std::runtime_error("an asset named " + name + " exists already");
  std::unique_ptr<Entity> made = info.make();
  // `made` keeps ownership until the cast succeeds, so an object of another class is freed by the
  // throw.
  auto* asset = dynamic_cast<Asset*>(made.get());
  if (!asset) throw std::runtime_error(info.name + " is not an asset class");
  made.release();
  asset->name_ = name;
  asset->class_ = &info;
  order_.push_back(asset);
  byName_[std::move(name)].reset(asset);
  return *asset;
}

Asset* AssetStore::Find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second.get();
}

Asset* AssetStore::FindUnique(bool (*fits)(const Entity*)) const {
  Asset* found = nullptr;
  for (Asset* a : order_) {
    if (!fits(a)) continue;
    if (found) return nullptr;
    found = a;
  }
  return found;
}

void AssetStore::EnableAll() {
  // Walked by index, since OnEnable may create assets and grow the list; those are enabled in the
  // same pass.
  for (size_t i = 0; i < order_.size(); ++i) {
    Asset* a = order_[i];
    if (std::find(enabled_.begin(), enabled_.end(), a) != enabled_.end()) continue;
    // Recorded before the hook, so a nested EnableAll skips it.
    enabled_.push_back(a);
    Guarded(a->ClassName() + ".OnEnable of " + a->Name(), [&] { a->OnEnable(); });
  }
}

void AssetStore::Clear() {
  for (auto it = enabled_.rbegin(); it != enabled_.rend(); ++it)
    Guarded((*it)->ClassName() + ".OnDisable", [&] { (*it)->OnDisable(); });
  for (auto it = order_.rbegin(); it != order_.rend(); ++it)
    Guarded((*it)->ClassName() + ".OnUnload", [&] { (*it)->OnUnload(); });
  enabled_.clear();
  order_.clear();
  // The owning map goes last: the hooks above need every asset alive.
  byName_.clear();
}

}  // namespace tolva
