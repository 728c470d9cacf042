/*
 * Computes the small values that match and tactic screens bind to: names, icons, colours, winners
 * and tactic ids derived from match, team and config data. Most classes read their references in
 * Compute and return nothing when an input is missing, so a half-loaded screen gets no value
 * instead of a wrong one. Exceptions from model lookups are caught where they occur and also
 * become no value. The helpers in match_values hold logic that works on plain arguments, and the
 * bound classes wrap some of them. A few classes write to an image or label directly instead of
 * returning a value.
 */
#include "match/prep/tactics/match_values.h"

#include "engine/core/log.h"
#include "engine/core/scheduler.h"
#include "engine/scene/registry.h"
#include "framework/enum_util.h"

namespace tolva {

TOLVA_PAYLOAD_REGISTER_VARIABLES(MatchvisAnimationState);
TOLVA_PAYLOAD_REGISTER_EVENTS(MatchvisAnimationState);
TOLVA_PAYLOAD_REGISTER_VARIABLES(DisableMatchReason);
TOLVA_PAYLOAD_REGISTER_EVENTS(DisableMatchReason);

namespace match_values {

// Numbers outside Announced to Ended are rejected first. The name then comes from the enum's
// reflected member list, and a number inside the range that has no member still gives none.
std::optional<std::string> PhaseName(int32_t phase) {
  if (phase < static_cast<int32_t>(model::MatchPhaseId::Announced) ||
      phase > static_cast<int32_t>(model::MatchPhaseId::Ended))
    return std::nullopt;
  for (const auto& [name, value] : TypeOf<model::MatchPhaseId>().enumInfo->members)
    if (value == phase) return name;
  return std::nullopt;
}

// Uses the first listed phase with its last character cut off: a phase called "Early1" would give
// "ChampionSpikes/Img_Gen_Powerspike_Early".
std::optional<std::string> PowerSpikeIcon(const model::TacticConfig& tactic) {
  if (!tactic.phases || tactic.phases->empty()) return std::nullopt;
  const std::string& first = tactic.phases->front();
  return "ChampionSpikes/Img_Gen_Powerspike_" + first.substr(0, first.empty() ? 0 : first.size() - 1);
}

// The result follows the config's order, not that of `ids`, and duplicates in `ids` add nothing:
// ids 7, 3, 7 against config tactics 3, 5, 7 give 3, 7. Unknown ids are dropped, and the list
// itself is never null.
model::RefArray<model::TacticConfig> TacticsListed(const model::GameConfigData& config,
                                                   const model::Array<int32_t>& ids) {
  auto out = std::make_shared<std::vector<model::Ptr<model::TacticConfig>>>();
  if (!ids || !config.tactics) return out;
  for (const auto& t : *config.tactics)
    if (t && std::find(ids->begin(), ids->end(), t->tacticId) != ids->end()) out->push_back(t);
  return out;
}

// Three cases: own team, opponent, and unknown, which gets the `noTeam` colour. White is used only
// when there is no config.
Color TeamColor(const MatchvisColorConfig* config, std::optional<bool> isOwnTeam) {
  if (!config) return Color{1, 1, 1, 1};
  if (!isOwnTeam) return config->noTeam;
  return *isOwnTeam ? config->userTeam : config->opponentTeam;
}

model::Ptr<model::Team> OpponentTeam(const model::Ptr<model::MatchMetadata>& match, std::optional<int32_t> ownTeamId) {
  if (!match || !ownTeamId) return nullptr;
  return match->GetOpponentTeamById(*ownTeamId);
}

}  // namespace match_values

std::optional<std::string> NameFromMatchPhase::Compute() {
  auto p = phase.Value();
  return p ? match_values::PhaseName(*p) : std::nullopt;
}

std::optional<std::string> match_getters::MatchType(const model::MatchMetadata& m) {
  // A failing type lookup is logged and treated as no type, so it does not reach whoever asked.
  try {
    const model::MatchType* type = m.GetMatchType();
    return type ? std::optional(type->ToString()) : std::nullopt;
  } catch (const std::exception& e) {
    log::Warn(std::string("MatchTypeFromMatch: ") + e.what());
    return std::nullopt;
  }
}

std::optional<bool> IsMatchUpcoming::Compute() {
  auto m = matchData.Value();
  // A missing match gives false here, not an empty value.
  return m && m->CurrentPhase() == model::MatchPhaseId::Announced;
}

std::optional<bool> IsWinnerFromMatch::Compute() {
  auto m = match.Value();
  auto id = ownTeamId.Value();
  if (!m || !id) return std::nullopt;
  const model::MatchState* state = nullptr;
  try {
    state = m->GetState();
  } catch (const std::exception&) {
  }
  // States are compared by address with the shared RANKED instance. A throwing GetState leaves
  // `state` null, so that case ends here too, and no winner is reported before the match is
  // ranked.
  if (state != &model::MatchState::RANKED) return std::nullopt;
  return m->teamIdWinner == *id;
}

std::optional<bool> IsWinnerFromMatchOutcome::Compute() {
  auto o = matchOutcome.Value();
  if (!o) return std::nullopt;
  // Compares text, so every outcome other than WIN, whatever it is, gives false.
  return *o == model::MatchOutcome::WIN.ToString();
}

std::optional<std::string> NameFromTacticConfig::Compute() {
  auto t = tactic.Value();
  return t ? std::optional(t->GetLocalizedName()) : std::nullopt;
}

std::optional<int32_t> LevelFromTactic::Compute() {
  auto t = tactic.Value();
  auto tm = team.Value();
  if (!t || !tm) return std::nullopt;
  // A team without a level entry for this tactic gives no value rather than level 0.
  auto level = tm->GetTacticLevel(t->tacticId);
  return level ? std::optional(level->trainingLevel) : std::nullopt;
}

std::optional<std::string> PowerSpikeIconFromTacticConfig::Compute() {
  auto t = tactic.Value();
  return t ? match_values::PowerSpikeIcon(*t) : std::nullopt;
}

std::optional<SpriteAddress> IconFromTacticAdvantage::Compute() {
  auto own = ownTactic.Value();
  auto opponent = opponentTactic.Value();
  if (!own || !opponent) return std::nullopt;
  try {
    // The own tactic is asked first, so if both were strong against each other the strong icon
    // would win. Equal means neither is.
    if (own->IsStrongAgainst(*opponent)) return strongIcon;
    if (opponent->IsStrongAgainst(*own)) return weakIcon;
    return equalIcon;
  } catch (const std::logic_error&) {
    return std::nullopt;  // a tactic without its list of tactics it is strong against
  }
}

std::optional<std::string> IconFromTacticConfig::Compute() {
  auto t = tacticConfig.Value();
  auto catalogue = algorithmSettings.Value();
  if (!t || !catalogue) return std::nullopt;
  try {
    // The aspect comes from the algorithm settings' entry for the same tactic id, not from the
    // bound config; an id unknown there throws and yields no icon.
    return "Match/MatchUI/Atlas[Ico_Aspect_" + proto::TextName(catalogue->GetTacticConfig(t->tacticId).boostAspect) +
           "]";
  } catch (const rules::CatalogueKeyError&) {
    return std::nullopt;
  }
}

std::optional<int32_t> IdFromTacticConfig::Compute() {
  auto t = tactic.Value();
  return t ? std::optional(t->tacticId) : std::nullopt;
}

// Two steps: `phase` picks an entry of the team's active setup by position, then that entry's
// tactic id is looked up in the game config. An id the config lacks gives null.
model::Ptr<model::TacticConfig> TacticFromTeam::Compute() {
  auto config = gameConfigData.Value();
  auto p = phase.Value();
  auto t = team.Value();
  if (!config || !config->tactics || !p || !t || !t->activeMatchSetup || !t->activeMatchSetup->tacticSetup)
    return nullptr;
  const auto& entries = t->activeMatchSetup->tacticSetup->tacticPhaseSetups;
  // The sign is checked before the cast, since a negative phase would otherwise turn into a huge
  // index.
  if (!entries || *p < 0 || static_cast<size_t>(*p) >= entries->size()) return nullptr;
  const auto& entry = (*entries)[static_cast<size_t>(*p)];
  if (!entry) return nullptr;
  for (const auto& c : *config->tactics)
    if (c && c->tacticId == entry->tacticId) return c;
  return nullptr;
}

// Unlike TacticFromTeam, this matches on each entry's phase order index, so the entries may be in
// any order; the first match wins.
std::optional<int32_t> TacticIdFromActiveMatchSetup::Compute() {
  auto k = phaseOrderIndex.Value();
  auto t = team.Value();
  if (!k || !t || !t->activeMatchSetup || !t->activeMatchSetup->tacticSetup) return std::nullopt;
  const auto& entries = t->activeMatchSetup->tacticSetup->tacticPhaseSetups;
  if (!entries) return std::nullopt;
  for (const auto& e : *entries) {
    if (!e) continue;
    const model::MatchPhase* phase = nullptr;
    try {
      phase = e->GetMatchPhase();
    } catch (const std::exception&) {
      // An entry whose phase cannot be resolved is skipped so that later entries can still match.
      continue;
    }
    if (phase && phase->OrderIndex() == *k) return e->tacticId;
  }
  return std::nullopt;
}

std::optional<model::PlayerAttributeType> TestAttributeFromTactic::Compute() {
  auto t = tactic.Value();
  if (!t) return std::nullopt;
  try {
    return t->GetTestStat();
  } catch (const std::invalid_argument&) {
    return std::nullopt;
  }
}

void ImageColorFromMatchTeam::OnValueChanged() {
  if (Image* img = Target(image)) img->SetColor(match_values::TeamColor(matchvisColorConfig.get(), isOwnTeam.Value()));
}

void TextColorFromMatchTeam::OnValueChanged() {
  if (Label* l = Target(textField)) {
    l->colorSet = true;
    l->SetColor(match_values::TeamColor(matchvisColorConfig.get(), isOwnTeam.Value()));
  }
}

// Without a reason the object is shown whatever `invert` says. Otherwise `invert` flips the flag:
// a reason with an end time gives true normally and false when inverted.
bool ToggleIfDisableMatchReasonHasTime::GetValue() {
  auto r = reason.Value();
  if (!r) return true;
  return r->ShowLeagueEndTime != invert;
}

void TextFromDisableMatchReason::OnCreate() { label_ = object().Get<Label>(); }

// Runs on every update but sets the term only when the key differs from the last one applied. When
// the reason goes away, the last text stays.
void TextFromDisableMatchReason::Update(float) {
  auto r = reason.Value();
  if (!r || !label_ || applied_ == r->LocaKey) return;
  applied_ = r->LocaKey;
  label_->SetTerm(r->LocaKey);
}

// Skips the comparison with `applied_`, so the same key is set again; recording it keeps the next
// Update from repeating the work.
void TextFromDisableMatchReason::ForceUpdate() {
  auto r = reason.Value();
  if (!r || !label_) return;
  applied_ = r->LocaKey;
  label_->SetTerm(r->LocaKey);
}

std::optional<DateTime> TextFromMatchStartTime::Value() {
  auto m = match.Value();
  return m ? match_getters::StartTime(*m) : std::nullopt;
}

// Never finishes by itself: it checks for a changed start time at once and then about every
// second.
Task<void> TextFromMatchStartTime::Poll() {
  for (;;) {
    UpdateIfChanged();
    co_await wait::Seconds{1};
  }
}

// MatchvisColorConfig and OpponentTeamFromMatchGlobal are registered as assets, the others as
// components.
TOLVA_ASSET(MatchvisColorConfig);
TOLVA_COMPONENT(ActuatorAnimationState);
TOLVA_COMPONENT(OpponentTeamFromMatch);
TOLVA_ASSET(OpponentTeamFromMatchGlobal);
TOLVA_COMPONENT(NameFromMatchPhase);
TOLVA_COMPONENT(NameFromTacticConfig);
TOLVA_COMPONENT(LevelFromTactic);
TOLVA_COMPONENT(PowerSpikeIconFromTacticConfig);
TOLVA_COMPONENT(IconFromTacticAdvantage);
TOLVA_COMPONENT(IconFromTacticConfig);
TOLVA_COMPONENT(IdFromTacticConfig);
TOLVA_COMPONENT(IsMatchUpcoming);
TOLVA_COMPONENT(IsWinnerFromMatch);
TOLVA_COMPONENT(IsWinnerFromMatchOutcome);
TOLVA_COMPONENT(StrongAgainstFromTactic);
TOLVA_COMPONENT(WeakAgainstFromTactic);
TOLVA_COMPONENT(TacticFromTeam);
TOLVA_COMPONENT(TacticIdFromActiveMatchSetup);
TOLVA_COMPONENT(TestAttributeFromTactic);
TOLVA_COMPONENT(ImageColorFromMatchTeam);
TOLVA_COMPONENT(TextColorFromMatchTeam);
TOLVA_COMPONENT(ToggleIfDisableMatchReasonHasTime);
TOLVA_COMPONENT(TextFromDisableMatchReason);
TOLVA_COMPONENT(TextFromMatchStartTime);

}  // namespace tolva
