/*
 * Fills the report entries of plays, one kind for a play that took place and one for a play that
 * was called off. InitiatedPlayWI::Set works through the play's log part by part: look, boosts,
 * initiative, title, roll sums and participants, and at last the detailed roll and the fight,
 * which it hands to DicerollWI and PlayerCombatWI. FailedPlayWI shares the tinted header through
 * PlayEntryHeader and adds the reason for the cancellation. Data flows one way, from the logs and
 * the match model into widgets, and parts without data are hidden or reset.
 */
#include "match/viewer/plays/initiated_play.h"

#include <cmath>
#include <optional>

#include "engine/scene/registry.h"
#include "match/prep/selection/play_selection_utils.h"
#include "match/replay/core/entity_utils.h"

namespace tolva {

namespace pm = plays::pm;
using match::EntityUtils;

namespace plays {

// Two players of the side with 12 + 3 and 9 + 1 give 25; a side without participants gives 0.
// Participants who failed a check are not left out: they count with whatever values the log holds
// for them.
int DiceRollSum(const pm::DiceRoll& roll, proto::Side side) {
  int sum = 0;
  for (const auto& p : roll.participants())
    if (EntityUtils::GetSideFromEntityId(p.player()) == side) sum += p.aspect().value() + p.aspect().player_power();
  return sum;
}

}  // namespace plays

namespace {

// A term without a translation becomes an empty text, so callers can join the result without a
// test.
std::string Translated(const std::string& term) { return Loca::Current().Translate(term).value_or(""); }

std::string Percent(int value) { return std::to_string(value) + " %"; }

// A side other than Blue is answered with the red team, an unspecified one included. Null metadata
// gives a null team, which the callers accept.
model::Ptr<model::Team> TeamOfSide(const model::Ptr<model::MatchMetadata>& metadata, proto::Side side) {
  if (!metadata) return nullptr;
  return side == proto::SIDE_BLUE ? metadata->teamBlue : metadata->teamRed;
}

// Five blue ids, then five red ones in the same role order, so slots r and r + 5 are the two
// opponents of a role. InitiatedPlayWI::SetPlayers lines up its widgets and rows with this order;
// a change here has to be made there too.
constexpr std::array<pm::EntityId, 10> kSlotOrder = {
    pm::ENTITY_ID_BLUE_TOP, pm::ENTITY_ID_BLUE_MID, pm::ENTITY_ID_BLUE_JNG, pm::ENTITY_ID_BLUE_BOT,
    pm::ENTITY_ID_BLUE_SUP, pm::ENTITY_ID_RED_TOP,  pm::ENTITY_ID_RED_MID,  pm::ENTITY_ID_RED_JNG,
    pm::ENTITY_ID_RED_BOT,  pm::ENTITY_ID_RED_SUP};

}  // namespace

// ---- the header both entries share ---------------------------------------------------------------------------------

void PlayEntryHeader::DescribeHeader(Fields& f) {
  // Both entry classes bind the header through this call. `_colors` has to be set before either
  // tint method runs, since it is dereferenced there without a test.
  f.Required("_headerBG", _headerBG).Required("_playBG", _playBG).Required("_gradientBG", _gradientBG);
  f.Required("_playLocationParams", _playLocationParams).Required("_playBorder", _playBorder);
  f.Required("_colors", _colors);
}

namespace {
/// The side's colour at the image's own alpha, so a faint background stays faint.
void TintBySide(Image& image, const MatchvisColorConfig& colors, proto::Side side) {
  // Hands the image's current alpha back unchanged, so tinting the same image for play after play
  // does not alter how faint it is.
  image.SetColor((side == proto::SIDE_BLUE ? colors.userTeam : colors.opponentTeam).WithAlpha(image.color.a));
}
}  // namespace

void PlayEntryHeader::TintPlayBG(const pm::PlayLog& playLog) { TintBySide(*_playBG, *_colors, playLog.side()); }

void PlayEntryHeader::TintHeaderBG(const pm::PlayLog& playLog) { TintBySide(*_headerBG, *_colors, playLog.side()); }

// Follows the side that made the play; a side other than Blue gets the opponent's style.
void PlayEntryHeader::SetGradient(const pm::PlayLog& playLog) {
  _gradientBG->ChangeStyle(playLog.side() == proto::SIDE_BLUE ? GradientStyles::Player : GradientStyles::Opponent);
}

// The power play is asked first, so a play that is both a power play and an active play gets the
// gold border.
void PlayEntryHeader::SetBorder(const pm::PlayLog& playLog) {
  std::string address = playLog.is_power_play()    ? "Match/MatchUI/Atlas[Img_FX_Border_PickandBan_Gold]"
                        : playLog.is_active_play() ? "Match/MatchUI/Atlas[Img_FX_Border_PickandBan_Silver]"
                                                   : "";
  intro::SetImage(_playBorder, address);
}

// Both parameters are set before the text is refreshed, so the title does not pair a new play with
// the old location.
void PlayEntryHeader::SetTitle(const pm::PlayLog& playLog) {
  _playLocationParams->SetParameterValue("PLAY", Translated("Match/Play/" + proto::TextName(playLog.name()) + "/Name"));
  _playLocationParams->SetParameterValue("LOCATION",
                                         Translated("Match/MapLocation/" + proto::TextName(playLog.location())));
  if (_playLocationParams->ActiveAndEnabled()) _playLocationParams->OnLocalize();
}

// ---- one participant -----------------------------------------------------------------------------------------------

void InitiatedPlayerWI::Describe(Fields& f) {
  f.Required("_portrait", _portrait).Required("_champion", _champion).Required("_aspectIcon", _aspectIcon);
  f.Required("_aspectValue", _aspectValue).Required("_powerValue", _powerValue);
  f.Required("_statsPanel", _statsPanel).Required("_outcomePanel", _outcomePanel);
  f.Required("_outcomeValue", _outcomeValue);
}

// Paints the picture and the champion first, then shows one of two panels: the failed check, or
// the aspect with its two numbers.
void InitiatedPlayerWI::Set(const pm::PlayLog& playLog, const model::Ptr<model::Team>& team, proto::Side side,
                            proto::Role role, int champion) {
  // Stays null with no team or no player in this role, and ShowPicture then empties the portrait.
  // Taking the player from `team` is also what lets ShowPicture read the branding.
  model::Ptr<model::Player> player;
  if (team)
    for (const auto& p : team->ActivePlayers())
      if (p && p->GetCurrentRole() == role) {
        player = p;
        break;
      }
  plays::ShowPicture(*_portrait, player, team, false);
  intro::SetImage(_champion, "Champions/Small/Atlas[Img_Champ_" + std::to_string(champion) + "]");

  const pm::DiceRoll& roll = playLog.success_data().dice_roll();
  const pm::EntityId entity = EntityUtils::GetEntityFromSideAndRole(side, role);
  // Null when the roll has no entry for this fighter. Both checks then count as not failed, and
  // the two numbers read 0.
  const pm::DiceRoll::DiceRollParticipant* participant = nullptr;
  for (const auto& p : roll.participants())
    if (p.player() == entity) {
      participant = &p;
      break;
    }
  const bool teamplay = participant && participant->teamplay_fail();
  const bool condition = participant && participant->condition_fail();
  if (teamplay || condition) {
    // A failed teamplay check outweighs a failed condition check.
    std::string sprite = teamplay ? "Teamplay_White" : "Condition_White";
    // The sprite of the failed check goes on a line of its own above the translated word.
    _outcomeValue->SetText("<size=20><sprite name=" + sprite + "></size><br>" +
                           Translated("Match/Report/Phases/Details/Check/Failed"));
    // The return that follows leaves the aspect icon and the numbers of an earlier play in place,
    // but this switch hides their panel.
    _statsPanel->SetActive(false);
    _outcomePanel->SetActive(true);
    return;
  }
  // Both panels are switched on this path too, because an earlier play may have left the failure
  // panel showing.
  _statsPanel->SetActive(true);
  _outcomePanel->SetActive(false);
  // The aspect belongs to the side's roll, not to the single player, so teammates show the same
  // icon.
  intro::SetImage(_aspectIcon, "Match/MatchUI/Atlas[Ico_Aspect_" +
                                   proto::TextName(side == proto::SIDE_BLUE ? roll.blue_aspect() : roll.red_aspect()) +
                                   "]");
  _aspectValue->SetText(participant ? std::to_string(participant->aspect().value()) : "0");
  _powerValue->SetText(participant ? std::to_string(participant->aspect().player_power()) : "0");
}

// ---- the dice roll -------------------------------------------------------------------------------------------------

void DicerollWI::Describe(Fields& f) {
  f.Required("_dicerollHeader", _dicerollHeader).Required("_dicerollOutcome", _dicerollOutcome);
  f.Required("_bar", _bar).Required("_pointer", _pointer).Required("_blueBar", _blueBar).Required("_redBar", _redBar);
  f.Required("_dicerollOutcomeBGLeft", _dicerollOutcomeBGLeft);
  f.Required("_dicerollOutcomeBGRight", _dicerollOutcomeBGRight);
  f("_consequences", _consequences);
}

// Shows the bar for a real roll, or a subtitle naming the check for a bypassed one. The outcome
// and the consequences follow in both cases.
void DicerollWI::Set(const pm::PlayLog& playLog, const std::string& redTag, proto::MetaPhase phase) {
  const pm::DiceRoll& roll = playLog.success_data().dice_roll();
  const proto::Side side = playLog.side();
  const bool bypassed = roll.bypass() != pm::DICE_ROLL_BYPASS_UNSPECIFIED;
  _bar->SetActive(!bypassed);
  if (!bypassed) {
    plays::SetLocalizedLine(*_dicerollHeader, "Match/Report/Phases/Details/Subtitle/SkillCheck");
    // Values that are not finite are replaced before they reach the widget, here by an empty bar.
    _blueBar->SetFillAmount(std::isfinite(roll.blue_area()) ? roll.blue_area() : 0.f);
    // The red bar gets what is left above red_area: 0.75 gives a fill of 0.25. The fallback is a 0
    // of its own, outside the subtraction, because 1 minus 0 would fill the whole bar.
    _redBar->SetFillAmount(std::isfinite(roll.red_area()) ? 1.f - roll.red_area() : 0.f);
    Transform& t = _pointer->EditTransform();
    float at = std::isfinite(roll.roll()) ? roll.roll() : 0.f;
    // Equal anchors pin the pointer to one point at the roll's share of the width, so 0.6 puts it
    // at 60 percent. The x offset is cleared next so that the anchor alone decides the place
    // across the bar; y keeps its value.
    t.anchorMin = t.anchorMax = {at, 1};
    t.position.x = 0;
    t.position.z = 0;
  } else {
    // A bypass other than the condition one is labelled as the teamplay check.
    plays::SetLocalizedLine(*_dicerollHeader, roll.bypass() == pm::DICE_ROLL_BYPASS_CONDITION
                                                  ? "Match/Report/Phases/Details/Subtitle/ConditionCheck"
                                                  : "Match/Report/Phases/Details/Subtitle/TeamplayCheck");
  }
  // Runs for a bypassed roll as well, since its term contains the kind of bypass.
  SetDiceroll(roll, redTag, side);

  // A hand-written consequence for this phase, play, outcome and side stands in place of the first one.
  const auto& consequences = playLog.success_data().consequences();
  const std::string manual = "Match/PlayConsequence/Manual/" + proto::TextName(phase) + "/" +
                             proto::TextName(playLog.name()) + "/" + proto::TextName(roll.outcome()) + "/" +
                             proto::TextName(side);
  const int lines = static_cast<int>(_consequences.size());
  int start = 0;
  ILocalization& loca = Loca::Current();
  // The test on `lines` guards the access to element 0: with an empty list the manual text is
  // passed over and `start` stays 0.
  if (loca.HasTerm(manual) && lines > 0) {
    if (Localize* line = _consequences[0].get()) {
      line->object().SetActive(true);
      plays::SetLocalizedLine(*line, manual);
    }
    start = 1;
  }
  int written = start;
  for (int i = start; i < consequences.size() && i < lines; ++i, ++written) {
    Localize* line = _consequences[i].get();
    // An empty handle uses up its consequence: `continue` still advances both counters, so the
    // texts after it keep their places.
    if (!line) continue;
    const pm::PlayConsequenceData& c = consequences[i];
    line->object().SetActive(true);
    // The role goes in by its plain name, untranslated, unlike the group below.
    LocaParams params{{"ROLE", proto::TextName(c.role()), false}, {"INT_VALUE", std::to_string(c.int_value()), false}};
    const std::string defense = "Match/PlayConsequence/DefenseGroup/" + c.group();
    const std::string offense = "Match/PlayConsequence/OffenseGroup/" + c.group();
    // The defence term is asked first and wins when a group has both. A group with neither term
    // adds no GROUP parameter, and SetLocalizedLine clears one left by an earlier play.
    if (loca.HasTerm(defense))
      params.push_back({"GROUP", Translated(defense), false});
    else if (loca.HasTerm(offense))
      params.push_back({"GROUP", Translated(offense), false});
    // The side is part of the term, so the same consequence can read differently for Blue and Red.
    plays::SetLocalizedLine(
        *line, "Match/PlayConsequence/" + proto::TextName(side) + "/" + proto::TextName(c.consequence()), params);
  }
  // Hides what an earlier play with more consequences left behind. With neither a manual text nor
  // a consequence `written` is 0, and the whole list is switched off.
  for (int i = written; i < lines; ++i)
    if (Localize* line = _consequences[i].get()) line->object().SetActive(false);
}

// `side` is the side that made the play. It enters the term of the outcome text and also decides
// how the outcome is turned into a colour.
void DicerollWI::SetDiceroll(const pm::DiceRoll& roll, const std::string& redTag, proto::Side side) {
  plays::SetLocalizedLine(*_dicerollOutcome,
                          "Match/FightUI/Outcome/" + proto::TextName(roll.bypass()) + "/" +
                              proto::TextName(roll.outcome()) + "/" + proto::TextName(side),
                          {{"OPPONENT_TAG", redTag, false}});
  // The background takes the colour of the side that won the roll.
  std::optional<GradientStyles> style;
  const bool blue = side == proto::SIDE_BLUE;
  // Good and bad are seen from the side that made the play: a bad roll in a red play is won by
  // Blue, so the band takes the player's style. An outcome not named here leaves `style` empty.
  switch (roll.outcome()) {
    case pm::DICE_ROLL_OUTCOME_GOOD: style = blue ? GradientStyles::Player : GradientStyles::Opponent; break;
    case pm::DICE_ROLL_OUTCOME_BAD: style = blue ? GradientStyles::Opponent : GradientStyles::Player; break;
    case pm::DICE_ROLL_OUTCOME_NEUTRAL: style = GradientStyles::DiceRollNeutral; break;
    default: break;
  }
  // Without a winner the band keeps the template's colour, whatever an earlier roll gave it.
  if (!templateStyles_) templateStyles_ = {_dicerollOutcomeBGLeft->gradient(), _dicerollOutcomeBGRight->gradient()};
  // The saved pair has to be taken before the first ChangeStyle, and just once; later the
  // gradients would report the colour of some roll. Left and right are stored apart, so the two
  // halves may differ in the template.
  _dicerollOutcomeBGLeft->ChangeStyle(style.value_or(templateStyles_->first));
  _dicerollOutcomeBGRight->ChangeStyle(style.value_or(templateStyles_->second));
}

// ---- the entry of a play that took place ---------------------------------------------------------------------------

void InitiatedPlayWI::Describe(Fields& f) {
  DescribeHeader(f);
  // These references are not marked as required. Without the output or the settings the tactic
  // boost is not granted, without the output champions fall back to 0, and without the metadata
  // teams are missing.
  f("_algorithmSettings", _algorithmSettings)("_matchOutput", _matchOutput)("_matchMetadata", _matchMetadata);
  f.Required("_diceRollWI", _diceRollWI).Required("_playerCombatWI", _playerCombatWI);
  f.Required("_aspectIcon", _aspectIcon).Required("_playIconSplitter", _playIconSplitter);
  f.Required("_blueTop", _blueTop).Required("_blueMid", _blueMid).Required("_blueJng", _blueJng);
  f.Required("_blueBot", _blueBot).Required("_blueSup", _blueSup).Required("_redTop", _redTop);
  f.Required("_redMid", _redMid).Required("_redJng", _redJng).Required("_redBot", _redBot);
  f.Required("_redSup", _redSup).Required("_diceRolls", _diceRolls).Required("_powerplayIcon", _powerplayIcon);
  f.Required("_bottomLines", _bottomLines).Required("_topPlayers", _topPlayers).Required("_midPlayers", _midPlayers);
  f.Required("_jngPlayers", _jngPlayers).Required("_botPlayers", _botPlayers).Required("_supPlayers", _supPlayers);
  f.Required("_blueDiceRollLoca", _blueDiceRollLoca).Required("_redDiceRollLoca", _redDiceRollLoca);
  f.Required("_blueDiceRollNumber", _blueDiceRollNumber).Required("_redDiceRollNumber", _redDiceRollNumber);
  f.Required("_aspectBoostTotal", _aspectBoostTotal).Required("_tacticBoost", _tacticBoost);
  f.Required("_priorityBoost", _priorityBoost).Required("_buffBoost", _buffBoost);
  f.Required("_initiativeTotal", _initiativeTotal).Required("_baseInitiative", _baseInitiative);
  f.Required("_teamInitiative", _teamInitiative).Required("_playerInitiative", _playerInitiative);
  f.Required("_aspectBoostBackgroundGradient", _aspectBoostBackgroundGradient);
  f.Required("_initiativeBackgroundGradient", _initiativeBackgroundGradient);
}

// Works out three percentages for the side that made the play. The tactic part needs the match
// output and the settings; priority and buff come from the logs alone.
plays::AspectBoost InitiatedPlayWI::BoostOf(const pm::PlayLog& playLog, const pm::PhaseLog& phaseLog,
                                            proto::MetaPhase phase) {
  plays::AspectBoost boost;
  const proto::Side side = playLog.side();
  const pm::DiceRoll& roll = playLog.success_data().dice_roll();
  const proto::Aspect aspect = side == proto::SIDE_BLUE ? roll.blue_aspect() : roll.red_aspect();
  auto output = _matchOutput.Value();
  auto settings = _algorithmSettings.Value();
  if (output) {
    const pm::TacticPhaseTeamInfo* tactic = PlaySelectionAspectsUtils::GetTacticInfo(*output, side, phase);
    // The boosted aspect is asked for the phase before, which answers for this very phase.
    proto::Aspect boosted =
        settings ? PlaySelectionAspectsUtils::GetBoostedAspect(settings, *output, phaseLog.phase_nr() - 1, side)
                 : proto::ASPECT_UNSPECIFIED;
    // The level counts only when the play used the very aspect that was boosted. The test for
    // unspecified matters without settings: `boosted` is then unspecified too, and a roll without
    // an aspect would pass as equal.
    if (tactic && aspect != proto::ASPECT_UNSPECIFIED && aspect == boosted) boost.tactic = tactic->level();
  }
  // All or nothing: 25 percent for a boosted play, otherwise 0.
  boost.priority = playLog.is_boosted_play() ? 25 : 0;
  for (const auto& t : phaseLog.teams_at_start())
    if (t.side() == side) {
      // Five percent per dragon the side held at the start of the phase, so three dragons give 15.
      // The first entry of the side is used.
      boost.buff = 5 * t.dragons();
      break;
    }
  return boost;
}

// None of these steps reads what another has written. The phase log serves just the boosts, while
// `phase` also selects the manual consequence text in the dice roll.
void InitiatedPlayWI::Set(const pm::PlayLog& playLog, const pm::PhaseLog& phaseLog, proto::MetaPhase phase) {
  SetLook(playLog);
  SetBoosts(playLog, phaseLog, phase);
  SetInitiative(playLog);
  SetAspectAndTitle(playLog);
  SetDiceRolls(playLog.success_data().dice_roll());
  SetPlayers(playLog);
  SetRollAndFight(playLog, phase);
}

// Sets what depends on the side and the kind of play. `_playIconSplitter` shows the active
// champion here, whereas FailedPlayWI puts the play's own icon into its field of that name.
void InitiatedPlayWI::SetLook(const pm::PlayLog& playLog) {
  const bool blue = playLog.side() == proto::SIDE_BLUE;
  intro::SetImage(_playIconSplitter,
                  "Champions/Small/Atlas[Img_Champ_" + std::to_string(playLog.active_champion_id()) + "]");
  TintPlayBG(playLog);
  GradientStyles inactive =
      blue ? GradientStyles::ChampionBorderInactiveBlue : GradientStyles::ChampionBorderInactiveRed;
  _aspectBoostBackgroundGradient->ChangeStyle(inactive);
  _initiativeBackgroundGradient->ChangeStyle(inactive);
  SetBorder(playLog);
  // Set in both directions, so the icon of an earlier power play disappears.
  _powerplayIcon->SetActive(playLog.is_power_play());
  TintHeaderBG(playLog);
  SetGradient(playLog);
}

// A boost that was not granted is written as "0 %" rather than hidden, so the list keeps its shape
// from play to play.
void InitiatedPlayWI::SetBoosts(const pm::PlayLog& playLog, const pm::PhaseLog& phaseLog, proto::MetaPhase phase) {
  const plays::AspectBoost boost = BoostOf(playLog, phaseLog, phase);
  _tacticBoost->SetText(Percent(boost.tactic));
  _priorityBoost->SetText(Percent(boost.priority));
  _buffBoost->SetText(Percent(boost.buff));
  _aspectBoostTotal->SetText(Percent(boost.Total()));
}

void InitiatedPlayWI::SetInitiative(const pm::PlayLog& playLog) {
  _baseInitiative->SetText(std::to_string(playLog.initiative()));
  _teamInitiative->SetText(std::to_string(playLog.team_initiative()));
  // Three values of the log share one line: player 10, postpone 2 and offense group 3 read as 15.
  _playerInitiative->SetText(
      std::to_string(playLog.player_initiative() + playLog.postpone_initiative() + playLog.offense_group_initiative()));
  // Taken from the log as it is; the lines above are not added up here.
  _initiativeTotal->SetText(std::to_string(playLog.total_initiative()));
}

// Picks the aspect of the side that made the play, whereas the participants' widgets show the
// aspect of their own side.
void InitiatedPlayWI::SetAspectAndTitle(const pm::PlayLog& playLog) {
  const pm::DiceRoll& roll = playLog.success_data().dice_roll();
  const bool blue = playLog.side() == proto::SIDE_BLUE;
  intro::SetImage(_aspectIcon, "Match/MatchUI/Atlas[Ico_Aspect_" +
                                   proto::TextName(blue ? roll.blue_aspect() : roll.red_aspect()) + "]");
  SetTitle(playLog);
}

// On a bypass the panel is switched off and the texts are left as they were; the next real roll
// writes them anew.
void InitiatedPlayWI::SetDiceRolls(const pm::DiceRoll& roll) {
  const bool rolled = roll.bypass() == pm::DICE_ROLL_BYPASS_UNSPECIFIED;
  _diceRolls->SetActive(rolled);
  if (rolled) {
    _blueDiceRollNumber->SetText(std::to_string(plays::DiceRollSum(roll, proto::SIDE_BLUE)));
    _redDiceRollNumber->SetText(std::to_string(plays::DiceRollSum(roll, proto::SIDE_RED)));
    plays::SetLocalizedLine(*_blueDiceRollLoca, "Match/Report/Phases/Details/DiceRollSum");
    plays::SetLocalizedLine(*_redDiceRollLoca, "Match/Report/Phases/Details/DiceRollSum");
  }
}

// Matches the ten fixed slots with the roll's participants, then derives the visible rows from the
// slots that were filled.
void InitiatedPlayWI::SetPlayers(const pm::PlayLog& playLog) {
  const pm::DiceRoll& roll = playLog.success_data().dice_roll();
  auto metadata = _matchMetadata.Value();
  // Has to list the widgets in the order of kSlotOrder, since index i selects from both.
  const std::array<Handle<InitiatedPlayerWI>*, 10> slots = {&_blueTop, &_blueMid, &_blueJng, &_blueBot, &_blueSup,
                                                            &_redTop,  &_redMid,  &_redJng,  &_redBot,  &_redSup};
  std::array<bool, 10> present{};
  for (size_t i = 0; i < kSlotOrder.size(); ++i) {
    const pm::DiceRoll::DiceRollParticipant* participant = nullptr;
    for (const auto& p : roll.participants())
      if (p.player() == kSlotOrder[i]) {
        participant = &p;
        break;
      }
    // Kept for the rows below, which need both sides of a role at once.
    present[i] = participant != nullptr;
    // Called for absent players too, so that their widgets are switched off.
    SetPlayer(playLog, participant, **slots[i], TeamOfSide(metadata, EntityUtils::GetSideFromEntityId(kSlotOrder[i])),
              kSlotOrder[i]);
  }
  // Rows in slot order: Top, Mid, Jng, Bot, Sup; a row shows when either side's player of its role takes part.
  const std::array<Handle<Object>*, 5> rows = {&_topPlayers, &_midPlayers, &_jngPlayers, &_botPlayers, &_supPlayers};
  bool any = false;
  for (size_t r = 0; r < rows.size(); ++r) {
    // Slot r is the blue player and r + 5 the red one: row 2 checks slots 2 and 7, the two Jng
    // players.
    bool shown = present[r] || present[r + 5];
    (*rows[r])->SetActive(shown);
    any = any || shown;
  }
  // Depends on the rows just worked out: a roll without participants hides these lines as well.
  _bottomLines->SetActive(any);
}

void InitiatedPlayWI::SetRollAndFight(const pm::PlayLog& playLog, proto::MetaPhase phase) {
  // The roll's text gets the red team's tag whichever side made the play; without metadata or a
  // tag it is an empty text.
  model::Ptr<model::Team> red = TeamOfSide(_matchMetadata.Value(), proto::SIDE_RED);
  _diceRollWI->Set(playLog, red ? red->tag.value_or("") : std::string(), phase);

  const bool fight = playLog.success_data().has_combat();
  // Switched on before painting, because SetLocalizedLine writes at once only to active lines. A
  // play without a combat log is not painted, and the cards of an earlier fight stay hidden with
  // the panel.
  _playerCombatWI->object().SetActive(fight);
  if (fight) _playerCombatWI->Set(playLog);
}

// For an absent player the whole object goes off, unlike on the fight panel, where the card hides
// its content object.
void InitiatedPlayWI::SetPlayer(const pm::PlayLog& playLog, const pm::DiceRoll::DiceRollParticipant* participant,
                                InitiatedPlayerWI& player, const model::Ptr<model::Team>& team, pm::EntityId id) {
  player.object().SetActive(participant != nullptr);
  if (!participant) return;
  // Stays 0 when the output or the pick is missing, and the number is then used in the sprite's
  // name as it is.
  int champion = 0;
  if (auto output = _matchOutput.Value())
    if (const auto* pick = intro::FirstPickAndBan(output->picks_and_bans(), id))
      champion = static_cast<int>(pick->picked_champion());
  // Side and role are derived from the slot's id, so they cannot disagree with the slot being
  // filled.
  player.Set(playLog, team, EntityUtils::GetSideFromEntityId(id), EntityUtils::GetRoleFromEntityId(id), champion);
}

// ---- the entry of a play that was called off -----------------------------------------------------------------------

void FailedPlayWI::Describe(Fields& f) {
  DescribeHeader(f);
  f.Required("_playIcon", _playIcon).Required("_playIconSplitter", _playIconSplitter);
  f.Required("_initiative", _initiative).Required("_cancelReason", _cancelReason);
}

// Header, title and border come from the same helpers as for a play that took place; what differs
// is the play's icon, a single initiative value and the reason.
void FailedPlayWI::Set(const pm::PlayLog& playLog) {
  const std::string icon = "Match/MatchUI/Atlas[Ico_Play_" + proto::TextName(playLog.name()) + "]";
  intro::SetImage(_playIcon, icon);
  intro::SetImage(_playIconSplitter, icon);
  TintPlayBG(playLog);
  SetBorder(playLog);
  TintHeaderBG(playLog);
  SetGradient(playLog);
  // Shows the value that InitiatedPlayWI puts on its base line, not the total. The label is joined
  // by hand, so a missing translation leaves just the space and the number.
  _initiative->SetText(Translated("Match/Report/Phases/Details/Initiative") + " " +
                       std::to_string(playLog.initiative()));
  SetTitle(playLog);
  // For a log without this part protobuf hands out a default message, so the reads below still
  // work.
  const pm::CanceledPlayLog& canceled = playLog.canceled_data();
  // Reason and side together choose the text. ENTITY is passed whatever the reason, and its name
  // is translated beforehand because SetLocalizedLine takes values as they are.
  plays::SetLocalizedLine(
      *_cancelReason,
      "Match/Report/Phases/Details/PlayCancelReason/" + proto::TextName(canceled.reason()) + "/" +
          proto::TextName(playLog.side()),
      {{"ENTITY", Translated("Match/Entity/" + EntityUtils::Name(canceled.unavailable_entity())), false}});
}

// PlayEntryHeader is not listed: its fields are bound through the two entries that call
// DescribeHeader.
TOLVA_COMPONENT(InitiatedPlayerWI);
TOLVA_COMPONENT(DicerollWI);
TOLVA_COMPONENT(InitiatedPlayWI);
TOLVA_COMPONENT(FailedPlayWI);

}  // namespace tolva
