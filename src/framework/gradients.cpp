#include "framework/gradients.h"

#include <stdexcept>

#include "engine/scene/object.h"
#include "engine/scene/registry.h"

namespace tolva {

const char* GradientStyleName(GradientStyles s) {
  for (auto& [name, value] : EnumNames<GradientStyles>::Get())
    if (value == s) return name.c_str();
  return "?";
}

const ColorGradient& GradientConfig::GetComplexGradient(GradientStyles style) const {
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
  std::vector<std::string> rows;
  bool complete = ActiveAndEnabled() && Rows(rows);
  image->palette = complete ? rows : std::vector<std::string>{};
  image->greyed = complete && greyedOut;
  object().MarkDrawDirty();
}

bool PalettedImage::Rows(std::vector<std::string>& rows) const {
  if (palette.empty()) return false;
  rows = {palette};
  return true;
}

bool BichromaticPalettedImage::Rows(std::vector<std::string>& rows) const {
  if (paletteFG.empty() || paletteBG.empty()) return false;
  rows = {paletteBG, paletteFG};
  return true;
}

bool PalettedTeamIcon::Rows(std::vector<std::string>& rows) const {
  if (basePalette.empty() || teamColorA.empty() || teamColorB.empty()) return false;
  rows = {basePalette, teamColorA, teamColorB};
  return true;
}

TOLVA_ASSET(GradientConfig);
TOLVA_COMPONENT(TolvaGradient);
TOLVA_COMPONENT(PalettedImage);
TOLVA_COMPONENT(BichromaticPalettedImage);
TOLVA_COMPONENT(PalettedTeamIcon);

}  // namespace tolva
