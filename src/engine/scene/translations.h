#pragma once
// What moving objects by `Object::Translate` asks of the objects that follow them.
#include <cstdint>

namespace tolva {

/// How many translations objects have had to catch up with since the program began: each one of an object with
/// children, which its descendants follow when next read. One of an object with none counts nothing: nothing
/// follows it, so every other object stays up to date.
uint64_t FollowedTranslations();
/// How many ancestors translations brought up to date at once: a translation brings along its object's parent
/// alone (a scroll view reads its own rectangle each step); those further up catch up when next read.
uint64_t AncestorsBroughtAlong();

}  // namespace tolva
