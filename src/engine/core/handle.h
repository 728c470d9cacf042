#pragma once
#include <memory>
#include <stdexcept>
#include <string>

namespace tolva {

/// Thrown when code follows a null Ref, a dead Handle or an index out of range.
class NullAccess : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

/// Shared between an entity and every handle to it; cleared when the entity is destroyed.
struct LifeToken {
  bool alive = true;
};

/// Base of everything a Handle can point at: objects, components and assets.
class Entity {
 public:
  Entity() : token_(std::make_shared<LifeToken>()) {}
  Entity(const Entity&) = delete;
  Entity& operator=(const Entity&) = delete;
  virtual ~Entity() { token_->alive = false; }

  /// False once destruction has begun (the destroy hook has run or is running).
  bool Alive() const { return token_->alive; }
  const std::shared_ptr<LifeToken>& Token() const { return token_; }
  void MarkDead() { token_->alive = false; }

 private:
  std::shared_ptr<LifeToken> token_;
};

/// A weak link to an entity, or to an interface one implements. Reads as null once the entity is destroyed.
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  template <class U>
  Handle(U* p) : ptr_(p) {
    if (p) token_ = static_cast<const Entity*>(p)->Token();
  }
  /// For interfaces: `owner` is the entity that implements `p`.
  Handle(T* p, const Entity* owner) : ptr_(p) {
    if (p && owner) token_ = owner->Token();
  }
  template <class U>
  Handle(const Handle<U>& other) : ptr_(other.ptr_), token_(other.token_) {}

  T* get() const { return token_ && token_->alive ? ptr_ : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return &operator*(); }
  T& operator*() const {
    T* p = get();
    if (!p) throw NullAccess(ptr_ ? "the linked object was destroyed" : "the link is not set");
    return *p;
  }
  /// True if the handle was set and its entity has since been destroyed.
  bool Destroyed() const { return ptr_ && !get(); }
  void reset() { *this = Handle(); }
  friend bool operator==(const Handle& a, const Handle& b) { return a.get() == b.get(); }
  friend bool operator==(const Handle& a, const T* b) { return a.get() == b; }

 private:
  template <class U>
  friend class Handle;
  T* ptr_ = nullptr;
  std::shared_ptr<LifeToken> token_;
};

/// A record or array shared by identity. Null differs from empty; following null throws.
template <class T>
class Ref : public std::shared_ptr<T> {
 public:
  using std::shared_ptr<T>::shared_ptr;
  Ref(std::shared_ptr<T> p) : std::shared_ptr<T>(std::move(p)) {}
  T* operator->() const { return &operator*(); }
  T& operator*() const {
    T* p = this->get();
    if (!p) throw NullAccess("null reference");
    return *p;
  }
};

template <class T, class... A>
Ref<T> MakeRef(A&&... args) {
  return Ref<T>(std::make_shared<T>(std::forward<A>(args)...));
}

}  // namespace tolva
