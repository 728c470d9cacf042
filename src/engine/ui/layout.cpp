/*
 * Describes padding to the type system, so that it can be loaded from a node and printed. The
 * TypeInfo is built once, on first use; its loader resolves and parses each number, then spreads
 * one, two or four of them over the sides.
 */
#include "engine/ui/layout.h"

#include <charconv>

#include "engine/content/library.h"

namespace tolva {

namespace {
void LoadInsets(void* p, const Node& node, LoadContext& ctx) {
  auto& in = *static_cast<Insets*>(p);
  std::vector<float> v;
  auto number = [&](const Node& n) {
    float f = 0;
    Node r = ctx.Resolve(n);
    auto [end, ec] = std::from_chars(r.text.data(), r.text.data() + r.text.size(), f);
    // Parsing stops quietly at the first character that does not belong to a number: "12px" gives
    // 12, and only the check on the end refuses it.
    if (ec != std::errc() || end != r.text.data() + r.text.size()) ctx.Error(r, "expected a number, got \"" + r.text + "\"");
    v.push_back(f);
  };
  if (node.IsScalar()) number(node);
  else if (node.IsSequence())
    for (auto& i : node.items) number(i);
  // For example, [4, 8] pads top and bottom by 4, right and left by 8.
  if (v.size() == 1) in = {v[0], v[0], v[0], v[0]};
  else if (v.size() == 2) in = {v[0], v[1], v[0], v[1]};
  else if (v.size() == 4) in = {v[0], v[1], v[2], v[3]};
  else ctx.Error(node, "padding is one number, [vertical, horizontal] or [top, right, bottom, left]");
}
}  // namespace

const TypeInfo& TypeOfCustom<Insets>::Get() {
  static const TypeInfo info = [] {
    TypeInfo t{Kind::Custom, "insets"};
    t.assign = &detail::AssignAs<Insets>;
    t.load = &LoadInsets;
    t.print = [](const void* p) {
      auto& i = *static_cast<const Insets*>(p);
      return "[" + std::to_string(i.top) + ", " + std::to_string(i.right) + ", " + std::to_string(i.bottom) + ", " +
             std::to_string(i.left) + "]";
    };
    return t;
  }();
  return info;
}

}  // namespace tolva
