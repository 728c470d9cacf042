#pragma once
// The portrait builder's records: a sprite atlas's description of a section's frame, and a portrait described
// section by section for export.
#include <cstdint>
#include <string>
#include <vector>

#include "model/record.h"

namespace tolva::model {

/// A rectangle in pixels: a trimmed sprite's place and size inside its source, or (w and h only) the source's size.
struct SizeData {
  int32_t x = 0, y = 0, w = 0, h = 0;
  void Describe(Fields& f) { f("x", x)("y", y)("w", w)("h", h); }
};

struct FrameData {
  SizeData spriteSourceSize, sourceSize;
  void Describe(Fields& f) { f("spriteSourceSize", spriteSourceSize)("sourceSize", sourceSize); }
};

/// An atlas's JSON description of a section; only its first frame counts.
struct TextureJsonData {
  std::vector<FrameData> frames;
  void Describe(Fields& f) { f("frames", frames); }
};

/// One section for export: its sprite's and palette's names, and its scale and offset as texts, x then y.
struct SectionConfig {
  std::string image, palette;
  std::vector<std::string> scale, offset;
  void Describe(Fields& f) { f("image", image)("palette", palette)("scale", scale)("offset", offset); }
};

struct ExportablePortraitConfig {
  SectionConfig head, hair, face, clothingBot, clothingMid, arms, clothingTop;
  void Describe(Fields& f) {
    f("head", head)("hair", hair)("face", face)("clothingBot", clothingBot)("clothingMid", clothingMid)("arms", arms)(
        "clothingTop", clothingTop);
  }
};

}  // namespace tolva::model
