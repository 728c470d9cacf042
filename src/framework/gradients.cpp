/*
 * Puts configured gradients and palette rows on the Image of the same object. ChangeGradient finds
 * the style by name in the shared config and copies its end colours; SetVerticesDirty gathers rows
 * through Rows and hands them to the image.
 */
#include "framework/gradients.h"

#include <array>
#include <stdexcept>
#include <string_view>

#include "engine/scene/object.h"
#include "engine/scene/registry.h"

namespace tolva {

const char* GradientStyleName(GradientStyles s) {
  for (auto& [name, value] : EnumNames<GradientStyles>::Get())
    if (value == s) return name.c_str();
  return "?";
}

const ColorGradient& GradientConfig::GetComplexGradient(GradientStyles style) const {
  // The table is keyed by style name, so its keys must match the enumeration's names exactly.
  auto it = complexGradients.find(GradientStyleName(style));
  if (it == complexGradients.end())
    throw std::out_of_range(std::string("no gradient for style ") + GradientStyleName(style) + " in " + Name());
  return it->second;
}

void TolvaGradient::OnEnable() { ChangeGradient(m_Gradient, false); }

void TolvaGradient::ChangeGradient(GradientStyles style, bool editorMode) {
  m_Gradient = style;
  Image* image = object().Get<Image>();
  if (GradientConfig* config = m_Config.get()) {
    // The shared table is only read here; editor mode has nothing further to protect.
    (void)editorMode;
    const ColorGradient& g = config->GetComplexGradient(style);
    // Only the first and last colours count: red, green, blue draws as red to blue, and a single
    // colour fills both ends. An empty list leaves the image as it was.
    if (image && !g.colors.empty()) {
      image->color = g.colors.front();
      image->to = g.colors.back();
      image->gradient = direction;
    }
  }
  object().MarkDrawDirty();
}

void PaletteEffect::SetVerticesDirty() {
  Image* image = object().Get<Image>();
  if (!image) return;
  std::array<std::string_view, 3> rows{};
  // A disabled effect passes no rows and no grey, instead of returning early, so the image is told
  // to drop its palette.
  size_t count = ActiveAndEnabled() ? Rows(rows) : 0;
  // An image that draws as it did is left as it was; one in new rows of the same art keeps what it drew.
  image->SetPalette(std::span<const std::string_view>(rows.data(), count), count > 0 && greyedOut);
}

size_t PalettedImage::Rows(std::array<std::string_view, 3>& rows) const {
  if (palette.empty()) return 0;
  rows[0] = palette;
  return 1;
}

size_t BichromaticPalettedImage::Rows(std::array<std::string_view, 3>& rows) const {
  if (paletteFG.empty() || paletteBG.empty()) return 0;
  // Order matters: paletteBG is row 0 and paletteFG row 1.
  rows[0] = paletteBG, rows[1] = paletteFG;
  return 2;
}

size_t PalettedTeamIcon::Rows(std::array<std::string_view, 3>& rows) const {
  // All three names are needed; one empty name gives no rows rather than a partial set.
  if (basePalette.empty() || teamColorA.empty() || teamColorB.empty()) return 0;
  rows[0] = basePalette, rows[1] = teamColorA, rows[2] = teamColorB;
  return 3;
}

TOLVA_ASSET(GradientConfig);
TOLVA_COMPONENT(TolvaGradient);
TOLVA_COMPONENT(PalettedImage);
TOLVA_COMPONENT(BichromaticPalettedImage);
TOLVA_COMPONENT(PalettedTeamIcon);

}  // namespace tolva
