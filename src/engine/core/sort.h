#pragma once
#include <iterator>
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

}  // namespace tolva
