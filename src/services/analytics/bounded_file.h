#pragma once
// A line log in the data folder that never passes its size bound: the current file and one older generation.
#include <cstddef>
#include <string_view>

#include "engine/services/files.h"

namespace tolva {

/// Appends whole lines to `path` (owner-only, folder 0700). When a line would take the file past `maxBytes`, the
/// file becomes "<path>.1" (replacing the older one) and a new file begins, so the pair never holds more than
/// twice the bound. A line longer than the bound is dropped.
class BoundedFile {
 public:
  BoundedFile(files::Path path, size_t maxBytes) : path_(std::move(path)), maxBytes_(maxBytes) {}

  /// Appends `line` and a line break. False (and nothing written) for a line over the bound; throws FileError
  /// when the file cannot be written.
  bool Append(std::string_view line);
  const files::Path& Path() const { return path_; }
  files::Path OlderPath() const;
  size_t MaxBytes() const { return maxBytes_; }

 private:
  void Rotate();
  files::Path path_;
  size_t maxBytes_;
};

}  // namespace tolva
