/*
 * Describes two string wrappers as custom types that parse from and print as their bare text, each
 * with a check that asks an installed function whether the text is known. Those functions sit in
 * function-local statics, built on first use, so one can be installed even during static
 * initialisation.
 */
#include "engine/core/text_refs.h"

namespace tolva {

std::function<bool(const std::string&)>& Term::Checker() {
  static std::function<bool(const std::string&)> checker;
  return checker;
}

std::function<std::optional<std::string>(const std::string&)>& Term::Resolver() {
  static std::function<std::optional<std::string>(const std::string&)> resolver;
  return resolver;
}

std::function<bool(const std::string&)>& SpriteAddress::Checker() {
  static std::function<bool(const std::string&)> checker;
  return checker;
}

namespace {
template <class T, std::string T::* Member>
TypeInfo TextLeaf(const char* name, const char* what) {
  TypeInfo t{Kind::Custom, name};
  t.assign = &detail::AssignAs<T>;
  // Accepts any text, so an unknown name shows up only in `check`.
  t.parse = [](void* p, std::string_view text, std::string&) {
    static_cast<T*>(p)->*Member = std::string(text);
    return true;
  };
  t.print = [](const void* p) { return static_cast<const T*>(p)->*Member; };
  return t;
}
}  // namespace

const TypeInfo& TypeOfCustom<Term>::Get() {
  static const TypeInfo info = [] {
    TypeInfo t = TextLeaf<Term, &Term::key>("term", "term");
    t.check = [](const void* p) -> std::string {
      auto& key = static_cast<const Term*>(p)->key;
      auto& checker = Term::Checker();
      // Empty text passes, as does any key while no checker is installed; calling an empty
      // `std::function` would throw.
      if (key.empty() || !checker || checker(key)) return "";
      return "unknown term \"" + key + "\"";
    };
    return t;
  }();
  return info;
}

const TypeInfo& TypeOfCustom<SpriteAddress>::Get() {
  static const TypeInfo info = [] {
    TypeInfo t = TextLeaf<SpriteAddress, &SpriteAddress::address>("sprite", "sprite");
    t.check = [](const void* p) -> std::string {
      auto& a = static_cast<const SpriteAddress*>(p)->address;
      // Looked up on each check, so a checker installed after this info was built still counts.
      auto& checker = SpriteAddress::Checker();
      if (a.empty() || !checker || checker(a)) return "";
      return "unknown sprite \"" + a + "\"";
    };
    return t;
  }();
  return info;
}

}  // namespace tolva
