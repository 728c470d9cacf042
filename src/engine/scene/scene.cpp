/*
 * Ties a scene's life to its root object, which starts inactive until Activate and loses its
 * children last to first.
 */
#include "engine/scene/scene.h"

namespace tolva {

Scene::Scene(std::string name) : name_(std::move(name)), root_(std::make_unique<Object>(name_)) {
  root_->scene_ = this;
  root_->activeInHierarchy_ = false;
}

Scene::~Scene() { Clear(); }

void Scene::Activate() { root_->UpdateActivity(true); }

void Scene::Clear() {
  while (root_->ChildCount() > 0) root_->Child(root_->ChildCount() - 1).DestroyImmediate();
}

}  // namespace tolva
