#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/registry.h"
#include "engine/scene/transform.h"

namespace tolva {

class Scene;

/// A node of a scene: a name, a transform, components and children. Scenes own objects, objects own their
/// components and children; everyone else holds a Handle.
class Object : public Entity {
 public:
  explicit Object(std::string name = "Object");
  ~Object() override;

  std::string name;
  std::vector<std::string> tags;

  /// For writing: marks layout dirty, or only the drawing for an object placed in a map (see `placesInMap`).
  /// Layout looks again only at what the edit can move: a change of scale or rotation alone moves nothing.
  Transform& EditTransform() {
    MarkMoved();
    return transform_;
  }
  const Transform& transform() const { return transform_; }
  /// The rectangle the last layout gave this object, in canvas units from the canvas's lower-left corner.
  const Rect& WorldRect() const {
    CatchUp();
    return worldRect_;
  }
  void SetWorldRect(const Rect& r) {
    CatchUp();
    worldRect_ = r;
    x_ = r.x;
    y_ = r.y;
  }
  /// The extent of the object and its descendants as layout last recorded it, moved along with `Translate`.
  const Rect& LaidOutBounds() const {
    CatchUp();
    return bounds_;
  }
  void SetLaidOutBounds(const Rect& b) {
    CatchUp();
    bounds_ = b;
    boundsX_ = b.x;
    boundsY_ = b.y;
  }
  /// Moves the rectangles of the object and of all its descendants by `delta`: the object's now, each
  /// descendant's when it is next read, so that moving a long list costs what is read of it (a scrolled list, the
  /// rows in view).
  void Translate(Vec2 delta);
  /// Follows the translations of `lead` besides its parent's, from where `lead` stands now: its rectangles move by
  /// each of `lead`'s when next read, as a descendant's do (a cut-out kept over a row that scrolls, on another
  /// canvas). Null: its parent's alone. Given its lead again, it follows it on from there, `MovedWithLead` counted
  /// anew. A lead that is the object, or that follows it by its own ancestors or leads, is refused.
  void FollowTranslationsOf(Object* lead);
  /// The object whose translations it follows besides its parent's; null: none, or gone.
  Object* TranslationLead() const;
  /// How far it has moved with its lead since it began following it, or was given it again.
  Vec2 MovedWithLead() const;

  // --- hierarchy
  Object* Parent() const { return parent_; }
  Scene* GetScene() const { return scene_; }
  size_t ChildCount() const { return children_.size(); }
  /// The child at `index`; throws when out of range.
  Object& Child(size_t index) const;
  const std::vector<std::unique_ptr<Object>>& Children() const { return children_; }
  int SiblingIndex() const;
  /// Moves among its siblings; an index past the end moves it last.
  void SetSiblingIndex(int index);
  /// Moves under another parent, at `index` (-1: last). Keeps local values.
  void SetParent(Object* parent, int index = -1);
  /// Creates an empty child.
  Object& AddChild(std::string childName, int index = -1);
  Object& Root();
  /// Finds a descendant by a path of names, "Row3/Challenge"; null when there is none.
  Object* Find(std::string_view path) const;
  /// Names from the scene root down, separated by "/".
  std::string Path() const;
  bool HasTag(std::string_view tag) const;

  // --- activity
  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  /// Runs enable or disable callbacks of this object and its descendants at once.
  void SetActive(bool active);
  void Show() { SetActive(true); }
  void Hide() { SetActive(false); }
  /// The operations content may call on an object itself (`@Panel.Show`), after those of its components.
  void DescribeOperations(Fields& f) {
    f.Op("SetActive", &Object::SetActive).Op("Show", &Object::Show).Op("Hide", &Object::Hide);
  }

  // --- components
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
  Component& Add(const ClassInfo& info);
  template <class T>
  T& Add() {
    const ClassInfo* info = Registry::Get().Find(typeid(T));
    if (info) return static_cast<T&>(Add(*info));
    return static_cast<T&>(Attach(std::make_unique<T>(), nullptr));
  }
  /// First component of this object that is (or implements) T, enabled or not.
  template <class T>
  T* Get() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
    return nullptr;
  }
  /// Self first, then each ancestor.
  template <class T>
  T* GetInParent() const {
    for (const Object* o = this; o; o = o->parent_)
      if (auto* t = o->Get<T>()) return t;
    return nullptr;
  }
  /// Self and descendants in tree order; inactive objects only when asked.
  template <class T>
  T* GetInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = Get<T>()) return t;
    for (auto& c : children_)
      if (auto* t = c->GetInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetAllInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
    for (auto& c : children_) c->GetAllInChildren(out, includeInactive);
  }

  // --- destruction
  /// Destroys at the end of the frame: disable callbacks, then destroy hooks, then the memory.
  void Destroy();
  /// Destroys now. Safe from the object's own callbacks; the memory waits for the end of the frame.
  void DestroyImmediate();
  bool PendingDestroy() const { return pendingDestroy_; }

  /// Tells layout and drawing that this object changed. Layout arranges again what the change can reach: the
  /// object's subtree, and its parent's when the parent lays its children out, up to the first ancestor whose
  /// rectangle does not follow its content.
  void MarkLayoutDirty();
  void MarkDrawDirty();
  /// Counts the changes marked on any object (`MarkLayoutDirty`, `MarkDrawDirty`, transform edits), and those
  /// `NoteChange` reports: a draw list whose count is unchanged since it was built holds what is to be drawn, moved
  /// where a scroll view moved its content.
  static uint64_t Changes() { return changes_; }
  static void NoteChange() { ++changes_; }
  /// Tells that this object moved, appeared or vanished: a redraw in a map, where nothing is laid out, else a
  /// relayout.
  void MarkChanged();

  /// Set by a map view on its object: the descendants are placed by their transforms when the map draws, so a
  /// moving descendant needs no relayout of the screen.
  bool placesInMap = false;
  /// Whether an ancestor places this object in a map.
  bool InMap() const;

  /// What the UI's layout remembers about this object between passes; it dies with the object.
  std::shared_ptr<void> layoutScratch;
  /// What waits for the next layout since the object was queued in `Runtime::layoutChanged`: `kLayoutMoved` (only
  /// its transform was edited), `kLayoutChanged` (anything else); 0 when not queued.
  static constexpr uint8_t kLayoutMoved = 1, kLayoutChanged = 2;
  uint8_t layoutQueued = 0;

 private:
  friend class Scene;
  friend class Component;
  Component& Attach(std::unique_ptr<Component> c, const ClassInfo* info);
  void MarkMoved();
  void QueueLayout(uint8_t what);
  void UpdateActivity(bool parentActive);
  void SetSceneRecursive(Scene* scene);
  void RunDestroyHooks();
  std::unique_ptr<Object> Detach();
  /// Brings the rectangles up to every translation of the ancestors since they were last read.
  void CatchUp() const {
    if (caughtUp_ != translations_) CatchUpSlowly();
  }
  void CatchUpSlowly() const;
  void Move(double dx, double dy) const;
  /// Starts following the translations of the new parent from its present one.
  void FollowParent();
  /// Adds to (dx, dy) what its lead moved since it was last read.
  void CatchUpWithLead(double& dx, double& dy) const;
  /// Whether following `o`'s translations would follow its own.
  bool FollowedBy(const Object& o) const;

  /// Counts translations: an object that has seen the latest one is up to date without looking up.
  static inline uint64_t translations_ = 1;
  static inline uint64_t changes_ = 0;

  Transform transform_;
  // The corners are kept in double precision and rounded once as read, so that a rectangle comes out the same
  // however often it was moved and read on the way.
  mutable Rect worldRect_, bounds_;
  mutable double x_ = 0, y_ = 0, boundsX_ = 0, boundsY_ = 0;
  mutable double movedX_ = 0, movedY_ = 0;        // every translation the subtree has had: what children follow
  mutable double followedX_ = 0, followedY_ = 0;  // the parent's when this object last caught up
  mutable uint64_t caughtUp_ = 0;
  /// The object whose translations it follows besides its parent's, and how far it followed it.
  struct Lead;
  std::unique_ptr<Lead> lead_;
  uint32_t followers_ = 0;  // objects following its translations: its own count even where it has no children
  Object* parent_ = nullptr;
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<Object>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool pendingDestroy_ = false;
  bool destroyed_ = false;
};

}  // namespace tolva
