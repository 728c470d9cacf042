#include "widgets/portrait/branding_palette.h"

#include <array>
#include <string_view>

#include "engine/core/same_text.h"
#include "engine/scene/registry.h"
#include "widgets/portrait/branding_edits.h"
#include "widgets/portrait/names.h"

namespace tolva {

namespace {
/// The id of a colour's row in a table; 0 when the table or the row is missing.
PaletteId RowOf(const PaletteTable* table, std::string_view name) { return table ? table->Find(name).id : 0; }

std::string_view Text(const model::Str& s) { return s ? std::string_view(*s) : std::string_view(); }
}  // namespace

void BrandingPalette::Find(Named& n, const model::Str& name) {
  for (const Named& f : found_)
    if (f.valid && SameName(f.name, name)) {
      WriteName(n.name, name);
      n.emblem = f.emblem, n.jersey = f.jersey, n.valid = true;
      return;
    }
  WriteName(n.name, name);
  n.emblem = RowOf(emblemTable_, Text(n.name));
  n.jersey = RowOf(jerseyTable_, Text(n.name));
  n.valid = true;
  Named& kept = found_[foundNext_++ % found_.size()];
  WriteName(kept.name, name);
  kept.emblem = n.emblem, kept.jersey = n.jersey, kept.valid = true;
}

void BrandingPalette::OnEnable() {
  _branding->Subscribe(this);
  OnValueChanged();
}

void BrandingPalette::OnDisable() { _branding->Unsubscribe(this); }

void BrandingPalette::OnValueChanged() {
  model::Ptr<model::Branding> scratch;
  const model::Ptr<model::Branding>& branding = _branding->Read(scratch);
  if (!branding) {
    for (Named& n : named_) n.valid = false;
    emblemRows_->Set({});
    jerseyRows_->Set({});
    return;
  }
  const model::Branding& b = *branding;
  const PaletteTable *emblems = _emblemColorConfig.get(), *jerseys = _jerseyColorConfig.get();
  if (emblems != emblemTable_ || jerseys != jerseyTable_) {
    emblemTable_ = emblems, jerseyTable_ = jerseys;
    emblemBase_ = RowOf(emblems, "Emblem_BaseColours");
    for (Named& n : named_) n.valid = false;
    for (Named& n : found_) n.valid = false;
  }
  // Only a name that changed is looked up: a new colour A finds its two rows, and the rest is as found before.
  // After a pick on the branding seen last, only the field it wrote is compared, and a pick of no colour writes no
  // row.
  const std::optional<BrandingField> only = seen_.OnlyEdited(branding);
  seen_.Saw(branding);
  const model::Str* names[] = {&b.colorA, &b.colorB, &b.jerseyBaseColor};
  constexpr BrandingField kFields[] = {BrandingField::ColorA, BrandingField::ColorB, BrandingField::JerseyBaseColor};
  bool found = false;
  for (size_t i = 0; i < named_.size(); ++i) {
    Named& n = named_[i];
    if (n.valid && ((only && *only != kFields[i]) || SameName(n.name, *names[i]))) continue;
    Find(n, *names[i]);
    found = true;
  }
  if (!found) return;
  // A row that is not found leaves the art in its own grey: all three rows, or none.
  auto rows = [](PaletteId first, PaletteId a, PaletteId c) {
    return first && a && c ? std::array<PaletteId, 3>{first, a, c} : std::array<PaletteId, 3>{};
  };
  emblemRows_->Set(rows(emblemBase_, named_[0].emblem, named_[1].emblem));
  jerseyRows_->Set(rows(named_[2].jersey, named_[0].jersey, named_[1].jersey));
}

TOLVA_ASSET(BrandingPalette);

}  // namespace tolva
