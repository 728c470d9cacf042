/*
 * Turns a champion and a player-with-team context into the contents of the details modal.
 * ChampionDetailsWI::Set puts both on the shared context stacks, then UpdateChampion hands the
 * champion to the plays panel and to the topic panels; paging goes through UpdateChampion again
 * without pushing anew. The play cards and topic panels also subscribe to the context themselves,
 * so they redraw when the player changes while the champion stays. What Set pushed must be popped
 * by Closed, which OnDisable runs too. ChampionPlays holds the stateless lookups behind the cards,
 * and TimelineChampionDetailsOpener leaves a requested player for Set to pick up before it fires
 * the opening event.
 */
#include "match/prep/champions/champion_details.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/log.h"
#include "match/prep/tactics/tactic_system.h"

namespace tolva {

namespace mc = proto::matchcalc;

namespace {

// A term without a translation becomes empty text, so an infobox parameter can be blank but is
// still present.
std::string Tr(const std::string& term) { return Loca::Current().Translate(term).value_or(""); }
std::string AspectIcon(proto::Aspect a) { return "Match/MatchUI/Atlas[Ico_Aspect_" + proto::TextName(a) + "]"; }
std::string PositionIcon(proto::Role r) { return "Champions/Role/Atlas[Ico_Position_" + proto::TextName(r) + "]"; }
std::string AspectName(proto::Aspect a) { return Tr("Object/Attribute/Long/Aspect" + proto::TextName(a)); }

/// Whether the context's team (or the own team without one) is the own team; two missing ids count as equal.
bool IsOwnContext(const model::PlayerWithTeam* context, const model::Team* own) {
  // A context without a team stands for the own team, so the comparison then gives true. A context
  // team with no own team to compare against gives false.
  const model::Team* team = context && context->team ? context->team.get() : own;
  std::optional<int32_t> a = team ? std::optional(team->teamId) : std::nullopt;
  std::optional<int32_t> b = own ? std::optional(own->teamId) : std::nullopt;
  return a == b;
}

}  // namespace

// ---- the five plays ---------------------------------------------------------------------------------------------

std::vector<ChampionPlay> ChampionPlays::GetStandardPlays(const AlgorithmSettingsPtr& settings, proto::Role role,
                                                          const rules::Champion& champion) {
  // Phases that map to the same play are merged. A champion with Early: X, Mid: Y, Late: X gets
  // two entries: X with Early and Late, then Y with Mid.
  std::vector<ChampionPlay> out;
  const auto* byPhase = settings ? champion.standardPlays.Find(role) : nullptr;
  if (!byPhase) return out;
  for (size_t i = 0; i < byPhase->Size(); ++i) {
    proto::MetaPhase phase = byPhase->Keys()[i];
    const rules::PlayData& play = settings->GetStandardPlayData(byPhase->Values()[i], proto::SIDE_BLUE, role, phase,
                                                                proto::PLAY_MUTATION_UNSPECIFIED, false);
    // Plays are matched by id and not by phase. Each entry in `out` was created with a phase list,
    // so appending through `same->phases` never meets an empty optional.
    auto same = std::find_if(out.begin(), out.end(), [&](const ChampionPlay& p) { return p.play->id == play.id; });
    if (same != out.end())
      same->phases->push_back(phase);
    else
      out.push_back({PlayDataRef(settings, &play), std::vector<proto::MetaPhase>{play.metaPhase}});
  }
  return out;
}

// The first power play with the champion's id decides: if its lane mapping is empty or its variant
// is unusable, the search ends with null and does not go on to later entries.
PlayDataRef ChampionPlays::GetPowerPlay(const AlgorithmSettingsPtr& settings, const rules::Champion& champion) {
  if (!settings) return nullptr;
  for (const rules::PowerPlay& p : settings->AllPowerPlays()) {
    if (p.id != champion.powerPlay) continue;
    if (p.laneVariantMapping.Size() == 0) return nullptr;
    const std::string* id = p.Variant(p.laneVariantMapping.Values().front());
    // A slot can be filled with "-" to say that the lane has no variant, so it has to be caught
    // before the id is looked up as a play.
    if (!id || id->empty() || *id == "-") return nullptr;
    // An id that the catalogue lacks counts as having no power play. Other exceptions still reach
    // the caller.
    try {
      return PlayDataRef(settings, &settings->GetPlayData(*id, proto::SIDE_BLUE, champion.powerSpike,
                                                          proto::PLAY_MUTATION_UNSPECIFIED));
    } catch (const rules::CatalogueKeyError&) {
      return nullptr;
    }
  }
  return nullptr;
}

std::array<ChampionPlay, 5> ChampionPlays::FivePlays(const AlgorithmSettingsPtr& settings,
                                                     const rules::Champion& champion) {
  // The positions are fixed, because the index is what the cards and the play details go by. If
  // role A has a single play, slot 1 stays empty and the power play is still at 2. A role's third
  // and later plays are left out.
  std::array<ChampionPlay, 5> out;
  auto a = GetStandardPlays(settings, champion.preferredRoles[0], champion);
  auto b = GetStandardPlays(settings, champion.preferredRoles[1], champion);
  if (a.size() > 0) out[0] = a[0];
  if (a.size() > 1) out[1] = a[1];
  // The missing phase list is what marks this entry as the power play; the card then shows the
  // play's own phase.
  out[2] = {GetPowerPlay(settings, champion), std::nullopt};
  if (b.size() > 0) out[3] = b[0];
  if (b.size() > 1) out[4] = b[1];
  return out;
}

// One pass finds both candidates, so the catalogue need not be sorted. With ids 1, 3 and 7, a step
// of 1 from 3 gives 7; from 7 nothing is past it, so the wrap candidate 1 is taken. A step of -1
// from 1 wraps to 7. A lone champion is its own neighbour, and the result is a copy of the
// catalogue entry.
model::Ptr<rules::Champion> ChampionPlays::Neighbour(const rules::IAlgorithmSettings& settings,
                                                     proto::ChampionId current, int step) {
  const rules::Champion* best = nullptr;  // the nearest id past `current` in the direction of `step`
  const rules::Champion* wrap = nullptr;  // the far end, where paging starts again
  for (const rules::Champion& c : settings.AllChampions()) {
    bool past = step > 0 ? c.id > current : c.id < current;
    if (past && (!best || (step > 0 ? c.id < best->id : c.id > best->id))) best = &c;
    if (!wrap || (step > 0 ? c.id < wrap->id : c.id > wrap->id)) wrap = &c;
  }
  const rules::Champion* chosen = best ? best : wrap;
  return chosen ? std::make_shared<rules::Champion>(*chosen) : nullptr;
}

std::string ChampionPlays::WidePicture(proto::ChampionId id) {
  char digits[16];
  // Pads to at least three digits: 7 becomes "007" and 42 becomes "042", while a longer id keeps
  // all its digits.
  std::snprintf(digits, sizeof digits, "%03d", static_cast<int>(id));
  return std::string("Champions/Wide/Img_ChampWide_") + digits;
}

// ---- play card --------------------------------------------------------------------------------------------------

void ChampionDetailsPlayCardWI::Describe(Fields& f) {
  f("_playerTeamContext", _playerTeamContext)("_ownTeam", _ownTeam)("_opponentTeamContext", _opponentTeamContext);
  // The parts named as Required are used below without a null test. `_darken` is optional, and
  // UpdateUI tests it before use.
  f.Required("_championDetailsSystem", _championDetailsSystem).Required("_championImage", _championImage);
  f.Required("_offensiveAspectIcon", _offensiveAspectIcon).Required("_defensiveAspectIcon", _defensiveAspectIcon);
  f.Required("_offensiveFill", _offensiveFill).Required("_defensiveFill", _defensiveFill);
  f.Required("_powerSpikeImage", _powerSpikeImage).Required("_playNameLoca", _playNameLoca);
  f.Required("_initiativeText", _initiativeText)("_darken", _darken)("_maxFill", _maxFill);
  f("_blueFillColor", _blueFillColor)("_redFillColor", _redFillColor);
  f.Required("_silverEdge", _silverEdge).Required("_goldEdge", _goldEdge)("_playIndex", _playIndex);
  f("_analyticsSource", _analyticsSource);
  f.Op("OnClick", &ChampionDetailsPlayCardWI::OnClick);
}

// A context can change before the card has been given a play, which is why UpdateUI starts by
// checking for one.
void ChampionDetailsPlayCardWI::Setup() {
  Subscribe(_playerTeamContext, &ChampionDetailsPlayCardWI::UpdateUI);
  Subscribe(_opponentTeamContext, &ChampionDetailsPlayCardWI::UpdateUI);
}

// The fields are stored before the card is shown and redrawn, since UpdateUI works from them alone
// and is also run by the context subscriptions, which pass no champion or play.
void ChampionDetailsPlayCardWI::Set(const ChampionRef& champion, const PlayDataRef& play,
                                    const std::optional<std::vector<proto::MetaPhase>>& phases, bool isPowerplay) {
  _champion = champion;
  _play = play;
  _additionalMetaPhases = phases;
  _isPowerPlay = isPowerplay;
  object().SetActive(_champion && _play);  // a champion without that play shows no card
  UpdateUI();
}

float ChampionDetailsPlayCardWI::FillOf(float mine, float theirs, float maxFill) {
  float sum = mine + theirs;
  // A sum that is zero, negative, infinite or not a number would make the division meaningless, so
  // the share becomes 0.5 and the bar 0.3 × maxFill.
  float share = sum > 0 && std::isfinite(sum) ? mine / sum : 0.5f;
  return std::clamp((share - 0.2f) * maxFill, 0.f, 1.f);
}

void ChampionDetailsPlayCardWI::UpdateUI() {
  if (!_play || !_champion) return;  // not set yet
  auto context = _playerTeamContext.Value();
  auto own = _ownTeam.Value();
  auto opponent = _opponentTeamContext.Value();
  // Without a player there is nobody to judge the play for, so the card keeps what it showed last.
  if (!context || !context->player) return;
  const model::Team* team = context->team ? context->team.get() : own.get();
  bool isOwn = IsOwnContext(context.get(), own.get());
  // An own player's play is measured against the opponent, or against the own team when no
  // opponent is known. An opposing player's play is measured against the own team.
  const model::Team* facing = opponent ? opponent.get() : own.get();
  if (!isOwn) facing = own.get();

  // The availability check fills in the reasons, but the card shows just the yes or no.
  std::vector<ChampionDetailsUtils::PlayUnavailableReason> reasons;
  bool available =
      _darken && ChampionDetailsUtils::IsPlayAvailability(*_champion, _playIndex, *context->player, reasons);
  if (Object* d = _darken.get()) d->SetActive(!available);
  _championImage->SetSprite("Match/MatchWorld/Atlas[Map_Champ_" + std::to_string(static_cast<int>(_champion->id)) +
                            "]");
  _championImage->greyed = !available;
  // `greyed` is set as a plain field, so the redraw is asked for here.
  _championImage->object().MarkDrawDirty();

  // The attack is computed as Blue and the defence as Red whichever team the player belongs to;
  // the real team shows in the colours of the bars instead.
  float offense =
      PlaySelectionAspectsUtils::GetOffensiveAspectPower(*_play, proto::SIDE_BLUE, team, *_champion, true, 0);
  float defense = PlaySelectionAspectsUtils::GetDefensiveAspectPower(*_play, proto::SIDE_RED, facing, 0);
  // Both bars come from the same two powers with the arguments swapped, so their shares add up to
  // 1 and one bar grows as the other shrinks.
  _offensiveFill->SetFillAmount(FillOf(offense, defense, _maxFill));
  _defensiveFill->SetFillAmount(FillOf(defense, offense, _maxFill));
  _offensiveFill->SetColor(isOwn ? _blueFillColor : _redFillColor);
  _defensiveFill->SetColor(isOwn ? _redFillColor : _blueFillColor);

  _offensiveAspectIcon->SetSprite(AspectIcon(_champion->aspect));
  _defensiveAspectIcon->SetSprite(AspectIcon(_play->defenseAspect));
  // A standard play shows each phase it was merged from, while the power play has no list and
  // shows its single phase.
  _powerSpikeImage->Set(_additionalMetaPhases ? *_additionalMetaPhases
                                              : std::vector<proto::MetaPhase>{_play->metaPhase});
  _silverEdge->SetActive(!_isPowerPlay);
  _goldEdge->SetActive(_isPowerPlay);
  _playNameLoca->SetTerm("Match/Play/" + proto::TextName(_play->name) + "/Name");
  _initiativeText->SetText(std::to_string(_play->initiative));
}

// Repeats the checks of UpdateUI, because a click can arrive while the context has no player, and
// the call below dereferences all of these.
void ChampionDetailsPlayCardWI::OnClick() {
  auto context = _playerTeamContext.Value();
  if (!_play || !_champion || !context || !context->player) return;
  _championDetailsSystem->OpenPlayDetails(false, _playIndex, *_play, *context->player, *_champion, _analyticsSource);
}

// ---- plays panel ------------------------------------------------------------------------------------------------

void ChampionDetailsPlaysWI::Describe(Fields& f) {
  f("_algorithmSettings", _algorithmSettings);
  f.Required("_roleAPlayACard", _roleAPlayACard).Required("_roleAPlayBCard", _roleAPlayBCard);
  f.Required("_powerPlayCard", _powerPlayCard).Required("_roleBPlayACard", _roleBPlayACard);
  f.Required("_roleBPlayBCard", _roleBPlayBCard).Required("_roleAIcon", _roleAIcon).Required("_roleBIcon", _roleBIcon);
  f.Required("_powerplayIcon", _powerplayIcon);
}

void ChampionDetailsPlaysWI::Set(const model::Ptr<rules::Champion>& champion, const model::Player* player,
                                 bool isOwnTeam) {
  if (!champion) return;
  auto [roleA, roleB] = champion->preferredRoles;
  const Color highlight = isOwnTeam ? Color{0, 1, 0, 1} : Color{1, 0, 0, 1};
  const Color plain{1, 1, 1, 1};
  // The marks need proficiency with both the class and the champion. Testing `player` first also
  // makes `able` imply a player, which the two role checks below depend on.
  bool able = player && player->IsProficientWithClass(champion->championClass) &&
              player->IsProficientWithChampion(static_cast<int32_t>(champion->id));
  bool litA = able && player->GetCurrentRole() == roleA;
  bool litB = able && player->GetCurrentRole() == roleB;
  _roleAIcon->SetSprite(PositionIcon(roleA));
  _roleBIcon->SetSprite(PositionIcon(roleB));
  _powerplayIcon->SetSprite("Match/MatchUI/Atlas[Ico_Powerplay]");
  _roleAIcon->SetColor(litA ? highlight : plain);
  _roleBIcon->SetColor(litB ? highlight : plain);
  // The power play belongs to neither role alone, so playing either of the two preferred roles
  // lights it.
  _powerplayIcon->SetColor(litA || litB ? highlight : plain);

  auto plays = ChampionPlays::FivePlays(_algorithmSettings.Value(), *champion);
  // The cards must stand in the order of FivePlays, since they are paired by index and 2 is taken
  // to be the power play. A card whose play is missing hides itself in Set.
  ChampionDetailsPlayCardWI* cards[] = {_roleAPlayACard.get(), _roleAPlayBCard.get(), _powerPlayCard.get(),
                                        _roleBPlayACard.get(), _roleBPlayBCard.get()};
  for (size_t i = 0; i < 5; ++i) cards[i]->Set(champion, plays[i].play, plays[i].phases, i == 2);
}

// ---- topic panels -----------------------------------------------------------------------------------------------

void ChampionDetailsTopicWI::Describe(Fields& f) {
  f("_algorithmSettings", _algorithmSettings)("_playerTeamContext", _playerTeamContext)("_ownTeam", _ownTeam);
  f("_indicator", _indicator).Required("_infoboxClickArea", _infoboxClickArea);
}

// The verdict and the player arrive separately and both affect the infobox, so a change of either
// rebuilds the panel.
void ChampionDetailsTopicWI::Setup() {
  Subscribe(_playerTeamContext, &ChampionDetailsTopicWI::UpdateUI);
  Subscribe(_indicator, &ChampionDetailsTopicWI::UpdateUI);
}

void ChampionDetailsTopicWI::Set(const model::Ptr<rules::Champion>& champion) {
  _champion = champion;
  UpdateUI();
}

// Keeps the value in a member so that the raw pointer outlives this call. The next call replaces
// the member, so don't store the pointer beyond the current update.
const model::PlayerWithTeam* ChampionDetailsTopicWI::Context() {
  context_ = _playerTeamContext.Value();
  return context_.get();
}

// Calls Context() and so refreshes the held context as well. The returned team is kept alive by
// `context_` or, in the fallback to the own team, by `own_`.
const model::Team* ChampionDetailsTopicWI::ContextTeam() {
  const model::PlayerWithTeam* c = Context();
  if (c && c->team) return c->team.get();
  own_ = _ownTeam.Value();
  return own_.get();
}

void ChampionDetailsTopicWI::UpdateUI() {
  if (!_champion) return;
  // Fill sets the topic's own images as well as returning the parameters, so it has to run on each
  // update even if just the verdict changed.
  auto params = Fill(*_champion);
  std::string stem = std::string("Modal/Info/ChampionDetail/") + Topic() + "/";
  // Only a Negative verdict selects the bad text; any other value reads as good. For the topic
  // "Class" the content key is "Modal/Info/ChampionDetail/Class/Bad/Content" or the same with
  // "Good".
  bool bad = _indicator.Value() == ChampionDetailsIndicator::Negative;
  _infoboxClickArea->TitleLocaKey = stem + "Title";
  _infoboxClickArea->ContentLocaKey = stem + (bad ? "Bad" : "Good") + "/Content";
  _infoboxClickArea->useParams = true;
  _infoboxClickArea->SetParamsOverride(params);
}

namespace {
// A missing player or a player without a name gives an empty PLAYER, so the key is present either
// way. Topics that don't pass a player erase it afterwards.
std::map<std::string, std::string> Shared(const rules::Champion& c, const model::PlayerWithTeam* context) {
  return {{"CHAMPION", Tr(ChampionExtensions::NameTerm(c.id))},
          {"PLAYER", context && context->player ? context->player->name.value_or("") : ""}};
}
}  // namespace

void ChampionDetailsAspectsWI::Describe(Fields& f) {
  ChampionDetailsTopicWI::Describe(f);
  f.Required("_aspectIcon", _aspectIcon).Required("_powerSpikeImg", _powerSpikeImg);
}

std::map<std::string, std::string> ChampionDetailsAspectsWI::Fill(const rules::Champion& c) {
  _aspectIcon->SetSprite(AspectIcon(c.aspect));
  auto own = _ownTeam.Value();
  const model::Team* team = ContextTeam();
  // The teams are compared by id, not by pointer. The result also guarantees that `own` is set,
  // which the tactic lookup below relies on.
  bool ownTeam = team && own && team->teamId == own->teamId;
  _powerSpikeImg->object().SetActive(ownTeam);
  if (ownTeam) {
    // The phases whose first own tactic boosts the champion's aspect.
    std::vector<proto::MetaPhase> boosted;
    auto settings = _algorithmSettings.Value();
    const model::TacticSetup* setup = own->activeMatchSetup ? own->activeMatchSetup->tacticSetup.get() : nullptr;
    // Goes through the three tactic slots, skipping those without an entry. Without settings the
    // loop doesn't start, and the phase image gets an empty list.
    for (int slot = 0; slot < 3 && settings; ++slot) {
      auto entry = tactics::EntryOf(setup, tactics::PhaseOfSlot(slot));
      if (!entry) continue;
      for (const rules::TacticConfig& t : settings->AllTacticConfigs())
        if (t.id == entry->tacticId && t.boostAspect == c.aspect) boosted.push_back(tactics::MetaPhaseOfSlot(slot));
    }
    _powerSpikeImg->Set(boosted);
  }
  auto params = Shared(c, Context());
  params["ASPECT"] = AspectName(c.aspect);
  const model::PlayerWithTeam* context = Context();
  // Both values share one try block: if the player's power throws, VALUE_TEAM is not filled in
  // either, and the infobox gets the other parameters alone.
  try {
    if (context && context->player)
      params["VALUE_PLAYER"] = std::to_string(context->player->GetAspectPower(c.aspect, nullptr));
    if (team) params["VALUE_TEAM"] = std::to_string(team->GetTeamAspect(c.aspect, nullptr));
  } catch (const std::exception&) {
    // A player without attribute values has no aspect power to tell.
  }
  return params;
}

void ChampionDetailsClassWI::Describe(Fields& f) {
  ChampionDetailsTopicWI::Describe(f);
  f.Required("_classIcon", _classIcon);
}

std::map<std::string, std::string> ChampionDetailsClassWI::Fill(const rules::Champion& c) {
  // The icon follows the champion's class alone; the player matters for this topic through the
  // PLAYER parameter and the verdict.
  _classIcon->SetSprite(ChampionExtensions::ClassIcon(c.championClass));
  auto params = Shared(c, Context());
  params["CLASS"] = Tr("Object/ChampionClass/" + proto::TextName(c.championClass) + "/Name");
  return params;
}

void ChampionDetailsCountersWI::Describe(Fields& f) {
  ChampionDetailsTopicWI::Describe(f);
  f.Required("_aspectAIcon", _aspectAIcon).Required("_aspectBIcon", _aspectBIcon);
}

std::map<std::string, std::string> ChampionDetailsCountersWI::Fill(const rules::Champion& c) {
  auto params = Shared(c, Context());
  params.erase("PLAYER");
  // Always role A's plays, whatever the player's role.
  auto settings = _algorithmSettings.Value();
  proto::Role role = c.preferredRoles[0];
  const auto* plays = c.standardPlays.Find(role);
  // Pairs each phase with the image it fills: A is the early play and B the late one. The keys
  // below follow the same order, so the two arrays must be changed together.
  std::pair<proto::MetaPhase, Handle<Image>*> icons[] = {{proto::META_PHASE_EARLY, &_aspectAIcon},
                                                         {proto::META_PHASE_LATE, &_aspectBIcon}};
  const char* keys[] = {"ASPECT_A", "ASPECT_B"};
  for (int i = 0; i < 2; ++i) {
    // A role without plays, or a phase without one, adds no parameter for that aspect.
    const std::string* id = plays ? plays->Find(icons[i].first) : nullptr;
    if (!settings || !id) continue;
    // The aspect shown is the one the play is defended with, not the champion's own aspect.
    proto::Aspect aspect =
        settings
            ->GetStandardPlayData(*id, proto::SIDE_BLUE, role, icons[i].first, proto::PLAY_MUTATION_UNSPECIFIED, false)
            .defenseAspect;
    (*icons[i].second)->SetSprite(AspectIcon(aspect));
    params[keys[i]] = AspectName(aspect);
  }
  return params;
}

void ChampionDetailsPowerSpikeWI::Describe(Fields& f) {
  ChampionDetailsTopicWI::Describe(f);
  f.Required("_powerSpikeImage", _powerSpikeImage);
}

std::map<std::string, std::string> ChampionDetailsPowerSpikeWI::Fill(const rules::Champion& c) {
  // One phase name serves two lookups with different spelling: the picture needs it in upper case,
  // the translation term takes it unchanged.
  std::string phase = proto::TextName(c.powerSpike);
  _powerSpikeImage->SetSprite("ChampionSpikes/Img_Gen_Powerspike_" + StringExtensions::ToUpperInvariant(phase));
  auto params = Shared(c, Context());
  params.erase("PLAYER");
  params["POWER_SPIKE"] = Tr("Object/PowerSpike/" + phase);
  return params;
}

void ChampionDetailsProficiencyWI::Describe(Fields& f) {
  ChampionDetailsTopicWI::Describe(f);
  f.Required("_playerRoleIcon", _playerRoleIcon)("_teamRoleIcons", _teamRoleIcons);
  f("_proficientColor", _proficientColor)("_notProficientColor", _notProficientColor);
}

std::map<std::string, std::string> ChampionDetailsProficiencyWI::Fill(const rules::Champion& c) {
  const model::PlayerWithTeam* context = Context();
  const model::Player* player = context ? context->player.get() : nullptr;
  int32_t id = static_cast<int32_t>(c.id);
  // One rule colours the player and the team-mates alike: proficiency with this champion,
  // regardless of class or role.
  auto tint = [&](const model::Player& p) {
    return p.IsProficientWithChampion(id) ? _proficientColor : _notProficientColor;
  };
  proto::Role playerRole = player ? player->GetProficiencyRole() : proto::ROLE_UNSPECIFIED;
  _playerRoleIcon->SetSprite(PositionIcon(playerRole));
  if (player) _playerRoleIcon->SetColor(tint(*player));

  std::vector<model::Ptr<model::Player>> others;
  const model::Team* team = ContextTeam();
  // Leaving out players with the same proficiency role removes the judged player from the list,
  // and anyone else who shares that role. Without a player the role is unspecified, so team-mates
  // with a real role all stay. An offer lists nobody.
  if (!(context && context->isOffer) && team && team->players)
    for (const auto& p : team->GetParticipatingPlayers())
      if (p->GetProficiencyRole() != playerRole) others.push_back(p);
  // Icons are filled from the front. With four icons and three team-mates the last one is cleared,
  // and team-mates beyond the number of icons are not shown.
  for (size_t i = 0; i < _teamRoleIcons.size(); ++i) {
    Image* icon = _teamRoleIcons[i].get();
    if (!icon) continue;
    if (i < others.size()) {
      icon->SetSprite(PositionIcon(others[i]->GetCurrentRole()));
      icon->SetColor(tint(*others[i]));
    } else {
      icon->SetSprite("");  // a transfer offer, or fewer team-mates than icons
      // Zero alpha makes the unused icon invisible while its object stays active.
      icon->SetColor(Color{1, 1, 1, 0});
    }
  }
  return Shared(c, context);
}

void ChampionDetailsRolesWI::Describe(Fields& f) {
  ChampionDetailsTopicWI::Describe(f);
  f("_roleIcons", _roleIcons);
}

std::map<std::string, std::string> ChampionDetailsRolesWI::Fill(const rules::Champion& c) {
  for (size_t i = 0; i < _roleIcons.size(); ++i) {
    Image* icon = _roleIcons[i].get();
    if (!icon) continue;
    // Icons beyond the champion's preferred roles are switched off, so a layout may hold more
    // icons than there are roles.
    bool shown = i < c.preferredRoles.size();
    icon->object().SetActive(shown);
    if (shown) icon->SetSprite("Champions/Role/Atlas[Ico_Role_" + proto::TextName(c.preferredRoles[i]) + "]");
  }
  const model::PlayerWithTeam* context = Context();
  auto params = Shared(c, context);
  // ROLE names the player's role, while the icons show the champion's. Without a player the
  // parameter is left out.
  if (context && context->player)
    params["ROLE"] = Tr("Object/PlayerRole/ShortIcon/" + proto::TextName(context->player->GetProficiencyRole()));
  return params;
}

// ---- the modal's body -------------------------------------------------------------------------------------------

void ChampionDetailsWI::Describe(Fields& f) {
  f("_algorithmSettings", _algorithmSettings);
  // A change of the player context runs PlayerContextUpdated, which refreshes the team colours and
  // the plays. The topic panels are not told from there, because they subscribe on their own.
  Follow(f, "_playerTeamContext", _playerTeamContext, &ChampionDetailsWI::PlayerContextUpdated);
  f("_ownTeam", _ownTeam);
  f.Required("_playsWI", _playsWI).Required("_aspectsWI", _aspectsWI).Required("_classWI", _classWI);
  f.Required("_countersWI", _countersWI).Required("_powerspikeWI", _powerspikeWI);
  f.Required("_proficiencyWI", _proficiencyWI).Required("_rolesWI", _rolesWI);
  f.Required("_championImage", _championImage).Required("_championNameLoca", _championNameLoca);
  f.Required("_championShortDescriptionLoca", _championShortDescriptionLoca)
      .Required("_championLongDescriptionLoca", _championLongDescriptionLoca);
  f("_blueUIElements", _blueUIElements)("_redUIElements", _redUIElements).Required("_contextSystem", _contextSystem);
  f.Required("_contextSwitchWI", _contextSwitchWI)("_requestedPlayer", _requestedPlayer);
  f.Op("Set", &ChampionDetailsWI::Set).Op("Closed", &ChampionDetailsWI::Closed);
  f.Op("SwitchChampionLeft", &ChampionDetailsWI::SwitchChampionLeft);
  f.Op("SwitchChampionRight", &ChampionDetailsWI::SwitchChampionRight);
}

void ChampionDetailsWI::Set(model::Ptr<rules::Champion> champion) {
  if (!champion) return;
  // Set may run again while the modal is open. The flag keeps that to one push, matching the one
  // pop in Closed; UpdateChampion then replaces the entry on the stack.
  if (!pushed_) {
    _contextSystem->PushChampion(champion);
    pushed_ = true;
  }
  // The details judge the champion for a player: a copy of the chosen one, which the context switch may replace,
  // else the own player of the champion's first role.
  if (!pushedPlayer_) {
    model::Ptr<model::PlayerWithTeam> context = _requestedPlayer ? _requestedPlayer->Value() : nullptr;
    // The request is cleared as soon as it is read, so that the next opening without one doesn't
    // judge the champion for an old player.
    if (_requestedPlayer) _requestedPlayer->Set(nullptr);
    if (!context) context = _playerTeamContext.Value();
    if (!context) {
      auto own = _ownTeam.Value();
      model::Ptr<model::Player> player;
      if (own && own->players) {
        // If nobody holds the champion's first role, the first active player stands in. With no
        // active players either, no context is pushed.
        player = own->GetPlayerByRole(champion->preferredRoles[0]);
        if (!player && !own->ActivePlayers().empty()) player = own->ActivePlayers().front();
      }
      if (player) context = std::make_shared<model::PlayerWithTeam>(model::PlayerWithTeam{player, own, false});
    }
    if (context) {
      _contextSystem->PushPlayerTeam(std::make_shared<model::PlayerWithTeam>(*context));
      // Set only after a real push, so Closed pops nothing that isn't the modal's, and a later Set
      // tries again if no player was found this time.
      pushedPlayer_ = true;
    }
    // Runs after the push so that the switch starts from the context the modal will show.
    _contextSwitchWI->Initialize();
  }
  UpdateChampion(std::move(champion));
}

// Each flag is cleared after its pop, which makes a second call harmless; that matters because
// both the Closed operation and OnDisable lead here. `_champion` is kept, so Shown() still returns
// the last champion.
void ChampionDetailsWI::Closed() {
  if (pushed_) _contextSystem->PopChampion();
  pushed_ = false;
  if (pushedPlayer_) _contextSystem->PopPlayerTeam();
  pushedPlayer_ = false;
}

// Needs a champion; Set and Page both check before calling.
void ChampionDetailsWI::UpdateChampion(model::Ptr<rules::Champion> champion) {
  // Comes before the move below, which empties the parameter. Right after Set's push it puts the
  // same champion back, and when paging it swaps the top entry, so the stack doesn't grow.
  _contextSystem->ReplaceChampion(champion);
  _champion = std::move(champion);
  std::string id = std::to_string(static_cast<int>(_champion->id));
  _championNameLoca->SetTerm("Object/Champion/" + id + "/Name");
  _championShortDescriptionLoca->SetTerm("Object/Champion/" + id + "/Subtitle");
  _championLongDescriptionLoca->SetTerm("Object/Champion/" + id + "/Flavor");
  _championImage->SetSprite(ChampionPlays::WidePicture(_champion->id));
  // Must follow the assignment of `_champion`, because this call passes it to the plays panel.
  // That is why the plays panel is missing from the loop below.
  PlayerContextUpdated();
  for (ChampionDetailsTopicWI* panel :
       std::initializer_list<ChampionDetailsTopicWI*>{_aspectsWI.get(), _classWI.get(), _countersWI.get(),
                                                      _powerspikeWI.get(), _proficiencyWI.get(), _rolesWI.get()})
    panel->Set(_champion);
}

void ChampionDetailsWI::PlayerContextUpdated() {
  auto context = _playerTeamContext.Value();
  auto own = _ownTeam.Value();
  bool isOwn = IsOwnContext(context.get(), own.get());
  for (auto& o : _blueUIElements)
    if (Object* p = o.get()) p->SetActive(isOwn);
  for (auto& o : _redUIElements)
    if (Object* p = o.get()) p->SetActive(!isOwn);
  // The context can change before the first Set; then just the team colours are updated and the
  // plays wait for a champion.
  if (_champion) _playsWI->Set(_champion, context ? context->player.get() : nullptr, isOwn);
}

void ChampionDetailsWI::Page(int step) {
  auto settings = _algorithmSettings.Value();
  if (!settings || !_champion) return;
  // Neighbour gives null when the catalogue is empty, and the shown champion then stays.
  if (auto next = ChampionPlays::Neighbour(*settings, _champion->id, step)) UpdateChampion(std::move(next));
}

void ChampionDetailsWI::SwitchChampionLeft() { Page(-1); }
void ChampionDetailsWI::SwitchChampionRight() { Page(1); }

void ChampionDetailsWI::OnDisable() {
  // The modal can be disabled without its Closed operation having run, and its entries would then
  // stay on the context stacks for other screens.
  Closed();
  WidgetInterface::OnDisable();
}

// ---- opening from the play choice --------------------------------------------------------------------------------

void TimelineChampionDetailsOpener::Describe(Fields& f) {
  f.Required("_timelinePlayer", _timelinePlayer)("_matchOutput", _matchOutput)("_algorithmSettings",
                                                                               _algorithmSettings);
  f("_ownTeam", _ownTeam)("_opponentTeam", _opponentTeam).Required("_requestedPlayer", _requestedPlayer);
  f.Required("_openChampionDetailsEvent", _openChampionDetailsEvent);
  f.Op("OpenChampionDetails", &TimelineChampionDetailsOpener::OpenChampionDetails);
}

void TimelineChampionDetailsOpener::OpenChampionDetails() {
  auto output = _matchOutput.Value();
  auto settings = _algorithmSettings.Value();
  mc::EntityId entity = _timelinePlayer->entityId;
  // Without a match output, the settings or an assigned entity there is no pick to look up, so the
  // click does nothing and an earlier request is left as it was.
  if (!output || !settings || entity == mc::ENTITY_ID_UNSPECIFIED) return;
  auto champion = ChampionExtensions::Find(settings.get(),
                                           PlaySelectionAspectsUtils::GetChampionId(entity, output->picks_and_bans()));
  if (!champion) return;
  // The own team plays Blue in the match view.
  bool own = PlaySelectionAspectsUtils::SideOf(entity) == proto::SIDE_BLUE;
  auto team = own ? _ownTeam.Value() : _opponentTeam.Value();
  auto player = team && team->players ? team->GetPlayerByRole(PlaySelectionAspectsUtils::RoleOf(entity)) : nullptr;
  // Written before the event, since the details read the request when they are set. Null is
  // written too when no player fits, so an older request can't be taken for this one and the
  // details fall back to their own choice.
  _requestedPlayer->Set(player ? std::make_shared<model::PlayerWithTeam>(model::PlayerWithTeam{player, team, false})
                               : nullptr);
  _openChampionDetailsEvent->Invoke(champion);
}

// The shared topic base class is not registered here: it has pure virtual methods, so it can't be
// created itself.
TOLVA_COMPONENT(TimelineChampionDetailsOpener);
TOLVA_COMPONENT(ChampionDetailsPlayCardWI);
TOLVA_COMPONENT(ChampionDetailsPlaysWI);
TOLVA_COMPONENT(ChampionDetailsAspectsWI);
TOLVA_COMPONENT(ChampionDetailsClassWI);
TOLVA_COMPONENT(ChampionDetailsCountersWI);
TOLVA_COMPONENT(ChampionDetailsPowerSpikeWI);
TOLVA_COMPONENT(ChampionDetailsProficiencyWI);
TOLVA_COMPONENT(ChampionDetailsRolesWI);
TOLVA_COMPONENT(ChampionDetailsWI);

}  // namespace tolva
