/*
 * Derives display values from teams, previews and context stacks. Each Compute reads its
 * references afresh and keeps nothing between calls; most of the care goes into telling "no value"
 * from a definite answer. The fame infobox works the other way round, pushing its term and amounts
 * into the click area when the own team changes, with the same two terms that
 * FameInfoContentFromTeam returns.
 */
#include "widgets/team/team_values.h"

#include "engine/core/log.h"

namespace tolva {

namespace {
const char* const kFameContent = "Modal/Info/Resource/Fame/Content";
const char* const kFameContentMaxLevel = "Modal/Info/Resource/Fame/ContentMaxLevel";

/// An amount as the infobox shows it: the inline fame icon, a space, the number.
std::string FameAmount(int32_t value) { return "<sprite name=\"Fame\"> " + std::to_string(value); }
}  // namespace

std::optional<std::string> FameInfoContentFromTeam::Compute() {
  auto atMax = isAtMaxFameLevel.Value();
  if (!atMax) return std::nullopt;
  return *atMax ? kFameContentMaxLevel : kFameContent;
}

std::optional<bool> IsBotFromTeam::Compute() {
  auto t = team.Value();
  return t && t->state == "BOT";
}

std::optional<bool> IsTeamOwnTeam::Compute() {
  auto t = team.Value();
  // A missing team stays distinct from id 0, so no team against an own id of 0 is unequal.
  std::optional<int32_t> id = t ? std::optional(t->teamId) : std::nullopt;
  return id == ownTeamId.Value();  // two missing ids agree
}

model::Ptr<model::Player> PlayerFromTeam::Compute() {
  auto t = team.Value();
  if (!t || !t->players) return nullptr;
  // A set role decides alone; the reserve slot is then ignored.
  if (role != proto::ROLE_UNSPECIFIED) return t->GetPlayerByRole(role);
  auto reserves = t->GetReservePlayers();
  // The sign is tested before the cast to size_t. With three reserves, slots 0 to 2 are valid and
  // 3 gives none.
  if (reserveSlot < 0 || static_cast<size_t>(reserveSlot) >= reserves.size()) return nullptr;
  return reserves[static_cast<size_t>(reserveSlot)];
}

std::optional<bool> IsTeamPreviewSpecifiedTeam::Compute() {
  auto id = teamId.Value();
  if (!id) return std::nullopt;
  auto preview = teamPreview.Value();
  return preview && preview->teamId == *id;
}

model::Ptr<model::Team> TeamFromContext::Compute() {
  auto stack = teamContextStack.Value();
  // The front of the list is the top of the stack. The fallback is used only when the stack is
  // missing or empty.
  if (stack && !stack->empty()) return stack->front();
  return fallbackTeam.Value();
}

model::Ptr<model::PlayerWithTeam> PlayerWithTeamFromContext::Compute() {
  auto stack = playerTeamContextStack.Value();
  return stack && !stack->empty() ? stack->front() : nullptr;
}

void OwnTeamFameInfoboxWI::UpdateInfoboxParams() {
  auto team = ownTeam.Value();
  IInfoboxContent* area = infoboxClickArea.get();
  if (!team || !team->fame || !area) return;  // nothing to show yet
  const model::Fame& fame = *team->fame;
  area->SetContentLocaKey(fame.isAtMaxLevel ? kFameContentMaxLevel : kFameContent);
  // Each amount goes out under two names, so a term may use either pair.
  area->SetParamsOverride({{"VALUE", FameAmount(fame.fame)},
                           {"VALUE2", FameAmount(fame.nextLevelAt)},
                           {"CURRENT_AMOUNT", FameAmount(fame.fame)},
                           {"NEEDED_AMOUNT", FameAmount(fame.nextLevelAt)}});
}

// The pointer refers into `entries` and is valid only while that vector is unchanged.
const TacticConstants::Entry* TacticConstants::DataForTactic(int32_t tacticId) const {
  for (const Entry& e : entries)
    if (e.tacticId == tacticId) return &e;
  return nullptr;
}

std::optional<SpriteAddress> TacticConstants::IconForTactic(int32_t tacticId) const {
  const Entry* e = DataForTactic(tacticId);
  // An unknown id gives none here, not the default sprite.
  return e ? std::optional(e->icon) : std::nullopt;
}

TOLVA_COMPONENT(FameInfoContentFromTeam);
TOLVA_COMPONENT(IsBotFromTeam);
TOLVA_COMPONENT(IsTeamNull);
TOLVA_COMPONENT(IsTeamOwnTeam);
TOLVA_COMPONENT(PlayerFromTeam);
TOLVA_COMPONENT(IsTeamPreviewEmpty);
TOLVA_COMPONENT(IsTeamPreviewSpecifiedTeam);
TOLVA_ASSET(TeamFromContext);
TOLVA_ASSET(PlayerWithTeamFromContext);
TOLVA_COMPONENT(OwnTeamFameInfoboxWI);
TOLVA_ASSET(TacticConstants);

}  // namespace tolva
