// The values of a club's identity that any screen shows: its country, its emblem and badge, and a team handed on
// as a descriptor with the screen it was scouted from.
#include <cctype>

#include "framework/one_field_view.h"
#include "model/model_vars.h"
#include "shell/header/header.h"

namespace tolva {

namespace {

model::Str UpperCased(const model::Str& s) {
  if (!s) return std::nullopt;
  std::string out = *s;
  for (auto& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool Empty(const model::Str& s) { return !s || s->empty(); }

}  // namespace

TOLVA_VIEW(TagFromTeam, SceneStringViewBase, TeamReference, "_team", r.tag);
TOLVA_VIEW(JerseyIconFromBranding, SceneSpriteDefinitionViewBase, BrandingReference, "_branding",
           r.JerseyPatternIconSpriteDefinition());
TOLVA_VIEW(CountryFromTeam, SceneStringViewBase, TeamReference, "_team", r.nationalityId);
TOLVA_VIEW(CountryFromPlayer, SceneStringViewBase, PlayerReference, "_player", r.nationalityId);
TOLVA_VIEW(CountryFromTeamPreview, SceneStringViewBase, TeamPreviewReference, "_teamPreview",
           UpperCased(r.nationality));
TOLVA_VIEW(BrandingFromTeamPreview, SceneBrandingViewBase, TeamPreviewReference, "_teamPreview", r.branding);
TOLVA_VIEW(EmblemBadgeFromBranding, SceneStringViewBase, BrandingReference, "_branding",
           Empty(r.badge) ? model::Str{} : model::Str("Emblem/Badges/Atlas[" + *r.badge + "]"));
TOLVA_VIEW(EmblemSpriteDefinitionFromBranding, SceneSpriteDefinitionViewBase, BrandingReference, "_branding",
           Empty(r.emblem) ? nullptr : r.EmblemSpriteDefinition());

}  // namespace tolva
