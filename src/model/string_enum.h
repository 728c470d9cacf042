#pragma once
// Closed vocabularies of the backend: each is a class with one shared instance per value, named by its wire
// string. Records keep the strings and convert them on demand; two converted values are the same object exactly
// when their wire strings are equal.
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/describe.h"
#include "engine/core/enum_members.h"

namespace tolva::model {

/// Nullable text: the backend distinguishes a missing string from an empty one.
using Str = std::optional<std::string>;

/// A wire string outside a vocabulary's table.
class InvalidCast : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Wire string to shared instance, keeping the order in which keys were added.
class StringEnumTable {
 public:
  void Add(std::string_view key, const void* value);
  const void* Find(std::string_view key) const;
  std::vector<std::string> Keys() const;

 private:
  std::vector<std::string_view> order_;
  std::unordered_map<std::string_view, const void*> map_;
};

/// A value that shows as its wire string.
class IStringConvertible {
 public:
  virtual std::string ToString() const = 0;

 protected:
  ~IStringConvertible() = default;
};

/// Base of one vocabulary `D`, which declares its instances, `kCastMessage`, `kNullSafe` and `Table()`. `D` may
/// name interfaces, such as IStringConvertible, that its ToString implements.
template <class D, class... Interfaces>
class StringEnum : public Interfaces... {
 public:
  using Vocabulary = D;

  constexpr explicit StringEnum(std::string_view name) : name_(name) {}
  StringEnum(const StringEnum&) = delete;
  StringEnum& operator=(const StringEnum&) = delete;

  std::string_view Name() const { return name_; }
  /// The wire string.
  std::string ToString() const { return std::string(name_); }

  /// Null or empty text gives no value; a string outside the table throws InvalidCast with the member's message
  /// followed by the string.
  static const D* FromString(const Str& text) {
    if (!text || text->empty()) return nullptr;
    if (const void* v = D::Table().Find(*text)) return static_cast<const D*>(v);
    throw InvalidCast(std::string(D::kCastMessage) + *text);
  }
  /// The wire string; no value gives no string for null-safe members and throws std::invalid_argument otherwise.
  static Str ToWire(const D* value) {
    if (value) return value->ToString();
    if constexpr (D::kNullSafe) return std::nullopt;
    throw std::invalid_argument("a value is required");
  }
  /// The keys of the table in the order they were added.
  static std::vector<std::string> All() { return D::Table().Keys(); }
  /// Variables and references hold values as shared handles; the instances live for the run.
  static std::shared_ptr<const D> Shared(const D* value) {
    return value ? std::shared_ptr<const D>(std::shared_ptr<const D>(), value) : nullptr;
  }

 private:
  std::string_view name_;
};

template <class D>
concept StringEnumType = std::is_same_v<typename D::Vocabulary, D>;

namespace detail {
/// The members under their wire strings in this order, then the names `D::AddOtherNames(table)` adds, where the
/// vocabulary declares it (public) for wire strings that are not a member's own.
template <class D>
StringEnumTable TableOf(std::initializer_list<const D*> members) {
  StringEnumTable t;
  for (const D* v : members) t.Add(v->Name(), v);
  if constexpr (requires { D::AddOtherNames(t); }) D::AddOtherNames(t);
  return t;
}
}  // namespace detail

}  // namespace tolva::model

/// In a source file: defines instances of a vocabulary whose wire strings are their names as spelled,
/// TOLVA_STRING_ENUM_INSTANCES(PlayerMood, HAPPY, SAD) gives PlayerMood::HAPPY the wire string "HAPPY".
#define TOLVA_STRING_ENUM_INSTANCES(D, ...) \
  TOLVA_FOR_EACH(TOLVA_STRING_ENUM_INSTANCE, D, __VA_ARGS__) static_assert(true)
#define TOLVA_STRING_ENUM_INSTANCE(D, m) constexpr D D::m{#m};
/// The instances, as TOLVA_STRING_ENUM_INSTANCES, and `D::Table()` holding them in this order.
#define TOLVA_STRING_ENUM_VALUES(D, ...)                                                                 \
  TOLVA_STRING_ENUM_INSTANCES(D, __VA_ARGS__);                                                           \
  const ::tolva::model::StringEnumTable& D::Table() {                                                    \
    static const ::tolva::model::StringEnumTable table =                                                 \
        ::tolva::model::detail::TableOf<D>({TOLVA_FOR_EACH(TOLVA_STRING_ENUM_ADDRESS, D, __VA_ARGS__)}); \
    return table;                                                                                        \
  }                                                                                                      \
  static_assert(true)
#define TOLVA_STRING_ENUM_ADDRESS(D, m) &D::m,

namespace tolva {
/// A field typed with a vocabulary: JSON text converted on reading, its wire string on writing, null for none.
template <model::StringEnumType D>
struct TypeOfCustom<const D*> {
  static const TypeInfo& Get() {
    static const TypeInfo info = [] {
      TypeInfo t = detail::Leaf<const D*>(Kind::Custom, "string-enum");
      t.parse = [](void* p, std::string_view text, std::string& error) {
        try {
          *static_cast<const D**>(p) = D::FromString(std::string(text));
          return true;
        } catch (const model::InvalidCast& e) {
          error = e.what();
          return false;
        }
      };
      t.print = [](const void* p) { return (*static_cast<const D* const*>(p))->ToString(); };
      t.has = [](const void* p) { return *static_cast<const D* const*>(p) != nullptr; };
      t.clear = [](void* p) { *static_cast<const D**>(p) = nullptr; };
      return t;
    }();
    return info;
  }
};
}  // namespace tolva
