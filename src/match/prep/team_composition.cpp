/*
 * Fills a two-part display with a team's strongest aspect and its strongest meta phase, each shown
 * as an icon and a label. Set takes the catalogue and the game configuration from the bound
 * references, asks the team for both results and passes them to SetAspect and SetMetaPhase, which
 * also work on their own with known values. The unspecified enum value stands for mixed throughout
 * and picks its own icon and term.
 */
#include "match/prep/team_composition.h"

#include "engine/services/format.h"

namespace tolva {

void TeamCompositionWI::Describe(Fields& f) {
  f("_algorithmSettings", _algorithmSettings)("_gameConfigData", _gameConfigData);
  f("_aspectIcon", _aspectIcon)("_metaPhaseIcon", _metaPhaseIcon);
  f("_aspectName", _aspectName)("_metaPhaseName", _metaPhaseName);
}

void TeamCompositionWI::Set(const model::Ptr<model::Team>& team, std::optional<Color> color) {
  auto catalogue = _algorithmSettings.Value();
  // The cast yields null both for an absent catalogue and for one of another type, so testing
  // lookups covers both cases.
  const auto* lookups = dynamic_cast<const model::AlgorithmLookups*>(catalogue.get());
  auto config = _gameConfigData.Value();
  proto::Aspect aspect = proto::ASPECT_UNSPECIFIED;
  proto::MetaPhase phase = proto::META_PHASE_UNSPECIFIED;
  // Without the team, the catalogue or the configuration there is nothing to score: both show as mixed.
  if (team && lookups) aspect = team->GetStrongestAspect(*lookups);
  // Only the phase needs the configuration: without it the aspect can still be shown while the
  // phase falls back to mixed.
  if (team && lookups && config) phase = team->GetStrongestMetaPhase(*lookups, *config);
  SetAspect(aspect, color);
  SetMetaPhase(phase, color);
}

void TeamCompositionWI::SetAspect(proto::Aspect aspect, std::optional<Color> color) {
  const bool mixed = aspect == proto::ASPECT_UNSPECIFIED;
  const std::string name = proto::TextName(aspect);
  if (auto* icon = _aspectIcon.get())
    icon->Set(mixed ? "Icons/Atlas[Ico_Gen_Unknown]" : "Match/MatchUI/Atlas[Ico_Aspect_" + name + "]", false, color,
              ImageType::Simple, UnloadMode::WhenDisabled);
  if (auto* label = _aspectName.get())
    label->SetTerm(mixed ? "Popup/TeamComposition/Aspect/Mixed" : "Object/Attribute/Aspect" + name);
}

void TeamCompositionWI::SetMetaPhase(proto::MetaPhase metaPhase, std::optional<Color> color) {
  const bool mixed = metaPhase == proto::META_PHASE_UNSPECIFIED;
  const std::string name = proto::TextName(metaPhase);
  if (auto* icon = _metaPhaseIcon.get())
    icon->Set(
        mixed ? "Icons/Atlas[Ico_Powerspike_Template]" : "ChampionSpikes/Img_Gen_Powerspike_" + text::AsciiUpper(name),
        false, color, ImageType::Simple, UnloadMode::WhenDisabled);
  // Icon key and term spell the same name differently: "Early" would end the key in EARLY and the
  // term in Early.
  if (auto* label = _metaPhaseName.get())
    label->SetTerm(mixed ? "Popup/TeamComposition/MetaPhase/Mixed"
                         : "Object/PowerSpike/Short/" + text::UpperFirst(text::AsciiLower(name)));
}

TOLVA_COMPONENT(TeamCompositionWI);

}  // namespace tolva
