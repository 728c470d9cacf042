#pragma once
// A count of the edits written into the records pictures are drawn from where they are held: sprite definitions,
// portraits' set-ups, the vanity items they wear and those items' overrides, brandings. A picture that holds the
// records it was drawn from is drawn again from them only when the count moved; records made anew need no note,
// since a picture holding the old ones sees new ones as other records.
#include <atomic>
#include <cstdint>

namespace tolva::model {

namespace detail {
inline std::atomic<uint64_t> pictureEdits{0};
}  // namespace detail

/// Says that such a record was written in place (a field set, an item worn or taken off, an override's layer
/// renamed): call it after the writes and before the pictures drawn from it are told to draw again. The records
/// are the game thread's, so the count is moved without a locked add.
inline void NotePictureEdit() {
  detail::pictureEdits.store(detail::pictureEdits.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

/// A number that moves with every edit noted, and only then.
inline uint64_t PictureEdits() { return detail::pictureEdits.load(std::memory_order_relaxed); }

}  // namespace tolva::model
