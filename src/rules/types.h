#pragma once
// The protocol's enumerations under the names the rules use, and the ordered map every catalogue table keeps.
#include <deque>
#include <map>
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
template <class K, class V>
class OrderedMap {
 public:
  /// A deque for flags, whose elements a vector would not hand out by reference.
  using Storage = std::conditional_t<std::is_same_v<V, bool>, std::deque<V>, std::vector<V>>;

  void Insert(const K& key, V value) {
    auto [it, added] = index_.try_emplace(key, values_.size());
    if (added) {
      keys_.push_back(key);
      values_.push_back(std::move(value));
    } else {
      values_[it->second] = std::move(value);
    }
  }
  const V* Find(const K& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &values_[it->second];
  }
  /// Throws std::out_of_range for an absent key.
  const V& At(const K& key) const {
    if (const V* v = Find(key)) return *v;
    throw std::out_of_range("key not in map");
  }
  bool Contains(const K& key) const { return index_.count(key) != 0; }
  size_t Size() const { return values_.size(); }
  const std::vector<K>& Keys() const { return keys_; }
  const Storage& Values() const { return values_; }

 private:
  std::map<K, size_t> index_;
  std::vector<K> keys_;
  Storage values_;
};

}  // namespace tolva::rules
