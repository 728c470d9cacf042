#pragma once
// The branding field a pick last wrote in place. A reader told of a change in a branding it looked at before
// looks at that one field when it is all that changed, and at every field otherwise.
#include <cstdint>
#include <optional>

#include "model/branding.h"
#include "model/picture_edits.h"
#include "model/string_enums.h"

namespace tolva {

/// The fields of a branding a pick writes, one at a time.
enum class BrandingField : uint8_t { Emblem, ColorA, ColorB, JerseyBaseColor, JerseyPattern };

/// Every field, in the order of their values.
inline constexpr BrandingField kBrandingFields[] = {BrandingField::Emblem, BrandingField::ColorA, BrandingField::ColorB,
                                                    BrandingField::JerseyBaseColor, BrandingField::JerseyPattern};

/// The field of `b` named so.
inline model::Str& BrandingFieldOf(model::Branding& b, BrandingField field) {
  switch (field) {
    case BrandingField::Emblem: return b.emblem;
    case BrandingField::ColorA: return b.colorA;
    case BrandingField::ColorB: return b.colorB;
    case BrandingField::JerseyBaseColor: return b.jerseyBaseColor;
    case BrandingField::JerseyPattern: break;
  }
  return b.jerseyPattern;
}
inline const model::Str& BrandingFieldOf(const model::Branding& b, BrandingField field) {
  return BrandingFieldOf(const_cast<model::Branding&>(b), field);
}

/// The kind of item whose pick writes the field (both colours are picked from the colours).
inline const model::BrandingType& BrandingTypeOf(BrandingField field) {
  switch (field) {
    case BrandingField::Emblem: return model::BrandingType::EMBLEM;
    case BrandingField::ColorA:
    case BrandingField::ColorB: return model::BrandingType::COLOR_AB;
    case BrandingField::JerseyBaseColor: return model::BrandingType::JERSEY_COLOR;
    case BrandingField::JerseyPattern: break;
  }
  return model::BrandingType::JERSEY_PATTERN;
}

/// The field a pick of an item of `type` writes; `colorA` tells the colours apart. None for another kind.
inline std::optional<BrandingField> BrandingFieldPicked(const model::BrandingType* type, bool colorA) {
  if (type == &model::BrandingType::COLOR_AB) return colorA ? BrandingField::ColorA : BrandingField::ColorB;
  for (BrandingField f : kBrandingFields)
    if (f != BrandingField::ColorA && f != BrandingField::ColorB && type == &BrandingTypeOf(f)) return f;
  return std::nullopt;
}

namespace detail {
/// The last branding field noted: the record and the picture edit that wrote it.
struct BrandingEdit {
  uint64_t edit = 0;
  const model::Branding* record = nullptr;
  BrandingField field = BrandingField::Emblem;
};
inline BrandingEdit lastBrandingEdit;
}  // namespace detail

/// Notes one field written into `b` where it is held: the picture edit (`model::NotePictureEdit`) that says so.
inline void NoteBrandingEdit(const model::Branding& b, BrandingField field) {
  model::NotePictureEdit();
  detail::lastBrandingEdit = {model::PictureEdits(), &b, field};
}

/// What a reader of a branding knows of the one it looked at last: the record, held so that no other takes its
/// place in memory, and the picture edits noted by then.
class BrandingSeen {
 public:
  /// The one field written into `now` since it was seen, when that is all that changed: `now` is the record seen,
  /// and the one picture edit noted since is that field's. None: every field is to be looked at.
  std::optional<BrandingField> OnlyEdited(const model::Ptr<model::Branding>& now) const {
    const detail::BrandingEdit& e = detail::lastBrandingEdit;
    if (!now || now != held_ || e.record != now.get() || e.edit != edits_ + 1 || model::PictureEdits() != e.edit)
      return std::nullopt;
    return e.field;
  }
  /// `now` was looked at as it stands; the handle is taken only when the record is another.
  void Saw(const model::Ptr<model::Branding>& now) {
    if (held_ != now) held_ = now;
    edits_ = model::PictureEdits();
  }

 private:
  model::Ptr<model::Branding> held_;
  uint64_t edits_ = 0;
};

}  // namespace tolva
