/*
 * Paints the match summary widgets from match metadata and the simulated match output, and the
 * tactics panel from one phase's log. MatchIntroSummaryWI::Setup writes the still texts and
 * images, hands the compositions and odds to their child widgets, and stores the four bar maxima
 * before it subscribes to the animated values. From then on the handlers scale those maxima, or
 * the stored odds, by the current fraction. ChosenTacticsWI stands apart: its Set takes a phase
 * log and fills both sides through one table of fields.
 */
#include "match/viewer/intro/intro_summary.h"

#include <charconv>
#include <cmath>

#include "engine/scene/registry.h"
#include "match/replay/core/entity_utils.h"
#include "framework/log_utils.h"

namespace tolva {

using intro::pm::EntityId;

// ---- odds ----------------------------------------------------------------------------------------------------------

void OddsCompareWI::Set(float blueValue, float redValue) {
  // Kept unscaled, so UpdateValues can be called over and over with a growing fraction without
  // rounding errors adding up.
  _blueValue = blueValue;
  _redValue = redValue;
}

// Scaling by the divider before rounding and dividing after it sets the step: 28.54 with percent 1
// and divider 10 becomes 285.4, then 285, then "28.5%". With divider 1 the same value gives "29%".
// A divider of 0 yields "0%" instead of a division by zero.
std::string OddsCompareWI::PercentText(float value, float percent, float divider) {
  float scaled = value * percent * divider;
  float shown = divider == 0 ? 0.f : static_cast<float>(intro::RoundHalfToEven(scaled)) / divider;
  // A NaN divider, or a quotient too large for a float, would otherwise print as "nan%" or "inf%".
  if (!std::isfinite(shown)) shown = 0;
  char buffer[32];
  // to_chars writes the shortest digits that read back as the same float, without trailing zeros
  // and with a point whatever the locale. It adds no terminator, hence the string is built from
  // the range up to `end`; on an error that range is empty and just "%" remains.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, shown);
  return std::string(buffer, ec == std::errc() ? end : buffer) + "%";
}

// Both sides share one fraction and one divider, so they count up in step. At fraction 1 and
// divider 1, halves to even keep the total at 100: 62.5 and 37.5 become 62 and 38.
void OddsCompareWI::UpdateValues(float percent, float divider) {
  intro::SetText(_blueText, PercentText(_blueValue, percent, divider));
  intro::SetText(_redText, PercentText(_redValue, percent, divider));
}

// ---- composition ---------------------------------------------------------------------------------------------------

void ChampionCompositionWI::Describe(Fields& f) {
  f("_blueTopChamp", _blueTopChamp)("_blueMidChamp", _blueMidChamp)("_blueJngChamp", _blueJngChamp);
  f("_blueBotChamp", _blueBotChamp)("_blueSupChamp", _blueSupChamp)("_redTopChamp", _redTopChamp);
  f("_redMidChamp", _redMidChamp)("_redJngChamp", _redJngChamp)("_redBotChamp", _redBotChamp);
  f("_redSupChamp", _redSupChamp)("_blueTopBorder", _blueTopBorder)("_blueMidBorder", _blueMidBorder);
  f("_blueJngBorder", _blueJngBorder)("_blueBotBorder", _blueBotBorder)("_blueSupBorder", _blueSupBorder);
  f("_redTopBorder", _redTopBorder)("_redMidBorder", _redMidBorder)("_redJngBorder", _redJngBorder);
  f("_redBotBorder", _redBotBorder)("_redSupBorder", _redSupBorder)("_blueLoca", _blueLoca)("_redLoca", _redLoca);
}

// Needs the output and the metadata, and paints nothing without either. The game config may be
// null; then the silver class border can't be worked out, but champions, gold borders and
// compositions still appear.
void ChampionCompositionWI::Set(const model::Ptr<const intro::pm::MatchOutput>& matchOutput,
                                const model::Ptr<model::MatchMetadata>& matchMetadata,
                                const model::Ptr<model::GameConfigData>& gameConfigData) {
  if (!matchOutput || !matchMetadata) return;
  // The handles are references to the widget's own members, so a slot is valid just for this call.
  struct Slot {
    proto::Side side;
    proto::Role role;
    Handle<ImageFromAddressableWI>&champ, &border;
  };
  Slot slots[] = {{proto::SIDE_BLUE, proto::ROLE_TOP, _blueTopChamp, _blueTopBorder},
                  {proto::SIDE_BLUE, proto::ROLE_MID, _blueMidChamp, _blueMidBorder},
                  {proto::SIDE_BLUE, proto::ROLE_JNG, _blueJngChamp, _blueJngBorder},
                  {proto::SIDE_BLUE, proto::ROLE_BOT, _blueBotChamp, _blueBotBorder},
                  {proto::SIDE_BLUE, proto::ROLE_SUP, _blueSupChamp, _blueSupBorder},
                  {proto::SIDE_RED, proto::ROLE_TOP, _redTopChamp, _redTopBorder},
                  {proto::SIDE_RED, proto::ROLE_MID, _redMidChamp, _redMidBorder},
                  {proto::SIDE_RED, proto::ROLE_JNG, _redJngChamp, _redJngBorder},
                  {proto::SIDE_RED, proto::ROLE_BOT, _redBotChamp, _redBotBorder},
                  {proto::SIDE_RED, proto::ROLE_SUP, _redSupChamp, _redSupBorder}};
  for (auto& s : slots) {
    EntityId entity = match::EntityUtils::GetEntityFromSideAndRole(s.side, s.role);
    // The entry is looked up by entity, so the order of the list doesn't matter for the slots.
    const auto* entry = intro::FirstPickAndBan(matchOutput->picks_and_bans(), entity);
    if (!entry) {
      // One missing entry costs one slot; the loop goes on with the others.
      LogUtils::LogError("The picks and bans lack the " + proto::TextName(entity) + " entry");
      continue;
    }
    // A missing team, or one with nobody in the role, gives a null player: SetChampion then still
    // paints the picture but skips the border.
    const auto& team = s.side == proto::SIDE_BLUE ? matchMetadata->teamBlue : matchMetadata->teamRed;
    SetChampion(s.champ, s.border, *entry, team ? team->GetPlayerByRole(s.role) : nullptr, gameConfigData.get());
  }
  // Takes the first composition listed for the side and stops there. A side with no entry keeps
  // the term it had.
  auto composition = [&](proto::Side side, const Handle<Localize>& loca) {
    for (const auto& c : matchOutput->match().team_composition())
      if (c.side() == side) {
        // The localization key joins two enum names, first the power spike and then the
        // composition, so renaming either enum value means renaming the keys too.
        if (Localize* l = loca.get())
          l->SetTerm("Match/Composition/" + proto::TextName(c.power_spike()) + "/" + proto::TextName(c.composition()));
        return;
      }
  };
  composition(proto::SIDE_BLUE, _blueLoca);
  composition(proto::SIDE_RED, _redLoca);
}

// Tests run from the strongest match to the weakest and return at the first hit: a player who
// prefers both the champion and its class gets gold, not silver.
void ChampionCompositionWI::SetChampion(const Handle<ImageFromAddressableWI>& champ,
                                        const Handle<ImageFromAddressableWI>& border,
                                        const intro::pm::PickAndBanResult& pickResult,
                                        const model::Ptr<model::Player>& player,
                                        const model::GameConfigData* gameConfigData) {
  // The same text serves as the image suffix and as the key compared with the player's preferred
  // champions, so both must use the format ChampionNumber gives.
  std::string number = intro::ChampionNumber(pickResult.picked_champion());
  intro::SetImage(champ, "Champions/Slanted/Atlas[Img_PickandBan_Summary_Champ_" + number + "]");
  if (!player) return;
  if (auto champions = player->GetAllProficiencyChampions())
    for (auto& c : *champions)
      if (c == number)
        return intro::SetImage(border, "Match/MatchUI/Atlas[Img_FX_PickandBan_Summary_Border_Gold]", false,
                               std::nullopt, ImageType::Sliced);
  // The class is not part of the pick result and has to come from the champion's config. That is
  // why this lookup waits until the champion test has failed.
  auto config = gameConfigData
                    ? gameConfigData->GetChampionConfigById(static_cast<int32_t>(pickResult.picked_champion()))
                    : nullptr;
  if (!config) return;
  if (auto classes = player->GetAllProficiencyClasses())
    for (auto c : *classes)
      if (c == config->championClass)
        return intro::SetImage(border, "Match/MatchUI/Atlas[Img_FX_PickandBan_Summary_Border_Silver]", false,
                               std::nullopt, ImageType::Sliced);
}

// ---- summary -------------------------------------------------------------------------------------------------------

void MatchIntroSummaryWI::Describe(Fields& f) {
  f("_matchOutput", _matchOutput)("_matchMetadata", _matchMetadata)("_gameConfigData", _gameConfigData);
  f("_championComposition", _championComposition)("_oddsComparison", _oddsComparison);
  f("_blueTeamPower", _blueTeamPower)("_redTeamPower", _redTeamPower)("_blueTeamplayBonus", _blueTeamplayBonus);
  f("_redTeamplayBonus", _redTeamplayBonus)("_blueCondition", _blueCondition)("_redCondition", _redCondition);
  f("_oddsIcon", _oddsIcon)("_teampowerIcon", _teampowerIcon)("_topLeftBg", _topLeftBg);
  f("_bottomRightBg", _bottomRightBg)("_vsText", _vsText)("_oddsIconsColour", _oddsIconsColour);
  f("_blueTeamplayFill", _blueTeamplayFill)("_redTeamplayFill", _redTeamplayFill);
  f("_blueConditionFill", _blueConditionFill)("_redConditionFill", _redConditionFill);
  f("_conditionFillPercent", _conditionFillPercent)("_teamplayFillPercent", _teamplayFillPercent);
  f("_oddsValue", _oddsValue);
}

// Null entries add nothing. Four players at 80 give 320 / 5 = 64 rather than 80, so a short team
// shows a lower condition; a team without players gives 0.
float MatchIntroSummaryWI::AverageCondition(const model::Team& team) {
  float sum = 0;
  for (auto& p : team.ActivePlayers())
    if (p) sum += static_cast<float>(p->condition);
  return sum / 5.f;
}

// Differs from OddsCompareWI::PercentText on halves: 2.5 is "3%" here and "2%" there with divider
// 1.
std::string MatchIntroSummaryWI::PercentText(float value) {
  return std::to_string(intro::RoundHalfAwayFromZero(value)) + "%";
}

// The match data is painted as a whole or not at all: output, metadata and both teams must be
// present. The subscriptions below are made in either case.
void MatchIntroSummaryWI::Setup() {
  auto metadata = _matchMetadata.Value();
  auto output = _matchOutput.Value();
  if (metadata && output && metadata->teamBlue && metadata->teamRed) {
    const model::Team& blue = *metadata->teamBlue;
    const model::Team& red = *metadata->teamRed;
    float blueCondition = AverageCondition(blue), redCondition = AverageCondition(red);
    if (auto* c = _championComposition.get()) c->Set(output, metadata, _gameConfigData.Value());
    intro::SetImage(_vsText, "Match/MiscMatchLarge/Img_PickandBan_VS");
    // The output holds blue's chance as a fraction and red's is its complement, so 0.57 becomes 57
    // and 43. This stores the numbers; the texts wait for OnOddsChanged.
    if (auto* odds = _oddsComparison.get())
      odds->Set(100.f * output->win_chance_blue(), 100.f * (1.f - output->win_chance_blue()));
    intro::SetText(_blueTeamPower, std::to_string(blue.TeamPower()));
    intro::SetText(_redTeamPower, std::to_string(red.TeamPower()));
    intro::SetImage(_oddsIcon, "Match/MatchUI/Atlas[Ico_PickandBan_Odds]", false, _oddsIconsColour);
    intro::SetImage(_teampowerIcon, "Match/MatchUI/Atlas[Ico_PickandBan_TeamPower]", false, _oddsIconsColour);
    // A multiplier of 1 means no bonus. At 1.08 the label reads "8%" and the bar maximum further
    // down is 0.08.
    float blueMultiplier = blue.GetTeamplayBonusMultiplier(), redMultiplier = red.GetTeamplayBonusMultiplier();
    intro::SetText(_blueTeamplayBonus, PercentText((blueMultiplier - 1.f) * 100.f));
    intro::SetText(_redTeamplayBonus, PercentText((redMultiplier - 1.f) * 100.f));
    intro::SetText(_blueCondition, PercentText(blueCondition));
    intro::SetText(_redCondition, PercentText(redCondition));
    // The bars work in fractions while the condition is a percentage: 64 becomes 0.64, the fill
    // reached when the animated value is 1.
    blueConditionMax = blueCondition / 100.f;
    redConditionMax = redCondition / 100.f;
    blueTeamplayMax = blueMultiplier - 1.f;
    redTeamplayMax = redMultiplier - 1.f;
    intro::SetImage(_topLeftBg, "Match/MiscMatchLarge/Img_PickandBan_Summary_Corner_Blue");
    intro::SetImage(_bottomRightBg, "Match/MiscMatchLarge/Img_PickandBan_Summary_Corner_Red");
  }
  // Subscribed after the maxima and odds are stored, so a handler that runs from here on works
  // with this match's numbers.
  Subscribe(_teamplayFillPercent, &MatchIntroSummaryWI::OnTeamplayFillChanged);
  Subscribe(_conditionFillPercent, &MatchIntroSummaryWI::OnConditionFillChanged);
  Subscribe(_oddsValue, &MatchIntroSummaryWI::OnOddsChanged);
}

namespace {
void Fill(const Handle<Image>& image, float amount) {
  // Replaces NaN and infinity with an empty bar. Finite amounts pass through without clamping.
  if (Image* i = image.get()) i->SetFillAmount(std::isfinite(amount) ? amount : 0.f);
}
}  // namespace

void MatchIntroSummaryWI::OnTeamplayFillChanged() {
  auto v = _teamplayFillPercent.Value();
  if (!v) return;
  Fill(_blueTeamplayFill, *v * blueTeamplayMax);
  Fill(_redTeamplayFill, *v * redTeamplayMax);
}

// Same scaling as the teamplay bars: halfway through, a maximum of 0.64 gives 0.32.
void MatchIntroSummaryWI::OnConditionFillChanged() {
  auto v = _conditionFillPercent.Value();
  if (!v) return;
  Fill(_blueConditionFill, *v * blueConditionMax);
  Fill(_redConditionFill, *v * redConditionMax);
}

void MatchIntroSummaryWI::OnOddsChanged() {
  auto v = _oddsValue.Value();
  if (!v) return;
  // Divider 1 makes the odds count in whole percentages.
  if (auto* odds = _oddsComparison.get()) odds->UpdateValues(*v, 1);
}

// ---- chosen tactics ------------------------------------------------------------------------------------------------

void ChosenTacticsWI::Describe(Fields& f) {
  f("_matchMetadata", _matchMetadata)("_blueEmblem", _blueEmblem)("_blueTactic", _blueTactic)("_blueTag", _blueTag);
  f("_blueMonsters", _blueMonsters)("_blueTacticsLevel", _blueTacticsLevel)("_blueStat1Value", _blueStat1Value);
  f("_blueStatAllValue", _blueStatAllValue)("_blueStatAllName", _blueStatAllName)("_redEmblem", _redEmblem);
  f("_redTactic", _redTactic)("_redTag", _redTag)("_redMonsters", _redMonsters)("_redTacticsLevel", _redTacticsLevel);
  f("_redStat1Value", _redStat1Value)("_redStatAllValue", _redStatAllValue)("_redStatAllName", _redStatAllName);
}

// Without metadata the emblems and tags are left alone, while the tactic, level, attribute and
// dragon fields are still filled from the log.
void ChosenTacticsWI::Set(const intro::pm::PhaseLog& phaseLog) {
  auto metadata = _matchMetadata.Value();
  // Gathers one side's data and target widgets so the loop below treats blue and red alike.
  // `tactic` refers into the phase log, which must outlive the table.
  struct SideFields {
    proto::Side side;
    const intro::pm::PhaseLog::PhaseTacticInfo& tactic;
    model::Ptr<model::Team> team;
    Handle<EmblemFromBrandingWI>& emblem;
    Handle<ImageFromAddressableWI>& tacticImage;
    Handle<Label>&tag, &monsters, &level, &stat1, &statAll;
    Handle<Localize>& statAllName;
  };
  SideFields sides[] = {
      {proto::SIDE_BLUE, phaseLog.tactics().blue(), metadata ? metadata->teamBlue : nullptr, _blueEmblem, _blueTactic,
       _blueTag, _blueMonsters, _blueTacticsLevel, _blueStat1Value, _blueStatAllValue, _blueStatAllName},
      {proto::SIDE_RED, phaseLog.tactics().red(), metadata ? metadata->teamRed : nullptr, _redEmblem, _redTactic,
       _redTag, _redMonsters, _redTacticsLevel, _redStat1Value, _redStatAllValue, _redStatAllName}};
  for (auto& s : sides) {
    // Stays null when the phase lists no state for this side; the first listed state wins.
    const intro::pm::TeamState* state = nullptr;
    for (const auto& t : phaseLog.teams_at_start())
      if (t.side() == s.side) {
        state = &t;
        break;
      }
    if (s.team) {
      if (auto* e = s.emblem.get(); e && s.team->branding) e->Set(s.team->branding, false);
      intro::SetText(s.tag, s.team->tag.value_or(""));
    }
    intro::SetImage(s.tacticImage, "Tactics/Atlas[Ico_Tactics_" + std::to_string(s.tactic.tactic_id()) + "]");
    // A missing state is logged and then handled as zero dragons, so the rest of the side is still
    // painted.
    int dragons = state ? state->dragons() : 0;
    if (!state) LogUtils::LogError("The phase lacks the " + proto::TextName(s.side) + " team at its start");
    intro::SetText(s.monsters, dragons > 0 ? "<sprite name=Monster_White> X" + std::to_string(dragons) : "");
    // The stat's name is hidden together with its value, so no name stands alone when there are no
    // dragons.
    if (Localize* name = s.statAllName.get()) name->object().SetActive(dragons > 0);
    // Five percent per dragon: three dragons show "X3" and "15%".
    intro::SetText(s.statAll, dragons > 0 ? std::to_string(dragons * 5) + "%" : "");
    // The increase is a fraction and halves go to even: 0.125 is 12.5 and shows as "12%".
    intro::SetText(s.stat1, std::to_string(intro::RoundHalfToEven(s.tactic.attribute_increase() * 100.0)) + "%");
    intro::SetText(s.level, std::to_string(s.tactic.level()));
  }
}

TOLVA_COMPONENT(OddsCompareWI);
TOLVA_COMPONENT(ChampionCompositionWI);
TOLVA_COMPONENT(MatchIntroSummaryWI);
TOLVA_COMPONENT(ChosenTacticsWI);

}  // namespace tolva
