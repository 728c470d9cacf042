/*
 * Keeps one process-wide table of classes, found by name, alias or type: `classes_` owns the
 * records and both maps hold plain pointers to them, which stay valid as the vector grows.
 */
#include "engine/scene/registry.h"

#include "engine/core/log.h"

namespace tolva {

Registry& Registry::Get() {
  static Registry r;
  return r;
}

bool Registry::Add(ClassInfo info) {
  // Find also searches aliases, so a name already taken as another class's alias is refused too.
  if (Find(info.name)) {
    log::Error("class registered twice: " + info.name);
    return false;
  }
  classes_.push_back(std::make_unique<ClassInfo>(std::move(info)));
  ClassInfo* c = classes_.back().get();
  byName_[c->name] = c;
  for (auto& a : c->aliases) {
    if (byName_.count(a)) log::Error("alias registered twice: " + a);
    byName_[a] = c;
  }
  byType_[c->type] = c;
  return true;
}

const ClassInfo* Registry::Find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

const ClassInfo* Registry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

}  // namespace tolva
