#pragma once
// The branding field a pick last wrote in place. A reader told of a change in a branding it looked at before
// looks at that one field when it is all that changed, and at every field otherwise.
#include <cstdint>
#include <optional>

#include "model/branding.h"
#include "model/picture_edits.h"

namespace tolva {

/// The fields of a branding a pick writes, one at a time.
enum class BrandingField : uint8_t { Emblem, ColorA, ColorB, JerseyBaseColor, JerseyPattern };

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
