/*
 * Fills in the parameters of an aspect's infobox text, either for one player or for a whole team.
 * Set stores the aspect and the two context flags, UpdateInfoboxParams picks the content key and
 * builds the map through TeamParams or PlayerParams, and Apply hands both to the click area. The
 * two builders share the champion, ban and tactic helpers, which read _aspect and the catalogue,
 * so the aspect has to be stored before they run. Without a context the text is still set, with an
 * empty map.
 */
#include "match/prep/aspects/aspect_infobox.h"

#include <cmath>
#include <stdexcept>

#include "engine/services/format.h"
#include "framework/loca.h"
#include "match/prep/aspects/aspect_radar.h"
#include "match/prep/tactics/tactic_system.h"

namespace tolva {

namespace {

// Falls back to the term itself, so a text without a translation shows its key instead of a blank.
std::string Translated(const std::string& term) { return Loca::Current().Translate(term).value_or(term); }

/// A level as the infobox shows it: "--" for 0.
std::string LevelText(int32_t level) { return level == 0 ? "--" : std::to_string(level); }

// GetTacticsLevel looks up the team's tactic entry at this phase alone, so the first phase stands
// for the whole meta phase.
const model::MatchPhase* FirstPhaseOf(proto::MetaPhase meta) {
  switch (meta) {
    case proto::META_PHASE_EARLY: return &model::MatchPhase::EARLY1;
    case proto::META_PHASE_MID: return &model::MatchPhase::MID1;
    case proto::META_PHASE_LATE: return &model::MatchPhase::LATE1;
    default: return nullptr;
  }
}

// Both arrays and the levels arrays below share one index: 1 is the mid phase, the suffix "_MID"
// and levels[1].
constexpr proto::MetaPhase kPhases[3] = {proto::META_PHASE_EARLY, proto::META_PHASE_MID, proto::META_PHASE_LATE};
constexpr const char* kPhaseSuffix[3] = {"_EARLY", "_MID", "_LATE"};

/// The champion ids a player is proficient with; specifiers that are not decimal integers are skipped.
std::vector<int32_t> ProficientChampions(const model::Player& player) {
  std::vector<int32_t> ids;
  for (const std::string& s : player.GetAllProficiencyChampions().value_or(std::vector<std::string>{})) {
    try {
      size_t used = 0;
      int v = std::stoi(s, &used);
      // stoi stops at the first character that is no digit: "12a" gives 12 with used at 2 of 3, so
      // it is dropped. Text without a leading number, or out of range, throws and is skipped by
      // the catch.
      if (used == s.size()) ids.push_back(v);
    } catch (const std::exception&) {
    }
  }
  return ids;
}

std::vector<int32_t> BansOf(const model::Team& team) {
  if (!team.activeMatchSetup || !team.activeMatchSetup->pickAndBanSetup ||
      !team.activeMatchSetup->pickAndBanSetup->bans)
    return {};
  return *team.activeMatchSetup->pickAndBanSetup->bans;
}

// Keeps the order of `champions`, not of `ids`. An id listed twice still gives one entry, and ids
// of other aspects' champions drop out.
std::vector<const rules::Champion*> Among(const std::vector<const rules::Champion*>& champions,
                                          const std::vector<int32_t>& ids) {
  std::vector<const rules::Champion*> out;
  for (const rules::Champion* c : champions)
    if (std::find(ids.begin(), ids.end(), static_cast<int32_t>(c->id)) != ids.end()) out.push_back(c);
  return out;
}

}  // namespace

void AspectInfoboxWI::Set(proto::Aspect aspect, bool usePlayerContext, bool useOwnTeam) {
  _aspect = aspect;
  _usePlayerContext = usePlayerContext;
  _useOwnTeam = useOwnTeam;
  if (InfoboxClickArea* area = _infoboxClickArea.get()) {
    // The title depends on the aspect and is set here only; UpdateInfoboxParams replaces just the
    // content and its parameters.
    area->TitleLocaKey = "Modal/Info/SetupHubScreen" + AspectUtils::AspectName(aspect) + "/Title";
    area->LinkLocaKey = "Modal/Info/SetupHubScreenOverview/Button";
  }
  UpdateInfoboxParams();
}

void AspectInfoboxWI::UpdateInfoboxParams() {
  // Before an aspect is chosen the click area is left untouched, not cleared.
  if (_aspect == proto::ASPECT_UNSPECIFIED) return;
  if (_usePlayerContext) {
    auto context = _playerTeamContext.Value();
    std::string key = _useOwnTeam ? "Modal/Info/SetupHubScreen/Aspect/OwnPlayer/Content"
                                  : "Modal/Info/SetupHubScreen/Aspect/OpponentPlayer/Content";
    Apply(key, context && context->player ? PlayerParams(*context) : Params{});
    return;
  }
  auto opponent = _opponentTeamContext.Value();
  // The opponent text needs an opponent context. Without one, control falls through to the own
  // team's key and numbers, even when _useOwnTeam is false.
  if (!_useOwnTeam && opponent)
    return Apply("Modal/Info/SetupHubScreen/Aspect/OpponentTeam/Content", TeamParams(*opponent));
  auto own = _ownTeamContext.Value();
  Apply("Modal/Info/SetupHubScreen/Aspect/OwnTeam/Content", own ? TeamParams(*own) : Params{});
}

void AspectInfoboxWI::Apply(const std::string& contentKey, Params params) {
  InfoboxClickArea* area = _infoboxClickArea.get();
  if (!area) return;
  area->useParams = true;
  area->SetContentLocaKey(contentKey);
  area->SetParamsOverride(std::move(params));
}

std::vector<const rules::Champion*> AspectInfoboxWI::ChampionsOfAspect() const {
  std::vector<const rules::Champion*> out;
  auto catalogue = _algorithmSettings.Value();
  if (!catalogue) return out;
  for (const rules::Champion& c : catalogue->AllChampions())
    if (c.aspect == _aspect) out.push_back(&c);
  return out;
}

// Yields 0, shown as "--", when there is no catalogue, when the team plays another tactic in this
// phase or when it has no level of the tactic. Only the first config that matches both phase and
// aspect counts.
int32_t AspectInfoboxWI::GetTacticsLevel(proto::MetaPhase metaPhase, const model::Team& team) const {
  auto catalogue = _algorithmSettings.Value();
  if (!catalogue) return 0;
  const rules::TacticConfig* candidate = nullptr;
  for (const rules::TacticConfig& t : catalogue->AllTacticConfigs())
    if (t.metaPhase == metaPhase && t.boostAspect == _aspect) {
      candidate = &t;
      break;
    }
  // A loaded catalogue must hold a tactic for the aspect in each of the three phases. Otherwise
  // this exception leaves the parameter builder before Apply runs, and the infobox keeps its
  // former content.
  if (!candidate)
    throw rules::CatalogueKeyError("no tactic of phase " + proto::TextName(metaPhase) + " boosts " +
                                   AspectUtils::AspectName(_aspect));
  const model::TacticSetup* setup = team.activeMatchSetup ? team.activeMatchSetup->tacticSetup.get() : nullptr;
  auto entry = tactics::EntryOf(setup, FirstPhaseOf(metaPhase));
  if (!entry || entry->tacticId != candidate->id) return 0;
  auto level = team.GetTacticLevel(candidate->id);  // none for a tactic the team has no level of
  return level ? level->trainingLevel : 0;
}

std::string AspectInfoboxWI::GetChampionIconsList(const std::vector<const rules::Champion*>& champions) {
  std::string out;
  for (const rules::Champion* c : champions) out += "<sprite name=Champion_" + std::to_string(c->id) + "> ";
  return champions.empty() ? "--" : out;
}

// The level acts as a percentage bonus and the result is cut toward zero: value 250 at level 25 is
// 1.25 * 250 = 312.5, shown as 312. Level 0 adds nothing.
int32_t AspectInfoboxWI::PhaseTotal(int32_t value, int32_t level) {
  float total = (static_cast<float>(level) / 100.f + 1.f) * static_cast<float>(value);
  return std::isfinite(total) ? static_cast<int32_t>(std::trunc(total)) : value;
}

void AspectInfoboxWI::AddShared(Params& p) const {
  std::string name = AspectUtils::AspectName(_aspect);
  p["ASPECT"] = text::AsciiUpper(Translated("Object/Attribute/Aspect" + name));
  p["ASPECT_DESCRIPTION"] = Translated("Modal/Info/SetupHubScreen" + name + "/Content");
}

void AspectInfoboxWI::AddTactics(Params& p, const model::Team& team, int32_t levels[3]) const {
  // The levels are filled before the early return below, because the callers need them for their
  // phase totals even without a catalogue.
  for (int i = 0; i < 3; ++i) levels[i] = GetTacticsLevel(kPhases[i], team);
  p["TACTIC_EARLY"] = LevelText(levels[0]);
  p["TACTIC_MID"] = LevelText(levels[1]);
  p["TACTIC_LATE"] = LevelText(levels[2]);
  auto catalogue = _algorithmSettings.Value();
  if (!catalogue) return;
  for (const rules::TacticConfig& t : catalogue->AllTacticConfigs())
    if (t.boostAspect == _aspect) {
      // The first tactic that boosts the aspect, of whatever phase, gives the name.
      p["TACTIC"] = Translated("Object/Tactic/" + std::to_string(t.id) + "/Name");
      return;
    }
  throw rules::CatalogueKeyError("no tactic boosts " + AspectUtils::AspectName(_aspect));
}

AspectInfoboxWI::Params AspectInfoboxWI::TeamParams(const model::Team& team) const {
  Params p;
  AddShared(p);
  auto champions = ChampionsOfAspect();
  p["CHAMPION_LIST"] = GetChampionIconsList(champions);
  p["CHAMPION_BANS"] = GetChampionIconsList(Among(champions, BansOf(team)));
  int32_t levels[3];
  AddTactics(p, team, levels);
  const model::StatModMap* mods = team.StatMods().get();
  for (proto::Role role : {proto::ROLE_TOP, proto::ROLE_JNG, proto::ROLE_MID, proto::ROLE_BOT, proto::ROLE_SUP}) {
    auto player = team.players ? team.GetPlayerByRole(role) : nullptr;
    // A role without a player gets no keys at all, rather than "--" or zeros.
    if (!player) continue;
    // The role's own name, as the texts write it ("JNG_TOTAL"), not the wire's ("JUNGLER").
    std::string prefix = text::AsciiUpper(proto::TextName(role));
    // Null leaves the team's modifiers out, so the difference from the total is what they add: a
    // skill of 80 and a total of 95 give a gear value of 15.
    int32_t skill = player->GetAspectPower(_aspect, nullptr);
    int32_t total = player->GetAspectPower(_aspect, mods);
    p[prefix + "_CHAMPIONS"] = GetChampionIconsList(Among(champions, ProficientChampions(*player)));
    p[prefix + "_SKILL"] = std::to_string(skill);
    p[prefix + "_GEAR"] = std::to_string(total - skill);
    p[prefix + "_TOTAL"] = std::to_string(total);
    for (int i = 0; i < 3; ++i) p[prefix + "_TOTAL" + kPhaseSuffix[i]] = std::to_string(PhaseTotal(total, levels[i]));
  }
  // The phase bonus is applied to the team's value, not summed from the roles, so rounding can
  // differ: at level 25 two totals of 6 show 7 each, while a team total of 12 shows 15.
  int32_t teamTotal = team.players ? team.GetTeamAspect(_aspect, mods) : 0;
  p["TEAM_TOTAL"] = std::to_string(teamTotal);
  for (int i = 0; i < 3; ++i)
    p[std::string("TEAM_TOTAL") + kPhaseSuffix[i]] = std::to_string(PhaseTotal(teamTotal, levels[i]));
  return p;
}

// `context.player` must not be null, which UpdateInfoboxParams checks before the call. The team
// may be null; bans and tactics then show "--".
AspectInfoboxWI::Params AspectInfoboxWI::PlayerParams(const model::PlayerWithTeam& context) const {
  Params p;
  const model::Player& player = *context.player;
  const model::Team* team = context.team.get();
  const proto::Role role = player.GetCurrentRole();
  p["PLAYER_NAME"] = player.name.value_or("");
  // The role's inline sprite is named after the role ("Role_JNG"); a player without a role has none to show.
  std::string sprite =
      role == proto::ROLE_UNSPECIFIED ? "" : "<sprite name=Role_" + text::AsciiUpper(proto::TextName(role)) + "> ";
  p["PLAYER_ROLE"] = sprite + Translated("Object/PlayerRole/Long/" + proto::TextName(role));
  AddShared(p);
  auto champions = ChampionsOfAspect();
  // Narrowed to the player's proficient champions, while the bans below are matched against every
  // champion of the aspect.
  p["CHAMPION_LIST"] = GetChampionIconsList(Among(champions, ProficientChampions(player)));
  p["CHAMPION_BANS"] =
      GetChampionIconsList(team ? Among(champions, BansOf(*team)) : std::vector<const rules::Champion*>{});
  int32_t skill = player.GetAspectPower(_aspect, nullptr);
  p["PLAYER_SKILL"] = std::to_string(skill);
  const model::TeamGearSlots* slots = team ? team->_gearSlots.get() : nullptr;
  // An empty pointer that fills the slots when there is no team, so the loop can dereference each
  // array element without a check of its own. It has to outlive `gear`.
  const model::Ptr<model::Gear> none;
  // The position here becomes the number in the keys, 0 for the mouse up to 4 for the desk toy, so
  // `slotTerms` below must keep the same order.
  const model::Ptr<model::Gear>* gear[5] = {slots ? &slots->mouse : &none, slots ? &slots->keyboard : &none,
                                            slots ? &slots->pc : &none, slots ? &slots->headset : &none,
                                            slots ? &slots->deskToy : &none};
  for (int i = 0; i < 5; ++i) {
    std::string index = std::to_string(i);
    const model::Gear* g = gear[i]->get();
    p["PLAYER_GEAR_SKILL_" + index] = g ? std::to_string(player.GetGearAspectPower(*g, _aspect)) : "--";
    p["PLAYER_GEAR_LVL_" + index] = g ? std::to_string(g->requiredFameLevel) : "--";
    // Gear without a name still shows its power and level; only the name becomes "--".
    p["GEAR_ITEM_" + index + "_NAME"] = g && g->name ? g->name->GetLocalizedString().value_or("--") : "--";
  }
  const char* slotTerms[5] = {"Mouse", "Keyboard", "PC", "Headset", "DeskToy"};
  for (int i = 0; i < 5; ++i)
    p["GEAR_SLOT_" + std::to_string(i) + "_NAME"] = Translated(std::string("Object/Gear/Slot/") + slotTerms[i]);
  // Stays at zero without a team, so each phase total then equals PLAYER_TOTAL.
  int32_t levels[3] = {0, 0, 0};
  if (team) {
    AddTactics(p, *team, levels);
  } else {
    p["TACTIC_EARLY"] = p["TACTIC_MID"] = p["TACTIC_LATE"] = "--";
  }
  // Without a team no modifiers apply, and the total is the same as PLAYER_SKILL.
  int32_t total = player.GetAspectPower(_aspect, team ? team->StatMods().get() : nullptr);
  p["PLAYER_TOTAL"] = std::to_string(total);
  for (int i = 0; i < 3; ++i)
    p[std::string("PLAYER_TOTAL") + kPhaseSuffix[i]] = std::to_string(PhaseTotal(total, levels[i]));
  return p;
}

TOLVA_COMPONENT(AspectInfoboxWI);

}  // namespace tolva
