#pragma once
// The intro summary between the picks and bans and the first phase: team power, win odds, teamplay bonus and
// condition with bars the replay fills, and both sides' champion compositions. Also the tactics both teams used in
// one phase, which the phase details show.
#include "engine/ui/image.h"
#include "framework/basic_payloads.h"
#include "framework/loca.h"
#include "match/viewer/intro/intro_common.h"
#include "model/model_vars.h"
#include "shell/debug/debug_overlay.h"
#include "widgets/emblem/emblem.h"

namespace tolva {

/// Both teams' win chances as percentages, counted up by an animation fraction.
class OddsCompareWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override { f("_blueText", _blueText)("_redText", _redText); }
  /// Stores the two percentages; paints nothing.
  void Set(float blueValue, float redValue);
  /// Paints each percentage × `percent`, rounded to a multiple of 1 / `divider` (halves to even), and "%".
  void UpdateValues(float percent, float divider);
  /// "57%", "28.5%": the shortest text of the number and a percent sign.
  static std::string PercentText(float blueValue, float percent, float divider);

  Handle<Label> _blueText, _redText;

 private:
  float _blueValue = 0, _redValue = 0;
};

/// The ten picked champions, framed gold for a preferred champion and silver for a preferred class, and each
/// side's composition.
class ChampionCompositionWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  void Set(const model::Ptr<const intro::pm::MatchOutput>& matchOutput,
           const model::Ptr<model::MatchMetadata>& matchMetadata,
           const model::Ptr<model::GameConfigData>& gameConfigData);
  void SetChampion(const Handle<ImageFromAddressableWI>& champ, const Handle<ImageFromAddressableWI>& border,
                   const intro::pm::PickAndBanResult& pickResult, const model::Ptr<model::Player>& player,
                   const model::GameConfigData* gameConfigData);

  Handle<ImageFromAddressableWI> _blueTopChamp, _blueMidChamp, _blueJngChamp, _blueBotChamp, _blueSupChamp;
  Handle<ImageFromAddressableWI> _redTopChamp, _redMidChamp, _redJngChamp, _redBotChamp, _redSupChamp;
  Handle<ImageFromAddressableWI> _blueTopBorder, _blueMidBorder, _blueJngBorder, _blueBotBorder, _blueSupBorder;
  Handle<ImageFromAddressableWI> _redTopBorder, _redMidBorder, _redJngBorder, _redBotBorder, _redSupBorder;
  Handle<Localize> _blueLoca, _redLoca;
};

/// The summary screen; filled on every enable, then its bars and odds follow the replay.
class MatchIntroSummaryWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  /// The sum of the active players' condition divided by 5, however many players are active.
  static float AverageCondition(const model::Team& team);
  /// A whole-number percentage as the summary writes it: half away from zero, and "%".
  static std::string PercentText(float value);

  MatchOutputReference _matchOutput;
  MatchMetadataReference _matchMetadata;
  GameConfigDataReference _gameConfigData;
  Handle<ChampionCompositionWI> _championComposition;
  Handle<OddsCompareWI> _oddsComparison;
  Handle<Label> _blueTeamPower, _redTeamPower, _blueTeamplayBonus, _redTeamplayBonus, _blueCondition, _redCondition;
  Handle<ImageFromAddressableWI> _oddsIcon, _teampowerIcon, _topLeftBg, _bottomRightBg, _vsText;
  Color _oddsIconsColour{1, 1, 1, 1};
  Handle<Image> _blueTeamplayFill, _redTeamplayFill, _blueConditionFill, _redConditionFill;
  FloatReference _conditionFillPercent, _teamplayFillPercent, _oddsValue;

 protected:
  void Setup() override;

 private:
  void OnTeamplayFillChanged();
  void OnConditionFillChanged();
  void OnOddsChanged();
  float blueTeamplayMax = 0, redTeamplayMax = 0, blueConditionMax = 0, redConditionMax = 0;
};

/// Both teams' tactic, tactic level, attribute bonus and dragons at the start of one phase.
class ChosenTacticsWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  void Set(const intro::pm::PhaseLog& phaseLog);

  MatchMetadataReference _matchMetadata;
  Handle<EmblemFromBrandingWI> _blueEmblem, _redEmblem;
  Handle<ImageFromAddressableWI> _blueTactic, _redTactic;
  Handle<Label> _blueTag, _blueMonsters, _blueTacticsLevel, _blueStat1Value, _blueStatAllValue;
  Handle<Label> _redTag, _redMonsters, _redTacticsLevel, _redStat1Value, _redStatAllValue;
  Handle<Localize> _blueStatAllName, _redStatAllName;
};

}  // namespace tolva
