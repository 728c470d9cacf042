#pragma once
// The protocol's enumerations under the names the rules use, and the ordered map every catalogue table keeps.
#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "proto/match.h"

namespace tolva::rules {

using proto::Aspect;
using proto::Attribute;
using proto::ChampionClass;
using proto::ChampionId;
using proto::MetaPhase;
using proto::PlayMutation;
using proto::PlayName;
using proto::Role;
using proto::Side;
using proto::TacticId;
using proto::TeamComposition;
using proto::matchcalc::DiceRollOutcome;
using proto::matchcalc::EncounterType;
using proto::matchcalc::EntityId;
using proto::matchcalc::Lane;
using proto::matchcalc::Location;
using proto::matchcalc::LocationReference;
using proto::matchcalc::SelectionMode;

/// A map that walks its entries in the order their keys were first inserted. Inserting a key again replaces the
/// value in place, so the entry keeps its first position.
///
/// The catalogue holds thousands of these, most with two to five entries, so an entry costs only its key and
/// value: a small map finds keys by walking them, a larger one through positions sorted by key.
template <class K, class V>
class OrderedMap {
  /// Flags sit in a struct of their own, as a vector of bool would not hand out their addresses.
  struct Flag {
    bool value;
  };
  static constexpr bool kFlags = std::is_same_v<V, bool>;
  using Slot = std::conditional_t<kFlags, Flag, V>;
  /// Up to this many entries a lookup walks the keys.
  static constexpr size_t kWalked = 8;

 public:
  void Insert(const K& key, V value) {
    if (size_t at = Position(key); at != kAbsent) {
      Store(values_[at], std::move(value));
      return;
    }
    keys_.push_back(key);
    values_.push_back(Slot{std::move(value)});
    if (keys_.size() > kWalked) Index(keys_.size() - 1);
  }
  const V* Find(const K& key) const {
    size_t at = Position(key);
    return at == kAbsent ? nullptr : &Value(values_[at]);
  }
  /// Throws std::out_of_range for an absent key.
  const V& At(const K& key) const {
    if (const V* v = Find(key)) return *v;
    throw std::out_of_range("key not in map");
  }
  bool Contains(const K& key) const { return Position(key) != kAbsent; }
  size_t Size() const { return values_.size(); }
  const std::vector<K>& Keys() const { return keys_; }
  const std::vector<V>& Values() const
    requires(!kFlags)
  {
    return values_;
  }

 private:
  static constexpr size_t kAbsent = static_cast<size_t>(-1);

  static bool Same(const K& a, const K& b) { return !(a < b) && !(b < a); }
  static void Store(Slot& slot, V&& value) {
    if constexpr (kFlags)
      slot.value = value;
    else
      slot = std::move(value);
  }
  static const V& Value(const Slot& slot) {
    if constexpr (kFlags)
      return slot.value;
    else
      return slot;
  }

  size_t Position(const K& key) const {
    if (keys_.size() <= kWalked) {
      for (size_t i = 0; i < keys_.size(); ++i)
        if (Same(keys_[i], key)) return i;
      return kAbsent;
    }
    auto it =
        std::lower_bound(sorted_.begin(), sorted_.end(), key, [this](uint32_t i, const K& k) { return keys_[i] < k; });
    return it != sorted_.end() && !(key < keys_[*it]) ? *it : kAbsent;
  }
  /// Adds the entry at `at` to the sorted positions, sorting all earlier ones first when the map outgrows walking.
  void Index(size_t at) {
    if (sorted_.empty())
      for (size_t i = 0; i < at; ++i) Sort(i);
    Sort(at);
  }
  void Sort(size_t at) {
    auto it = std::lower_bound(sorted_.begin(), sorted_.end(), keys_[at],
                               [this](uint32_t i, const K& k) { return keys_[i] < k; });
    sorted_.insert(it, static_cast<uint32_t>(at));
  }

  std::vector<K> keys_;
  std::vector<Slot> values_;
  std::vector<uint32_t> sorted_;  // positions in key order; empty while the map is walked
};

}  // namespace tolva::rules
