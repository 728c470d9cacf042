#pragma once
#include <iterator>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace tolva {

/// A stable merge sort: equal elements keep their order. Used wherever order must not depend on the library.
template <class It, class Less>
void StableSort(It first, It last, Less less) {
  auto n = std::distance(first, last);
  if (n < 2) return;
  using T = typename std::iterator_traits<It>::value_type;
  std::vector<T> buffer;
  buffer.reserve(n);
  for (decltype(n) width = 1; width < n; width *= 2) {
    for (decltype(n) lo = 0; lo < n - width; lo += 2 * width) {
      It a = first + lo, mid = first + lo + width, b = first + std::min(lo + 2 * width, n);
      buffer.clear();
      It i = a, j = mid;
      while (i != mid && j != b) buffer.push_back(std::move(less(*j, *i) ? *j++ : *i++));
      while (i != mid) buffer.push_back(std::move(*i++));
      while (j != b) buffer.push_back(std::move(*j++));
      std::move(buffer.begin(), buffer.end(), a);
    }
  }
}

template <class Container, class Less>
void StableSort(Container& c, Less less) {
  StableSort(c.begin(), c.end(), less);
}

/// Orders items so that each comes after those `before` gives for it: of the items whose befores are all placed,
/// the first by `earlier` comes next. Items caught in a cycle are left out of the order and put in `stuck`, in the
/// order of `items`.
template <class T, class Earlier>
std::vector<const T*> OrderAfter(const std::vector<const T*>& items,
                                 const std::map<const T*, std::vector<const T*>>& before, Earlier earlier,
                                 std::vector<const T*>& stuck) {
  std::map<const T*, size_t> waiting;
  std::map<const T*, std::vector<const T*>> followers;
  for (const T* item : items) {
    auto it = before.find(item);
    waiting[item] = it == before.end() ? 0 : it->second.size();
    if (it != before.end())
      for (const T* b : it->second) followers[b].push_back(item);
  }
  std::set<const T*, Earlier> ready(earlier);
  for (const T* item : items)
    if (waiting[item] == 0) ready.insert(item);
  std::vector<const T*> order;
  while (!ready.empty()) {
    const T* item = *ready.begin();
    ready.erase(ready.begin());
    order.push_back(item);
    for (const T* f : followers[item])
      if (--waiting[f] == 0) ready.insert(f);
  }
  stuck.clear();
  for (const T* item : items)
    if (waiting[item] > 0) stuck.push_back(item);
  return order;
}

}  // namespace tolva
