#pragma once
#include <string>
#include <string_view>

#include "engine/core/describe.h"

namespace tolva {

class Object;
class Scene;

/// Behaviour attached to an object. Lifecycle, in order: fields loaded, OnAfterLoad, OnCreate (first time
/// active), OnEnable, Start (before its first update), Update / LateUpdate each frame while enabled,
/// OnDisable, OnDestroy (deferred to the end of the frame; runs even if the component was never enabled).
class Component : public Entity {
 public:
  virtual ~Component() = default;

  /// Saved fields and scene-callable operations.
  virtual void Describe(Fields& f) {}
  virtual void OnAfterLoad() {}
  /// The content loader has just set the field `name` from content (before `OnAfterLoad`).
  virtual void OnFieldLoaded(std::string_view name) {}
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update(float dt) {}
  virtual void LateUpdate(float dt) {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  Object& object() const { return *object_; }
  Scene& scene() const;
  /// The registered class name, as scenes write it.
  const std::string& ClassName() const;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  /// Enabled, and its object active in the hierarchy.
  bool ActiveAndEnabled() const { return live_; }

  /// Asks for Update and LateUpdate calls while enabled. Off by default so idle screens cost nothing.
  void WantUpdates(bool want);

 private:
  friend class Object;
  friend class Scene;
  friend class Runtime;
  void Activate(bool on);

  Object* object_ = nullptr;
  const struct ClassInfo* class_ = nullptr;
  bool enabled_ = true;
  bool live_ = false;
  bool created_ = false;
  bool started_ = false;
  bool wantsUpdates_ = false;
  bool destroyed_ = false;
};

}  // namespace tolva
