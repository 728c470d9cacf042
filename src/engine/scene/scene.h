#pragma once
#include <memory>
#include <string>

#include "engine/scene/object.h"

namespace tolva {

/// A loaded scene: a name and a root object whose children are the scene's top-level objects.
class Scene : public Entity {
 public:
  explicit Scene(std::string name);
  ~Scene() override;

  const std::string& Name() const { return name_; }
  Object& Root() { return *root_; }
  /// Creates a top-level object.
  Object& Create(std::string objectName) { return root_->AddChild(std::move(objectName)); }
  /// Starts the scene's life: its active objects are created and enabled.
  void Activate();
  /// Disables and destroys every object now.
  void Clear();

 private:
  std::string name_;
  std::unique_ptr<Object> root_;
};

}  // namespace tolva
