#pragma once
// A draw list built again in place, checked against one drawn from nothing: the part every such check shares.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gfx/draw_list.h"
#include "engine/ui/ui_system.h"

namespace tolva::testing {

/// Draws the list anew from nothing and, where it holds as many commands of the same kinds in the same order as
/// `kept` places, hands `check` each kept command beside the new one and its index. A count or kind that differs
/// fails and ends the check; `after` names the moment in each message.
template <class Check>
void CompareWithNewList(const DrawList& kept, const std::string& after, Check&& check) {
  const std::vector<DrawCmd> placed = kept.Placed();
  DrawList fresh;
  UiSystem::Get().BuildDrawList(fresh, true);
  ASSERT_EQ(placed.size(), fresh.Size()) << after;
  for (size_t i = 0; i < placed.size(); ++i) {
    const DrawCmd &a = placed[i], &b = fresh.Commands()[i];
    ASSERT_EQ(a.kind, b.kind) << after << ", command " << i;
    check(a, b, i);
  }
}

}  // namespace tolva::testing
