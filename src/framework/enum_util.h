#pragma once
// Text names of plain enumerations, and random draws and look-ups on collections.
#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/describe.h"

namespace tolva {

/// The names one member of an enumeration is known by, first name first.
template <class E>
struct EnumNameAttribute {
  E value;
  std::vector<std::string> names;
};

/// Specialise with TOLVA_ENUM_NAMES to give members names; a member without an entry has none.
template <class E>
struct EnumNameAttributes;

/// TOLVA_ENUM_NAMES(StatId, {{StatId::Top, {"TOP", "top_lane"}}, ...}): in declaration order.
#define TOLVA_ENUM_NAMES(E, ...)                                      \
  template <>                                                         \
  struct tolva::EnumNameAttributes<E> {                               \
    static const std::vector<::tolva::EnumNameAttribute<E>>& Get() {  \
      static const std::vector<::tolva::EnumNameAttribute<E>> attrs = \
          std::vector<::tolva::EnumNameAttribute<E>> __VA_ARGS__;     \
      return attrs;                                                   \
    }                                                                 \
  }

/// A name that no step of a parse recognises.
class NotFoundError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The unqualified name of a type, for messages.
std::string ShortTypeName(const std::type_info& type);
/// The game's random source: the running game's generator.
Random& GameRandom();

template <class E>
class EnumUtil {
 public:
  /// Every declared value, ascending.
  static std::vector<E> GetValues() {
    std::vector<E> values;
    for (auto& [name, v] : EnumNames<E>::Get()) values.push_back(v);
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
  }
  /// The first given name; else the declared name; none for a value that is no member.
  static std::optional<std::string> CanonicalName(E value) {
    const Cache& c = Get();
    for (auto& [v, names] : c.valueToNames)
      if (v == value) return names.front();
    for (auto& [name, v] : EnumNames<E>::Get())
      if (v == value) return name;
    return std::nullopt;
  }
  /// Looks among the given names only (exact case).
  static bool TryParse(std::string_view name, E& result) {
    const Cache& c = Get();
    auto it = c.nameToValue.find(std::string(name));
    if (it == c.nameToValue.end()) return false;
    result = it->second;
    return true;
  }
  /// A given name, a declared name or a number; throws NotFoundError otherwise.
  static E Parse(std::string_view name) {
    if (auto v = ParseSteps(name)) return *v;
    throw NotFoundError(std::string(name) + " is not a valid " + ShortTypeName(typeid(E)) + " name");
  }
  static std::optional<E> ParseOrDefault(std::optional<std::string_view> name, std::optional<E> defaultValue = {}) {
    if (!name) return defaultValue;
    if (auto v = ParseSteps(*name)) return v;
    return defaultValue;
  }
  /// A member with names, uniformly; when no member has names, any declared value.
  static E Random(tolva::Random& rng = GameRandom()) {
    const Cache& c = Get();
    std::vector<E> pool;
    for (auto& [v, names] : c.valueToNames) pool.push_back(v);
    if (pool.empty()) pool = GetValues();
    if (pool.empty()) throw std::out_of_range("the enumeration has no values to draw from");
    return pool[rng.Range(0, static_cast<int>(pool.size()))];
  }

 private:
  struct Cache {
    std::unordered_map<std::string, E> nameToValue;
    std::vector<std::pair<E, std::vector<std::string>>> valueToNames;
    std::string error;  // a broken cache fails every use
  };
  static Cache Build() {
    Cache c;
    if constexpr (requires { EnumNameAttributes<E>::Get(); }) {
      for (const auto& attr : EnumNameAttributes<E>::Get()) {
        auto group =
            std::find_if(c.valueToNames.begin(), c.valueToNames.end(), [&](auto& g) { return g.first == attr.value; });
        if (group != c.valueToNames.end()) {
          c.error = "two named members share a value in " + ShortTypeName(typeid(E));
          return c;
        }
        c.valueToNames.push_back({attr.value, {}});
        for (const auto& n : attr.names) {
          if (!c.nameToValue.emplace(n, attr.value).second) {
            c.error = "the name " + n + " is given twice in " + ShortTypeName(typeid(E));
            return c;
          }
          c.valueToNames.back().second.push_back(n);
        }
        if (c.valueToNames.back().second.empty()) c.valueToNames.pop_back();
      }
    }
    return c;
  }
  static const Cache& Get() {
    static const Cache cache = Build();
    if (!cache.error.empty()) throw std::logic_error(cache.error);
    return cache;
  }
  static std::optional<E> ParseSteps(std::string_view name) {
    E v{};
    if (TryParse(name, v)) return v;
    for (auto& [declared, value] : EnumNames<E>::Get())
      if (declared == name) return value;
    int64_t number = 0;
    const char* end = name.data() + name.size();
    auto r = std::from_chars(name.data() + (name.starts_with('+') ? 1 : 0), end, number);
    if (!name.empty() && r.ec == std::errc() && r.ptr == end) return static_cast<E>(number);
    return std::nullopt;
  }
};

namespace CollectionExtensions {
/// Throws std::out_of_range for an empty list.
template <class T>
const T& RandomElement(const std::vector<T>& list, Random& rng = GameRandom()) {
  if (list.empty()) throw std::out_of_range("random element of an empty list");
  return list[rng.Range(0, static_cast<int>(list.size()))];
}
/// Moves every element off its place: j is drawn below i, never i itself (a cyclic permutation).
template <class T>
void Shuffle(std::vector<T>& list, Random& rng = GameRandom()) {
  for (int i = static_cast<int>(list.size()) - 1; i >= 1; --i) std::swap(list[i], list[rng.Range(0, i)]);
}
template <class T>
std::vector<T> RandomDrawWithReplacement(const std::vector<T>& list, int count, Random& rng = GameRandom()) {
  std::vector<T> out;
  for (int i = 0; i < count; ++i) out.push_back(RandomElement(list, rng));
  return out;
}
/// Throws std::out_of_range when `count` exceeds the list; the list itself is left as it was.
template <class T>
std::vector<T> RandomDrawWithoutReplacement(const std::vector<T>& list, int count, Random& rng = GameRandom()) {
  if (count > static_cast<int>(list.size())) throw std::out_of_range("more draws than elements");
  std::vector<T> copy = list;
  Shuffle(copy, rng);
  copy.resize(std::max(count, 0));
  return copy;
}
template <class M>
typename M::mapped_type GetOrDefault(const M& map, const typename M::key_type& key,
                                     typename M::mapped_type defaultValue) {
  auto it = map.find(key);
  return it == map.end() ? defaultValue : it->second;
}
}  // namespace CollectionExtensions

namespace DictionaryExtensions {
template <class M>
typename M::mapped_type Get(const M& map, const typename M::key_type& key, typename M::mapped_type defaultValue) {
  return CollectionExtensions::GetOrDefault(map, key, std::move(defaultValue));
}
}  // namespace DictionaryExtensions

namespace DictUtil {
/// Pairs the i-th key with the i-th value up to the shorter list; throws std::invalid_argument on a repeated key.
template <class K, class V>
std::map<K, V> DictFromKeysAndValues(const std::vector<K>& keys, const std::vector<V>& values) {
  std::map<K, V> out;
  for (size_t i = 0; i < keys.size() && i < values.size(); ++i)
    if (!out.emplace(keys[i], values[i]).second) throw std::invalid_argument("a key occurs twice");
  return out;
}
}  // namespace DictUtil

}  // namespace tolva
