#pragma once
// A change of what an object draws that layout may keep to the object: a label's new text.
#include <cstdint>

namespace tolva {

class Object;

/// Tells layout that only what the object draws changed, and with it perhaps its own measured size: where its
/// parent places it again alone, without moving its siblings or changing its own size, only the object is laid out
/// and drawn anew and no change is counted (`Object::Changes`); otherwise it is `Object::MarkLayoutDirty`.
void MarkContentChanged(Object& o);

/// What `MarkContentChanged` queues an object for in `Object::layoutQueued`, beside `kLayoutMoved` and
/// `kLayoutChanged`: a change not counted yet.
inline constexpr uint8_t kLayoutContent = 4;

}  // namespace tolva
