#pragma once
// One description per class: a class lists its saved fields and callable operations once, in Describe(Fields&).
// Scene loading, template copies, JSON and the content check all walk that list through this visitor.
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <variant>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace tolva {

class Fields;
struct Node;
class LoadContext;
class IValueChangedEventProvider;  // what subscribers attach to; defined above the engine, by the value layer

enum class Kind : uint8_t {
  Bool,
  Int,
  Int64,
  Float,
  Double,
  String,
  Enum,
  Color,
  Vec2,
  Vec3,
  Vec4,
  List,
  Map,
  Optional,
  Record,
  Link,
  Custom
};

/// Names and values of an enumeration; values are 64-bit so that open enumerations keep unknown numbers.
struct EnumInfo {
  std::string name;
  std::vector<std::pair<std::string, int64_t>> members;
  std::optional<int64_t> Parse(std::string_view text) const;
  /// The member's name, or the number as text for a value without one.
  std::string Name(int64_t value) const;
};

/// How to reach into a value of one type without knowing the type. One static instance a type.
struct TypeInfo {
  Kind kind;
  std::string name;
  const TypeInfo* element = nullptr;  // List, Map (values), Optional
  const EnumInfo* enumInfo = nullptr;
  // List
  size_t (*size)(const void*) = nullptr;
  void (*resize)(void*, size_t) = nullptr;
  void* (*at)(void*, size_t) = nullptr;
  // Map with string keys, in insertion order for records that keep it
  void* (*mapSlot)(void*, const std::string&) = nullptr;
  void (*mapEach)(void*, const std::function<void(const std::string&, void*)>&) = nullptr;
  // Optional
  bool (*has)(const void*) = nullptr;
  void* (*value)(void*) = nullptr;  // the held value, or null when empty
  void* (*emplace)(void*) = nullptr;
  void (*clear)(void*) = nullptr;
  void* (*held)(void*) = nullptr;  // the value inside, or null when empty
  // Record
  void (*describe)(void*, Fields&) = nullptr;
  // Record with `void OnAfterRead()`: called after a reader (JSON) has filled it
  void (*afterRead)(void*) = nullptr;
  // Enum, as its number
  int64_t (*getInt)(const void*) = nullptr;
  void (*setInt)(void*, int64_t) = nullptr;
  // Link: a weak handle to an entity of a given class
  bool (*link)(void*, Entity*) = nullptr;
  Entity* (*linked)(const void*) = nullptr;
  // Custom leaf: a value with a text form (durations, curves, sprite addresses)
  bool (*parse)(void*, std::string_view, std::string& error) = nullptr;
  std::string (*print)(const void*) = nullptr;
  // Copy of one value onto another of the same type (template copies of leaves)
  void (*assign)(void*, const void*) = nullptr;
  // Reads the value from a content node itself (callback lists, references); throws ContentError
  void (*load)(void*, const Node&, LoadContext&) = nullptr;
  // Content check of a loaded value (unknown term, missing sprite); returns an error text or ""
  std::string (*check)(const void*) = nullptr;
  // Value source (a reference to a variable or a derived value): what a follower of the field subscribes to
  IValueChangedEventProvider* (*source)(void*) = nullptr;
};

struct Slot {
  const TypeInfo* type;
  void* ptr;
};

/// A constant or payload handed to a scene-wired operation.
using Arg = std::variant<std::monostate, bool, int64_t, double, std::string, Handle<Entity>, std::any>;

/// A callable operation of a component or asset, with zero or one argument.
struct Operation {
  int arity = 0;
  const TypeInfo* argType = nullptr;  // null for arguments of types with no description (payload records)
  std::function<void(Entity* self, const Arg& arg)> call;
};

template <class T>
const TypeInfo& TypeOf();

template <class T>
concept Describable = requires(T& t, Fields& f) { t.Describe(f); };

/// Visitor over a class's description. Implementations load, copy, check or write.
class Fields {
 public:
  virtual ~Fields() = default;

  template <class T>
  Fields& operator()(const char* name, T& value) {
    Field(name, Slot{&TypeOf<T>(), &value});
    return *this;
  }

  /// A field with its own default: readers that set missing members to zero give it `missing` instead, and
  /// writers that leave out defaults leave it out while it holds `missing`. Readers use `missing` during the call.
  template <class T>
  Fields& operator()(const char* name, T& value, const T& missing) {
    FieldWithDefault(name, Slot{&TypeOf<T>(), &value}, Slot{&TypeOf<T>(), const_cast<T*>(&missing)});
    return *this;
  }

  /// A link that must be set, in content or by auto-linking: loading fails without it, so code may follow it
  /// unguarded.
  template <class T>
  Fields& Required(const char* name, Handle<T>& value) {
    RequiredField(name, Slot{&TypeOf<Handle<T>>(), &value});
    return *this;
  }

  /// Lists an operation that scenes may call, such as `onClick: [{call: Shop.Buy}]`.
  template <class C, class R, class... A>
  Fields& Op(const char* name, R (C::*method)(A...)) {
    static_assert(sizeof...(A) <= 1, "scene operations take zero or one argument");
    if (WantsOperations()) Operation(name, MakeOperation<C>(method));
    return *this;
  }

  virtual void Field(const char* name, Slot slot) = 0;
  virtual void FieldWithDefault(const char* name, Slot slot, Slot missing) { Field(name, slot); }
  virtual void RequiredField(const char* name, Slot slot) { Field(name, slot); }
  virtual bool WantsOperations() const { return false; }
  virtual void Operation(const char* name, tolva::Operation op) {}

 private:
  template <class C, class R, class... A>
  static tolva::Operation MakeOperation(R (C::*method)(A...));
};

// ---- argument conversion ------------------------------------------------------------------------------------------

class ArgError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

template <class P>
struct ArgTo {
  static P Convert(const Arg& a) {
    using D = std::decay_t<P>;
    if (auto* any = std::get_if<std::any>(&a)) {
      if (auto* v = std::any_cast<D>(any)) return *v;
    }
    if constexpr (std::is_same_v<D, bool>) {
      if (auto* b = std::get_if<bool>(&a)) return *b;
    } else if constexpr (std::is_enum_v<D>) {
      if (auto* i = std::get_if<int64_t>(&a)) return static_cast<D>(*i);
      if (auto* s = std::get_if<std::string>(&a)) {
        if (auto v = TypeOf<D>().enumInfo->Parse(*s)) return static_cast<D>(*v);
      }
    } else if constexpr (std::is_integral_v<D>) {
      if (auto* i = std::get_if<int64_t>(&a)) return static_cast<D>(*i);
      if (auto* b = std::get_if<bool>(&a)) return static_cast<D>(*b);
    } else if constexpr (std::is_floating_point_v<D>) {
      if (auto* d = std::get_if<double>(&a)) return static_cast<D>(*d);
      if (auto* i = std::get_if<int64_t>(&a)) return static_cast<D>(*i);
    } else if constexpr (std::is_same_v<D, std::string>) {
      if (auto* s = std::get_if<std::string>(&a)) return *s;
    } else if constexpr (std::is_pointer_v<D>) {
      if (std::holds_alternative<std::monostate>(a)) return nullptr;
      if (auto* h = std::get_if<Handle<Entity>>(&a)) {
        if (auto* p = dynamic_cast<D>(h->get())) return p;
      }
    }
    throw ArgError(std::string("argument does not fit the operation's parameter type ") + typeid(D).name());
  }
};

/// Scene calls hand assets and components to an operation as a handle: from a `with: $Asset` constant, from an
/// event's payload, or nothing.
template <class T>
struct ArgTo<Handle<T>> {
  static Handle<T> Convert(const Arg& a) {
    if (std::holds_alternative<std::monostate>(a)) return {};
    if (auto* h = std::get_if<Handle<Entity>>(&a)) return Handle<T>(dynamic_cast<T*>(h->get()));
    if (auto* any = std::get_if<std::any>(&a)) {
      if (auto* v = std::any_cast<Handle<T>>(any)) return *v;
      if (auto* p = std::any_cast<T*>(any)) return Handle<T>(*p);
    }
    throw ArgError(std::string("argument does not fit a handle of ") + typeid(T).name());
  }
};

/// The same for optional values: an event's payload or a plain constant.
template <class T>
struct ArgTo<std::optional<T>> {
  static std::optional<T> Convert(const Arg& a) {
    if (std::holds_alternative<std::monostate>(a)) return std::nullopt;
    if (auto* any = std::get_if<std::any>(&a))
      if (auto* v = std::any_cast<std::optional<T>>(any)) return *v;
    return ArgTo<T>::Convert(a);
  }
};

template <class C, class R, class... A>
tolva::Operation Fields::MakeOperation(R (C::*method)(A...)) {
  tolva::Operation op;
  op.arity = sizeof...(A);
  if constexpr (sizeof...(A) == 1) {
    using P = std::decay_t<std::tuple_element_t<0, std::tuple<A...>>>;
    if constexpr (!std::is_pointer_v<P> &&
                  (std::is_arithmetic_v<P> || std::is_enum_v<P> || std::is_same_v<P, std::string> || Describable<P>))
      op.argType = &TypeOf<P>();
  }
  op.call = [method](Entity* self, const Arg& arg) {
    C* target = dynamic_cast<C*>(self);
    if (!target) throw NullAccess("operation called on an object of another class");
    if constexpr (sizeof...(A) == 0) {
      (target->*method)();
    } else {
      (target->*method)(ArgTo<std::tuple_element_t<0, std::tuple<A...>>>::Convert(arg));
    }
  };
  return op;
}

// ---- TypeOf for the common shapes ---------------------------------------------------------------------------------

template <class T>
struct IsHandle : std::false_type {};
template <class T>
struct IsHandle<Handle<T>> : std::true_type {
  using Target = T;
};

/// Declares an enumeration's member names: TOLVA_ENUM(Side, {{"Blue", Side::Blue}, {"Red", Side::Red}}).
template <class E>
struct EnumNames;

#define TOLVA_ENUM(E, ...)                                                                                            \
  template <>                                                                                                         \
  struct tolva::EnumNames<E> {                                                                                        \
    static const std::vector<std::pair<std::string, E>>& Get() {                                                      \
      static const std::vector<std::pair<std::string, E>> names = std::vector<std::pair<std::string, E>> __VA_ARGS__; \
      return names;                                                                                                   \
    }                                                                                                                 \
  }

namespace detail {
template <class T>
void AssignAs(void* dst, const void* src) {
  *static_cast<T*>(dst) = *static_cast<const T*>(src);
}
template <class T>
TypeInfo Leaf(Kind kind, const char* name) {
  TypeInfo t{kind, name};
  t.assign = &AssignAs<T>;
  return t;
}
template <class E>
const EnumInfo& MakeEnumInfo() {
  static const EnumInfo info = [] {
    EnumInfo e;
    e.name = typeid(E).name();
    for (auto& [n, v] : EnumNames<E>::Get()) e.members.emplace_back(n, static_cast<int64_t>(v));
    return e;
  }();
  return info;
}
}  // namespace detail

template <class T>
struct TypeOfCustom;
template <>
struct TypeOfCustom<Insets> {
  static const TypeInfo& Get();
};

namespace detail {
template <class T>
concept IsList = requires(T v) {
  v.resize(1);
  v[0];
  v.size();
  typename T::value_type;
};
template <class T>
concept IsStringMap = requires(T v) {
  typename T::mapped_type;
  v.emplace(std::string(), typename T::mapped_type());
};
template <class T>
concept IsOptional = requires(T v) {
  v.has_value();
  v.emplace();
  v.reset();
};

/// Integers and enumerations read and write as 64-bit numbers.
template <class T>
TypeInfo Numbered(Kind kind, const char* name) {
  TypeInfo t = Leaf<T>(kind, name);
  t.getInt = [](const void* p) { return static_cast<int64_t>(*static_cast<const T*>(p)); };
  t.setInt = [](void* p, int64_t v) { *static_cast<T*>(p) = static_cast<T>(v); };
  return t;
}

template <class T>
TypeInfo EnumType() {
  TypeInfo t = Numbered<T>(Kind::Enum, "enum");
  t.enumInfo = &MakeEnumInfo<T>();
  t.name = t.enumInfo->name;
  return t;
}

template <class T>
TypeInfo LinkType() {
  using Target = typename IsHandle<T>::Target;
  TypeInfo t = Leaf<T>(Kind::Link, "link");
  t.name = typeid(Target).name();
  t.link = [](void* p, Entity* e) {
    auto* target = dynamic_cast<Target*>(e);
    if (!target && e) return false;
    *static_cast<T*>(p) = T(target, e);
    return true;
  };
  t.linked = [](const void* p) -> Entity* { return dynamic_cast<Entity*>(static_cast<const T*>(p)->get()); };
  return t;
}

template <class T>
TypeInfo ListType();
template <class T>
TypeInfo MapType();
template <class T>
TypeInfo OptionalType();
template <class T>
TypeInfo RecordType();

/// The description of a type of one of the common shapes.
template <class T>
TypeInfo MakeTypeInfo() {
  if constexpr (std::is_same_v<T, bool>)
    return Leaf<T>(Kind::Bool, "bool");
  else if constexpr (std::is_enum_v<T>)
    return EnumType<T>();
  else if constexpr (std::is_same_v<T, int64_t>)
    return Leaf<T>(Kind::Int64, "int64");
  else if constexpr (std::is_integral_v<T>) {
    static_assert(sizeof(T) <= 4, "use int64_t for 64-bit integers");
    return Numbered<T>(Kind::Int, "int");
  } else if constexpr (std::is_same_v<T, float>)
    return Leaf<T>(Kind::Float, "float");
  else if constexpr (std::is_same_v<T, double>)
    return Leaf<T>(Kind::Double, "double");
  else if constexpr (std::is_same_v<T, std::string>)
    return Leaf<T>(Kind::String, "string");
  else if constexpr (std::is_same_v<T, Color>)
    return Leaf<T>(Kind::Color, "color");
  else if constexpr (std::is_same_v<T, Vec2>)
    return Leaf<T>(Kind::Vec2, "vec2");
  else if constexpr (std::is_same_v<T, Vec3>)
    return Leaf<T>(Kind::Vec3, "vec3");
  else if constexpr (std::is_same_v<T, Vec4>)
    return Leaf<T>(Kind::Vec4, "vec4");
  else if constexpr (IsHandle<T>::value)
    return LinkType<T>();
  else if constexpr (IsList<T>)
    return ListType<T>();
  else if constexpr (IsStringMap<T>)
    return MapType<T>();
  else if constexpr (IsOptional<T>)
    return OptionalType<T>();
  else if constexpr (Describable<T>)
    return RecordType<T>();
  else
    static_assert(sizeof(T) == 0, "this type has no description: give it Describe(Fields&) or a TypeOfCustom");
}
}  // namespace detail

/// Specialise TypeOfCustom for custom leaves (give parse and print); the shapes above cover everything else.
template <class T>
const TypeInfo& TypeOf() {
  if constexpr (requires { TypeOfCustom<T>::Get(); }) {
    return TypeOfCustom<T>::Get();
  } else {
    static const TypeInfo info = detail::MakeTypeInfo<T>();
    return info;
  }
}

namespace detail {
template <class T>
TypeInfo ListType() {
  TypeInfo t{Kind::List, "list"};
  t.element = &TypeOf<typename T::value_type>();
  t.size = [](const void* p) { return static_cast<const T*>(p)->size(); };
  t.resize = [](void* p, size_t n) { static_cast<T*>(p)->resize(n); };
  t.at = [](void* p, size_t i) -> void* { return &(*static_cast<T*>(p))[i]; };
  return t;
}

template <class T>
TypeInfo MapType() {
  TypeInfo t{Kind::Map, "map"};
  t.element = &TypeOf<typename T::mapped_type>();
  t.mapSlot = [](void* p, const std::string& k) -> void* { return &(*static_cast<T*>(p))[k]; };
  t.mapEach = [](void* p, const std::function<void(const std::string&, void*)>& fn) {
    for (auto& [k, v] : *static_cast<T*>(p)) fn(k, &v);
  };
  t.clear = [](void* p) { static_cast<T*>(p)->clear(); };
  return t;
}

template <class T>
TypeInfo OptionalType() {
  TypeInfo t{Kind::Optional, "optional"};
  t.element = &TypeOf<typename T::value_type>();
  t.has = [](const void* p) { return static_cast<const T*>(p)->has_value(); };
  t.value = [](void* p) -> void* {
    auto* o = static_cast<T*>(p);
    return o->has_value() ? &**o : nullptr;
  };
  t.emplace = [](void* p) -> void* { return &static_cast<T*>(p)->emplace(); };
  t.held = t.value;
  t.clear = [](void* p) { static_cast<T*>(p)->reset(); };
  return t;
}

template <class T>
TypeInfo RecordType() {
  TypeInfo t{Kind::Record, typeid(T).name()};
  t.describe = [](void* p, Fields& f) { static_cast<T*>(p)->Describe(f); };
  if constexpr (requires(T& v) { v.OnAfterRead(); }) t.afterRead = [](void* p) { static_cast<T*>(p)->OnAfterRead(); };
  if constexpr (std::is_copy_assignable_v<T>) t.assign = &AssignAs<T>;
  return t;
}
}  // namespace detail

}  // namespace tolva
