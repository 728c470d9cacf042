#pragma once
// Plain variable assets that notify nobody: an authored value copied into a run-time value at each load, and a
// reference that reads such a variable or a constant.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/text_refs.h"
#include "engine/scene/asset.h"
#include "engine/scene/component.h"
#include "framework/variables.h"  // shared arrays in content

namespace tolva {

class Variable : public Asset {};

/// `Value` starts as `InitialValue` after every load (the same object for shared payloads).
template <class T>
class VariableOf : public Variable {
 public:
  void Describe(Fields& f) override { f("InitialValue", InitialValue); }
  void OnAfterLoad() override { Value = InitialValue; }
  T InitialValue{};
  T Value{};
};

/// `Value` starts as a fresh copy of the authored array, or null when none was authored.
template <class T>
class ListVariable : public Asset {
 public:
  void Describe(Fields& f) override { f("InitialValue", authored_); }
  void OnAfterLoad() override {
    InitialValue = authored_;
    Value = authored_ ? std::make_shared<std::vector<T>>(*authored_) : nullptr;
  }
  std::shared_ptr<std::vector<T>> InitialValue;
  std::shared_ptr<std::vector<T>> Value;

 private:
  std::shared_ptr<std::vector<T>> authored_;
};

/// The loading screens' background pictures.
class SpriteGroupVariable : public ListVariable<SpriteAddress> {};

/// The serialised twins behave the same.
class SerializedVariable : public Asset {};
template <class T>
class SerializedVariableOf : public VariableOf<T> {};
template <class T>
class SerializedListVariable : public ListVariable<T> {};

class VariableReference {};

/// The variable's value when `UseVariable` is set, else the constant. A reference set to its variable must have
/// one: reading it without one fails.
template <class TVariable, class TValue>
class VariableReferenceOf : public VariableReference {
 public:
  void Describe(Fields& f) { f("UseVariable", UseVariable)("Variable", Variable)("StaticValue", StaticValue); }
  const TValue& Value() const { return UseVariable ? Variable->Value : StaticValue; }

  bool UseVariable = true;
  Handle<TVariable> Variable;
  TValue StaticValue{};
};
template <class TVariable, class TValue>
class SerializedVariableReference : public VariableReferenceOf<TVariable, TValue> {};

/// Marks, for scene authors, a field that names an object of the scene (`@Path`) rather than an asset. It has no
/// run-time behaviour: `[[maybe_unused]] static constexpr SceneReferenceAttribute kTargetIsInScene{};`.
struct SceneReferenceAttribute {};

/// A note for scene authors.
class Comment : public Component {
 public:
  void Describe(Fields& f) override { f("comment", comment); }
  std::string comment;
};

/// Kept for scenes that name it; nothing reads it.
class SelectChildBySiblingIndex : public Component {
 public:
  void Describe(Fields& f) override { f("_siblingIndex", siblingIndex); }
  int32_t siblingIndex = 0;
};

}  // namespace tolva
