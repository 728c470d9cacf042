#pragma once
// Small pieces the play-selection widgets share: showing objects, styling gradients, terms with parameters and the
// sprite addresses of champions, aspects, roles and plays.
#include <optional>
#include <string>

#include "backend/content/cdn_system.h"
#include "engine/scene/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "framework/gradients.h"
#include "framework/loca.h"
#include "match/prep/selection/play_selection_utils.h"

namespace tolva::selection {

inline void Show(const Handle<Object>& o, bool shown) {
  if (Object* p = o.get()) p->SetActive(shown);
}
template <class C>
inline void ShowOwner(const Handle<C>& c, bool shown) {
  if (C* p = c.get()) p->object().SetActive(shown);
}
inline void Style(const Handle<TolvaGradient>& g, GradientStyles style) {
  if (TolvaGradient* p = g.get()) p->ChangeStyle(style);
}
inline void Tint(const Handle<Image>& image, Color c) {
  if (Image* p = image.get()) p->SetColor(c);
}
/// Alpha, touches and interaction of a canvas group.
inline void SetAlpha(const Handle<CanvasGroup>& g, float alpha) {
  if (CanvasGroup* p = g.get()) p->SetAlpha(alpha);
}

/// A label showing a term, filled with parameters; the last term shown is kept for whoever asks.
struct TermLabel {
  Handle<Label> label;
  std::string shownTerm;
  LocaParams params;
  void Set(std::string term) {
    shownTerm = std::move(term);
    Label* l = label.get();
    if (!l) return;
    if (params.empty())
      l->SetTerm(shownTerm);
    else
      l->SetText(LocaUtils::GetTranslationWithParams(shownTerm, params));
  }
  void SetParam(const std::string& name, std::string value) {
    for (auto& p : params)
      if (p.name == name) {
        p.value = std::move(value);
        return;
      }
    params.push_back({name, std::move(value), false});
  }
  void SetShown(bool shown) {
    if (Label* l = label.get()) l->object().SetActive(shown);
  }
};

inline Color Rgba(int r, int g, int b, int a) { return {r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }
inline const Color kWhite{1, 1, 1, 1};

inline std::string ChampionMapSprite(proto::ChampionId id) {
  return "Match/MatchWorld/Atlas[Map_Champ_" + std::to_string(static_cast<int>(id)) + "]";
}
inline std::string AspectSprite(proto::Aspect aspect) {
  return "Match/MatchUI/Atlas[Ico_Aspect_" + proto::TextName(aspect) + "]";
}
inline std::string RoleSprite(proto::Role role) {
  return "Champions/Role/Atlas[Ico_Role_" + proto::TextName(role) + "]";
}
inline std::string PlaySprite(proto::PlayName play) {
  return "Match/MatchUI/Atlas[Ico_Play_" + proto::TextName(play) + "]";
}
inline std::string PlayNameTerm(proto::PlayName play) { return "Match/Play/" + proto::TextName(play) + "/Name"; }
/// "Match/PlaySelection/MapButton/Focus" + the role's name.
inline std::string FocusTerm(proto::Role role) { return "Match/PlaySelection/MapButton/Focus" + proto::TextName(role); }
/// The laner of a lane: Top, Mid, Bot; Unspecified for any other lane.
inline proto::Role LanerOf(proto::matchcalc::Lane lane) {
  switch (lane) {
    case proto::matchcalc::LANE_TOP: return proto::ROLE_TOP;
    case proto::matchcalc::LANE_MID: return proto::ROLE_MID;
    case proto::matchcalc::LANE_BOT: return proto::ROLE_BOT;
    default: return proto::ROLE_UNSPECIFIED;
  }
}
/// The role a variant number stands for (variant + 1); Unspecified outside the five roles.
inline proto::Role RoleOfVariant(int variant) {
  return variant >= 0 && variant <= 4 ? static_cast<proto::Role>(variant + 1) : proto::ROLE_UNSPECIFIED;
}

}  // namespace tolva::selection
