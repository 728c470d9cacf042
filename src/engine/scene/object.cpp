#include "engine/scene/object.h"

#include <algorithm>

#include <unordered_map>

#include "engine/core/log.h"
#include "engine/scene/deferred_children.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"
#include "engine/scene/translations.h"

namespace tolva {

namespace {
constexpr size_t kMaxQueuedLayouts = 4096;

/// The objects whose lazy children wait, beside the objects so that an object costs nothing more without them.
/// Never destroyed: objects may outlive the program's statics.
std::unordered_map<const Object*, std::unique_ptr<DeferredChildren>>& Waiting() {
  static auto* waiting = new std::unordered_map<const Object*, std::unique_ptr<DeferredChildren>>();
  return *waiting;
}

/// Takes the object's waiting children out of the table; they go when the caller drops them, which may destroy
/// further objects.
std::unique_ptr<DeferredChildren> TakeWaiting(const Object* o) {
  auto& waiting = Waiting();
  if (waiting.empty()) return nullptr;
  auto it = waiting.find(o);
  if (it == waiting.end()) return nullptr;
  std::unique_ptr<DeferredChildren> children = std::move(it->second);
  waiting.erase(it);
  return children;
}
}  // namespace

void DeferChildren(Object& o, std::unique_ptr<DeferredChildren> children) {
  std::unique_ptr<DeferredChildren> before = TakeWaiting(&o);
  if (!children) return;
  Waiting()[&o] = std::move(children);
  if (o.ActiveInHierarchy()) BuildDeferredChildren(o);
}

DeferredChildren* DeferredChildrenOf(const Object& o) {
  auto& waiting = Waiting();
  if (waiting.empty()) return nullptr;
  auto it = waiting.find(&o);
  return it == waiting.end() ? nullptr : it->second.get();
}

void BuildDeferredChildren(Object& o) {
  // Taken first: the build may switch the object on again, and a failed build is not tried on every showing.
  std::unique_ptr<DeferredChildren> children = TakeWaiting(&o);
  if (!children) return;
  try {
    children->Build(o);
  } catch (...) {
    log::Exception(std::current_exception(), "building the lazy children of " + o.Path());
  }
  o.MarkLayoutDirty();
}

struct Object::Lead {
  Handle<Object> object;
  double followedX = 0, followedY = 0;  // the lead's translations when this object last caught up
  double movedX = 0, movedY = 0;        // what it moved with them
};

Object::Object(std::string n) : name(std::move(n)) {}

Object::~Object() {
  if (Object* lead = TranslationLead()) --lead->followers_;
  std::unique_ptr<DeferredChildren> waiting = TakeWaiting(this);
  // Children and components go with their owner; their hooks have run by now.
  children_.clear();
  components_.clear();
}

namespace {
uint64_t followedTranslations = 0, ancestorsBroughtAlong = 0;
}  // namespace

uint64_t FollowedTranslations() { return followedTranslations; }
uint64_t AncestorsBroughtAlong() { return ancestorsBroughtAlong; }

void Object::CatchUpSlowly() const {
  // Counted up to date first: a lead that came to follow the object by a later move of either reads it as it stands,
  // not round again.
  caughtUp_ = translations_;
  double dx = 0, dy = 0;
  if (parent_) {
    parent_->CatchUp();
    dx = parent_->movedX_ - followedX_, dy = parent_->movedY_ - followedY_;
    followedX_ = parent_->movedX_;
    followedY_ = parent_->movedY_;
  }
  if (lead_) [[unlikely]]
    CatchUpWithLead(dx, dy);
  if (dx != 0 || dy != 0) Move(dx, dy);
}

void Object::CatchUpWithLead(double& dx, double& dy) const {
  const Object* lead = lead_->object.get();
  if (!lead) return;  // gone: its parent's moves alone from here
  lead->CatchUp();
  const double x = lead->movedX_ - lead_->followedX, y = lead->movedY_ - lead_->followedY;
  lead_->followedX = lead->movedX_;
  lead_->followedY = lead->movedY_;
  lead_->movedX += x;
  lead_->movedY += y;
  dx += x;
  dy += y;
}

bool Object::FollowedBy(const Object& o) const {
  // What this object's place follows: its ancestors and their leads, and theirs.
  for (const Object* at = this; at; at = at->parent_) {
    if (at == &o) return true;
    if (const Object* lead = at->TranslationLead(); lead && lead->FollowedBy(o)) return true;
  }
  return false;
}

void Object::FollowTranslationsOf(Object* lead) {
  CatchUp();
  if (lead && lead == TranslationLead()) {  // followed on from here
    lead_->movedX = lead_->movedY = 0;
    return;
  }
  if (Object* before = TranslationLead()) --before->followers_;
  lead_.reset();
  if (!lead || lead->FollowedBy(*this)) return;  // refused: its parent's alone
  lead->CatchUp();
  lead_ = std::make_unique<Lead>(Lead{lead, lead->movedX_, lead->movedY_, 0, 0});
  ++lead->followers_;
}

Object* Object::TranslationLead() const { return lead_ ? lead_->object.get() : nullptr; }

Vec2 Object::MovedWithLead() const {
  if (!lead_) return {};
  CatchUp();
  return {static_cast<float>(lead_->movedX), static_cast<float>(lead_->movedY)};
}

void Object::Move(double dx, double dy) const {
  x_ += dx;
  y_ += dy;
  boundsX_ += dx;
  boundsY_ += dy;
  worldRect_.x = static_cast<float>(x_);
  worldRect_.y = static_cast<float>(y_);
  bounds_.x = static_cast<float>(boundsX_);
  bounds_.y = static_cast<float>(boundsY_);
  movedX_ += dx;
  movedY_ += dy;
}

void Object::Translate(Vec2 d) {
  if (d.x == 0 && d.y == 0) return;
  CatchUp();
  Move(d.x, d.y);
  // Only the object's descendants follow its moves: one with none (a cut-out following its target) is moved now
  // and leaves every other object up to date, where a count would send each one read next up to the root to learn
  // that nothing above it moved. One that others follow (`FollowTranslationsOf`) counts as one with children.
  if (children_.empty() && !followers_) return;
  ++followedTranslations;
  const uint64_t before = translations_++;
  caughtUp_ = translations_;
  // Nothing above the object moves with it: its parent, if it had seen every translation before, sees this one, so
  // that reading it (a scroll view's own rectangle, several times a step) does not look up to the root. Objects
  // further up are seldom read between two steps: one read catches up the way to the root once, moving nothing.
  if (parent_ && parent_->caughtUp_ == before) {
    parent_->caughtUp_ = translations_;
    ++ancestorsBroughtAlong;
  }
}

void Object::FollowParent() {
  if (lead_) {
    double dx = 0, dy = 0;
    CatchUpWithLead(dx, dy);
    if (dx != 0 || dy != 0) Move(dx, dy);
  }
  parent_->CatchUp();
  followedX_ = parent_->movedX_;
  followedY_ = parent_->movedY_;
  caughtUp_ = translations_;
}

Object& Object::Child(size_t index) const {
  if (index >= children_.size())
    throw NullAccess("child index " + std::to_string(index) + " out of range in " + Path());
  return *children_[index];
}

int Object::SiblingIndex() const {
  if (!parent_) return 0;
  auto& s = parent_->children_;
  for (size_t i = 0; i < s.size(); ++i)
    if (s[i].get() == this) return static_cast<int>(i);
  return 0;
}

void Object::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& s = parent_->children_;
  int from = SiblingIndex();
  int to = std::clamp(index, 0, static_cast<int>(s.size()) - 1);
  if (from == to) return;
  auto self = std::move(s[from]);
  s.erase(s.begin() + from);
  s.insert(s.begin() + to, std::move(self));
  MarkLayoutDirty();
}

std::unique_ptr<Object> Object::Detach() {
  if (!parent_) return nullptr;
  auto& s = parent_->children_;
  auto it = std::find_if(s.begin(), s.end(), [&](auto& c) { return c.get() == this; });
  std::unique_ptr<Object> self = std::move(*it);
  s.erase(it);
  parent_->MarkLayoutDirty();
  parent_ = nullptr;
  return self;
}

void Object::SetParent(Object* parent, int index) {
  if (parent == parent_ || !parent) {
    if (parent == parent_ && index >= 0) SetSiblingIndex(index);
    return;
  }
  for (Object* p = parent; p; p = p->parent_)
    if (p == this) throw std::logic_error("an object cannot become its own descendant");
  CatchUp();  // its rectangles as they stand, not as the new parent moves
  std::unique_ptr<Object> self = Detach();
  if (!self) throw std::logic_error("only objects in a scene can move");
  auto& s = parent->children_;
  size_t at = index < 0 ? s.size() : std::min<size_t>(index, s.size());
  s.insert(s.begin() + at, std::move(self));
  parent_ = parent;
  FollowParent();
  SetSceneRecursive(parent->scene_);
  UpdateActivity(parent->activeInHierarchy_);
  MarkLayoutDirty();
}

Object& Object::AddChild(std::string childName, int index) {
  auto child = std::make_unique<Object>(std::move(childName));
  Object& ref = *child;
  child->parent_ = this;
  child->scene_ = scene_;
  child->FollowParent();
  size_t at = index < 0 ? children_.size() : std::min<size_t>(index, children_.size());
  children_.insert(children_.begin() + at, std::move(child));
  ref.UpdateActivity(activeInHierarchy_);
  MarkLayoutDirty();
  return ref;
}

Object& Object::Root() {
  Object* o = this;
  while (o->parent_) o = o->parent_;
  return *o;
}

Object* Object::Find(std::string_view path) const {
  const Object* o = this;
  while (!path.empty() && o) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Object* next = nullptr;
    for (auto& c : o->children_)
      if (c->name == part && !c->destroyed_) {
        next = c.get();
        break;
      }
    o = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<Object*>(o);
}

std::string Object::Path() const {
  if (!parent_) return name;
  std::string up = parent_->parent_ ? parent_->Path() + "/" : "";
  return up + name;
}

bool Object::HasTag(std::string_view tag) const { return std::find(tags.begin(), tags.end(), tag) != tags.end(); }

void Object::SetActive(bool active) {
  if (activeSelf_ == active || destroyed_) return;
  // Switched on, the object has its lazy children even under a hidden parent, so code may fill them at once.
  if (active) BuildDeferredChildren(*this);
  activeSelf_ = active;
  UpdateActivity(parent_ ? parent_->activeInHierarchy_ : activeInHierarchy_ || active);
  MarkChanged();
}

void Object::UpdateActivity(bool parentActive) {
  bool now = parentActive && activeSelf_ && !destroyed_;
  if (now == activeInHierarchy_) return;
  // Lazy children are built before the object counts as shown, so they show with it in the usual order.
  if (now) BuildDeferredChildren(*this);
  activeInHierarchy_ = now;
  Handle<Object> self(this);
  // Index walks: a callback may add, remove or destroy components and children.
  for (size_t i = 0; i < components_.size() && self; ++i) {
    Component* c = components_[i].get();
    if (c->enabled_ && !c->destroyed_) c->Activate(now && activeInHierarchy_);
  }
  for (size_t i = 0; i < children_.size() && self; ++i) children_[i]->UpdateActivity(activeInHierarchy_);
}

void Object::SetSceneRecursive(Scene* scene) {
  scene_ = scene;
  for (auto& c : children_) c->SetSceneRecursive(scene);
}

Component& Object::Add(const ClassInfo& info) {
  std::unique_ptr<Entity> made = info.make();
  auto* c = dynamic_cast<Component*>(made.get());
  if (!c) throw std::logic_error(info.name + " is not a component");
  made.release();
  return Attach(std::unique_ptr<Component>(c), &info);
}

Component& Object::Attach(std::unique_ptr<Component> c, const ClassInfo* info) {
  Component& ref = *c;
  ref.object_ = this;
  ref.class_ = info;
  components_.push_back(std::move(c));
  if (activeInHierarchy_ && ref.enabled_) ref.Activate(true);
  return ref;
}

void Object::Destroy() {
  if (pendingDestroy_ || destroyed_) return;
  pendingDestroy_ = true;
  Runtime::Current().QueueDestroy(this);
}

void Object::RunDestroyHooks() {
  // Disable callbacks come first, for the whole subtree, then destroy hooks; handles die after both.
  if (activeInHierarchy_) {
    bool wasSelf = activeSelf_;
    UpdateActivity(false);
    activeSelf_ = wasSelf;
  }
  destroyed_ = true;
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->RunDestroyHooks();
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->destroyed_) continue;
    c->destroyed_ = true;
    try {
      c->OnDestroy();
    } catch (...) {
      log::Exception(std::current_exception(), c->ClassName() + ".OnDestroy on " + Path());
    }
  }
  for (auto& c : components_) c->MarkDead();
  MarkDead();
}

void Object::DestroyImmediate() {
  if (destroyed_) return;
  Handle<Object> self(this);
  RunDestroyHooks();
  if (parent_) {
    std::unique_ptr<Object> mine = Detach();
    if (mine) Runtime::Current().Bury(std::move(mine));
  }
}

void Object::QueueLayout(uint8_t what) {
  ++changes_;
  if (!Runtime::HasCurrent()) return;
  auto& rt = Runtime::Current();
  rt.drawDirty = true;
  if (rt.layoutDirty || destroyed_) return;  // everything is laid out anyway; a parent hears of a child's going
  if (!layoutQueued) {
    if (rt.layoutChanged.size() >= kMaxQueuedLayouts) {
      // Without a layout to take them (no UI), changes would pile up: one whole layout stands for them all.
      for (auto& h : rt.layoutChanged)
        if (Object* o = h.get()) o->layoutQueued = 0;
      rt.layoutChanged.clear();
      rt.layoutDirty = true;
      return;
    }
    rt.layoutChanged.emplace_back(this);
  }
  layoutQueued |= what;
}

void Object::MarkLayoutDirty() { QueueLayout(kLayoutChanged); }

void Object::MarkMoved() {
  if (InMap())
    MarkDrawDirty();
  else
    QueueLayout(kLayoutMoved);
}

bool Object::InMap() const {
  for (const Object* p = parent_; p; p = p->parent_)
    if (p->placesInMap) return true;
  return false;
}

void Object::MarkChanged() {
  if (InMap())
    MarkDrawDirty();
  else
    MarkLayoutDirty();
}

void Object::MarkDrawDirty() {
  ++changes_;
  if (Runtime::HasCurrent()) Runtime::Current().drawDirty = true;
}

}  // namespace tolva
