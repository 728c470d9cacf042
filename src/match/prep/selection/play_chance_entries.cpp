/*
 * Fills two detail entries for a champion and one of its plays. Each Set ignores a missing
 * champion or play, computes or picks its values, writes them to widgets that may be absent, and
 * ends by passing the same arguments on to an optional play card. The aspect entry keeps the two
 * computed powers, which its accessors return, while the initiative entry builds a translation
 * term from phase names.
 */
#include "match/prep/selection/play_chance_entries.h"

#include <fmt/format.h>

namespace tolva {

using Utils = PlaySelectionAspectsUtils;
using namespace selection;

namespace {

// The cast yields null both for an empty handle and for a component that does not implement
// IChampionPlayCard; in either case the card is left alone.
void FillCard(const Handle<Component>& card, const ChampionRef& champion, const PlayDataRef& play,
              const std::optional<std::vector<proto::MetaPhase>>& phases, bool isPowerplay) {
  if (auto* c = dynamic_cast<IChampionPlayCard*>(card.get())) c->Set(champion, play, phases, isPowerplay);
}

std::string AspectTerm(proto::Aspect aspect) { return "Object/Attribute/Aspect" + proto::TextName(aspect); }

}  // namespace

void PlayChanceAspectEntryWI::Describe(Fields& f) {
  f("_algorithmSettings", _algorithmSettings)("_ownTeam", _ownTeam)("_opponentTeam", _opponentTeam);
  f("_title", _title)("_description", _description.label)("_blueAspectName", _blueAspectName.label);
  f("_redAspectName", _redAspectName.label)("_blueAspectValue", _blueAspectValue)("_redAspectValue", _redAspectValue);
  f("_championCard", _championCard)("_blueAspect", _blueAspect)("_redAspect", _redAspect)("_roles", _roles);
}

void PlayChanceAspectEntryWI::Set(const ChampionRef& champion, const PlayDataRef& play,
                                  const std::optional<std::vector<proto::MetaPhase>>& phases, bool isPowerplay) {
  if (!champion || !play) return;
  auto own = _ownTeam.Value();
  auto opponent = _opponentTeam.Value();
  // Without an opponent the own team stands in, so a defence value can still be worked out and
  // shown.
  if (!opponent) opponent = own;
  // The offence comes from the champion and the own team on the blue side, the defence from the
  // play and the opponent on the red side. The labels below print these stored values.
  offense_ = Utils::GetOffensiveAspectPower(*play, proto::SIDE_BLUE, own.get(), *champion, true, 0);
  defense_ = Utils::GetDefensiveAspectPower(*play, proto::SIDE_RED, opponent.get(), 0);
  _blueAspectName.Set(AspectTerm(champion->aspect));
  _redAspectName.Set(AspectTerm(play->defenseAspect));
  if (auto* i = _blueAspect.get()) i->Set(AspectSprite(champion->aspect));
  if (auto* i = _redAspect.get()) i->Set(AspectSprite(play->defenseAspect));
  if (auto* l = _blueAspectValue.get()) l->SetText(fmt::format("{}", offense_));
  if (auto* l = _redAspectValue.get()) l->SetText(fmt::format("{}", defense_));
  // The aspects are terms: the description shows their names.
  _description.params = {{"ASPECT_BLUE", AspectTerm(champion->aspect), true},
                         {"ASPECT_RED", AspectTerm(play->defenseAspect), true}};
  _description.Set("Popup/PlayDetails/Info/Aspects/Desc");
  std::vector<proto::Role> rolling;
  // Find gives null when the play has no entry for blue; `rolling` then stays empty. A role that
  // is listed but marked false does not roll either.
  if (const auto* blue = play->isDiceRollParticipant.Find(proto::SIDE_BLUE))
    for (proto::Role role : blue->Keys())
      if (blue->At(role)) rolling.push_back(role);
  // Walks the images, not the roles, so leftover images are reset: with two rolling roles and
  // three images, the third gets an empty name and does not keep the icon of an earlier play.
  // Roles beyond the number of images are not drawn.
  for (size_t k = 0; k < _roles.size(); ++k)
    if (auto* image = _roles[k].get())
      image->Set(k < rolling.size() ? "Champions/Role/Atlas[Ico_Position_" + proto::TextName(rolling[k]) + "]" : "");
  FillCard(_championCard, champion, play, phases, isPowerplay);
}

void PlayChanceInitiativeEntryWI::Describe(Fields& f) {
  f("_phaseDescription", _phaseDescription.label)("_initiative", _initiative)("_championCard", _championCard);
  f("_powerSpike", _powerSpike);
}

void PlayChanceInitiativeEntryWI::Set(const ChampionRef& champion, const PlayDataRef& play,
                                      const std::optional<std::vector<proto::MetaPhase>>& phases, bool isPowerplay) {
  if (!champion || !play) return;
  _phaseDescription.SetParam("CHAMPION", champion->name.value_or(""));
  std::string term = "Popup/PlayDetails/Info/Phase/Desc/";
  // A given list replaces the play's own phase in both the strip and the text. The names are
  // joined in list order without a separator, so two phases select one combined term, and a
  // different order would select a different term.
  if (phases) {
    if (auto* strip = _powerSpike.get()) strip->ShowPhases(*phases);
    for (proto::MetaPhase p : *phases) term += proto::TextName(p);
  } else {
    if (auto* strip = _powerSpike.get()) strip->Show(play->metaPhase);
    term += proto::TextName(play->metaPhase);
  }
  _phaseDescription.Set(term);
  if (auto* l = _initiative.get()) l->SetText(std::to_string(play->initiative));
  FillCard(_championCard, champion, play, phases, isPowerplay);
}

TOLVA_COMPONENT(PlayChanceAspectEntryWI);
TOLVA_COMPONENT(PlayChanceInitiativeEntryWI);

}  // namespace tolva
