#include "widgets/portrait/branding_palette.h"

#include <array>
#include <string_view>

#include "engine/scene/registry.h"

namespace tolva {

namespace {
/// The ids of three rows of a table, or none when a row is not found (the art is then drawn in its own grey).
std::array<PaletteId, 3> RowsOf(const PaletteTable* table, std::string_view first, const model::Str& a,
                                const model::Str& b) {
  if (!table) return {};
  std::array<PaletteId, 3> ids{};
  const std::string_view names[3] = {first, a ? std::string_view(*a) : "", b ? std::string_view(*b) : ""};
  for (size_t i = 0; i < 3; ++i) {
    const PaletteTable::Entry& e = table->Find(names[i]);
    if (e.row.empty()) return {};
    ids[i] = e.id;
  }
  return ids;
}
}  // namespace

void BrandingPalette::OnEnable() {
  _branding->Subscribe(this);
  OnValueChanged();
}

void BrandingPalette::OnDisable() { _branding->Unsubscribe(this); }

void BrandingPalette::OnValueChanged() {
  auto branding = _branding->Value();
  if (!branding) {
    emblemRows_->Set({});
    jerseyRows_->Set({});
    return;
  }
  const model::Branding& b = *branding;
  emblemRows_->Set(RowsOf(_emblemColorConfig.get(), "Emblem_BaseColours", b.colorA, b.colorB));
  const std::string_view base = b.jerseyBaseColor ? std::string_view(*b.jerseyBaseColor) : std::string_view();
  jerseyRows_->Set(RowsOf(_jerseyColorConfig.get(), base, b.colorA, b.colorB));
}

TOLVA_ASSET(BrandingPalette);

}  // namespace tolva
