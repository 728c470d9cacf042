#pragma once
// Enumerations whose content names are their members' own: each name written once.
#include <optional>
#include <string_view>

#include "engine/core/describe.h"

/// TOLVA_FOR_EACH(M, X, a, b, c) gives M(X, a) M(X, b) M(X, c), for up to 256 items.
#define TOLVA_PARENS ()
#define TOLVA_EXPAND(...) TOLVA_EXPAND3(TOLVA_EXPAND3(TOLVA_EXPAND3(TOLVA_EXPAND3(__VA_ARGS__))))
#define TOLVA_EXPAND3(...) TOLVA_EXPAND2(TOLVA_EXPAND2(TOLVA_EXPAND2(TOLVA_EXPAND2(__VA_ARGS__))))
#define TOLVA_EXPAND2(...) TOLVA_EXPAND1(TOLVA_EXPAND1(TOLVA_EXPAND1(TOLVA_EXPAND1(__VA_ARGS__))))
#define TOLVA_EXPAND1(...) __VA_ARGS__
#define TOLVA_FOR_EACH(M, X, ...) __VA_OPT__(TOLVA_EXPAND(TOLVA_FOR_EACH_STEP(M, X, __VA_ARGS__)))
#define TOLVA_FOR_EACH_STEP(M, X, a, ...) M(X, a) __VA_OPT__(TOLVA_FOR_EACH_AGAIN TOLVA_PARENS(M, X, __VA_ARGS__))
#define TOLVA_FOR_EACH_AGAIN() TOLVA_FOR_EACH_STEP

/// Declares an enumeration whose every member is named as it is spelled: TOLVA_ENUM_MEMBERS(Side, Blue, Red) is
/// TOLVA_ENUM(Side, {{"Blue", Side::Blue}, {"Red", Side::Red}}). The numbers stay the enumeration's own.
#define TOLVA_ENUM_MEMBERS(E, ...) TOLVA_ENUM(E, {TOLVA_FOR_EACH(TOLVA_ENUM_MEMBER_PAIR, E, __VA_ARGS__)})
#define TOLVA_ENUM_MEMBER_PAIR(E, m) {#m, E::m},

/// As TOLVA_ENUM_MEMBERS, followed by further names for members, a parenthesised list of pairs that the members'
/// own names precede: TOLVA_ENUM_MEMBERS_AND(Side, ({"B", Side::Blue}, {"R", Side::Red}), Blue, Red). EnumName
/// gives a member's own name; EnumFromName and content read every name.
#define TOLVA_ENUM_MEMBERS_AND(E, more, ...) \
  TOLVA_ENUM(E, {TOLVA_FOR_EACH(TOLVA_ENUM_MEMBER_PAIR, E, __VA_ARGS__) TOLVA_UNPARENTHESISED more})
#define TOLVA_UNPARENTHESISED(...) __VA_ARGS__

namespace tolva {

/// The member of exactly that name; none for any other text.
template <class E>
std::optional<E> EnumFromName(std::string_view name) {
  for (auto& [n, v] : EnumNames<E>::Get())
    if (n == name) return v;
  return std::nullopt;
}

/// The first name of the member; empty for a value that is no member.
template <class E>
std::string_view EnumName(E value) {
  for (auto& [n, v] : EnumNames<E>::Get())
    if (v == value) return n;
  return {};
}

}  // namespace tolva
