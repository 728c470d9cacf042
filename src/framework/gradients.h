#pragma once
// Paletted images and named gradients: components beside an image that decide its palette rows and gradient
// colours. They write the image's own fields; the image redraws when one of them asks it to.
#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/enum_members.h"
#include "engine/scene/asset.h"
#include "engine/scene/component.h"
#include "engine/ui/image.h"

namespace tolva {

/// Named gradient styles, in their saved order (content writes them by name).
enum class GradientStyles : int32_t {
  ButtonNormal,
  ButtonPressed,
  ButtonSelected,
  ButtonDisabled,
  WarningNormal,
  WarningPressed,
  WarningSelected,
  WarningDisabled,
  CTANormal,
  CTAPressed,
  CTASelected,
  CTADisabled,
  GoldRewardMatchVis,
  Player,
  Opponent,
  FillProgress,
  Header_01,
  Header_02,
  Header_03,
  Divider_01,
  Divider_02,
  Divider_03,
  Footer,
  MatchDragon,
  MatchHydra,
  DiceRollNeutral,
  DeadPlayer,
  PlaySelectUserNormal,
  PlaySelectUserPressed,
  PlaySelectUserSelected,
  PlaySelectUserDisabled,
  PlaySelectOppNormal,
  PlaySelectOppPressed,
  PlaySelectOppSelected,
  PlaySelectOppDisabled,
  CurrentMatch,
  MatchHomeNormal,
  MatchHomePressed,
  MatchHomeSelected,
  MatchHomeDisabled,
  LineupSwapDisabled,
  PlaySelectionCardNormal,
  PlaySelectionCardInactive,
  PlaySelectionCardHighlighted,
  ChampionBorderGold,
  ChampionBorderSilver,
  ChampionBorderBlue,
  ChampionBorderRed,
  ChampionBorderInactiveRed,
  ChampionBorderInactiveBlue,
  ChampionBorderDarkGrey,
  ChampionBorderSelectedBlue,
  ChampionBorderSelectedRed,
  ChampionBorderDisabledRed,
  ChampionBorderDisabledBlue,
  AspectBoosted,
  Panel1,
  DecorationGold,
  CircleButtonDisabled,
  CircleButtonActive,
  OpponentHeader,
  CTAGreenNormal,
  CTAGreenPressed,
  CTAGreenSelected,
  CTAGreenDisabled,
  PlayerFade,
  OpponentFade,
  PrimaryUser,
  PrimaryOpponent,
};
inline constexpr int kGradientStyleCount = 69;

/// The member name of a style ("CTANormal").
const char* GradientStyleName(GradientStyles s);

/// A colour gradient: colour keys spread evenly from the first to the last.
struct ColorGradient {
  std::vector<Color> colors;
  void Describe(Fields& f) { f("colors", colors); }
};

/// The shared table of gradients by style. Content lists every style by name.
class GradientConfig : public Asset {
 public:
  void Describe(Fields& f) override { f("complexGradients", complexGradients); }
  /// The gradient of `style`; throws std::out_of_range when the table lacks it.
  const ColorGradient& GetComplexGradient(GradientStyles style) const;

  std::map<std::string, ColorGradient> complexGradients;
};

/// Colours its object's image with a named gradient from the configuration, along `direction`.
class TolvaGradient : public Component {
 public:
  void Describe(Fields& f) override {
    f.Required("m_Config", m_Config)("m_Gradient", m_Gradient)("direction", direction);
    f.Op("ChangeGradient", &TolvaGradient::ChangeStyle);
  }
  void OnEnable() override;

  /// Stores the style, takes its first and last colour keys from the configuration, and redraws. Without a
  /// configuration only the style is stored (the image redraws with its old colours). A style missing from the
  /// configuration throws after the style is stored, leaving the colours and the drawing as they were.
  void ChangeGradient(GradientStyles style, bool editorMode);
  void ChangeStyle(GradientStyles style) { ChangeGradient(style, false); }
  /// Reads or writes the style without redrawing.
  GradientStyles gradient() const { return m_Gradient; }
  void set_gradient(GradientStyles s) { m_Gradient = s; }

  Handle<GradientConfig> m_Config;
  GradientStyles m_Gradient = GradientStyles::ButtonNormal;
  GradientDir direction = GradientDir::Vertical;
};

/// Base of the palette effects: while active and complete, the image draws with the effect's palette rows and
/// greyed flag; otherwise with none. `SetVerticesDirty` applies the fields (the image's rebuild).
class PaletteEffect : public Component {
 public:
  void OnEnable() override { SetVerticesDirty(); }
  void OnDisable() override { SetVerticesDirty(); }
  void SetVerticesDirty();
  bool greyedOut = false;

 protected:
  /// Fills the rows and gives their number; 0 when a required palette is empty.
  virtual size_t Rows(std::array<std::string_view, 3>& rows) const = 0;
};

/// One palette.
class PalettedImage : public PaletteEffect {
 public:
  void Describe(Fields& f) override { f("palette", palette)("greyedOut", greyedOut); }
  std::string palette;

 protected:
  size_t Rows(std::array<std::string_view, 3>& rows) const override;
};

/// A background and a foreground palette: the art's grey levels take the background, its green weight the
/// foreground.
class BichromaticPalettedImage : public PaletteEffect {
 public:
  void Describe(Fields& f) override { f("paletteFG", paletteFG)("paletteBG", paletteBG)("greyedOut", greyedOut); }
  std::string paletteFG, paletteBG;

 protected:
  size_t Rows(std::array<std::string_view, 3>& rows) const override;
};

/// A base palette and two team colours.
class PalettedTeamIcon : public PaletteEffect {
 public:
  void Describe(Fields& f) override {
    f("basePalette", basePalette)("teamColorA", teamColorA)("teamColorB", teamColorB)("greyedOut", greyedOut);
  }
  std::string basePalette, teamColorA, teamColorB;

 protected:
  size_t Rows(std::array<std::string_view, 3>& rows) const override;
};

}  // namespace tolva

TOLVA_ENUM_MEMBERS(tolva::GradientStyles, ButtonNormal, ButtonPressed, ButtonSelected, ButtonDisabled, WarningNormal,
                   WarningPressed, WarningSelected, WarningDisabled, CTANormal, CTAPressed, CTASelected, CTADisabled,
                   GoldRewardMatchVis, Player, Opponent, FillProgress, Header_01, Header_02, Header_03, Divider_01,
                   Divider_02, Divider_03, Footer, MatchDragon, MatchHydra, DiceRollNeutral, DeadPlayer,
                   PlaySelectUserNormal, PlaySelectUserPressed, PlaySelectUserSelected, PlaySelectUserDisabled,
                   PlaySelectOppNormal, PlaySelectOppPressed, PlaySelectOppSelected, PlaySelectOppDisabled,
                   CurrentMatch, MatchHomeNormal, MatchHomePressed, MatchHomeSelected, MatchHomeDisabled,
                   LineupSwapDisabled, PlaySelectionCardNormal, PlaySelectionCardInactive, PlaySelectionCardHighlighted,
                   ChampionBorderGold, ChampionBorderSilver, ChampionBorderBlue, ChampionBorderRed,
                   ChampionBorderInactiveRed, ChampionBorderInactiveBlue, ChampionBorderDarkGrey,
                   ChampionBorderSelectedBlue, ChampionBorderSelectedRed, ChampionBorderDisabledRed,
                   ChampionBorderDisabledBlue, AspectBoosted, Panel1, DecorationGold, CircleButtonDisabled,
                   CircleButtonActive, OpponentHeader, CTAGreenNormal, CTAGreenPressed, CTAGreenSelected,
                   CTAGreenDisabled, PlayerFade, OpponentFade, PrimaryUser, PrimaryOpponent);
