#pragma once
// The entries of the phase details, one per play. A play that took place explains itself: its header (champion,
// border, name and place), the initiative and aspect-boost breakdowns, the dice-roll participants lane by lane, the
// dice-roll bar with its outcome and consequences, and its fight. A play that was called off shows its header, its
// initiative and why. Everything is painted by the owner's calls: nothing here subscribes or sends.
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "framework/gradients.h"
#include "framework/loca.h"
#include "match/prep/tactics/match_values.h"
#include "match/viewer/intro/intro_common.h"
#include "match/viewer/plays/combat_display.h"
#include "model/model_vars.h"
#include "shell/debug/debug_overlay.h"
#include "widgets/images/image_widgets.h"
#include "widgets/portrait/portrait.h"

namespace tolva {

namespace plays {
/// The ten consequence lines of a dice roll.
inline constexpr int kConsequenceLines = 10;

/// What the aspect-boost breakdown shows, in percent: tactic, priority and buff boosts and their total.
struct AspectBoost {
  int tactic = 0, priority = 0, buff = 0;
  /// Twice the sum of the three boosts on top of 100.
  int Total() const { return 100 + 2 * (tactic + priority + buff); }
};

/// The dice-roll sum of a side: aspect value plus player power over that side's participants.
int DiceRollSum(const pm::DiceRoll& roll, proto::Side side);
}  // namespace plays

/// What both entries paint the same way: side colours, the border by the kind of play, and the title's play and
/// place.
class PlayEntryHeader {
 public:
  Handle<Image> _headerBG, _playBG;
  Handle<TolvaGradient> _gradientBG;
  Handle<LocalizationParams> _playLocationParams;
  Handle<ImageFromAddressableWI> _playBorder;
  Handle<MatchvisColorConfig> _colors;

 protected:
  void DescribeHeader(Fields& f);
  void TintPlayBG(const plays::pm::PlayLog& playLog);
  void TintHeaderBG(const plays::pm::PlayLog& playLog);
  void SetGradient(const plays::pm::PlayLog& playLog);
  void SetBorder(const plays::pm::PlayLog& playLog);
  void SetTitle(const plays::pm::PlayLog& playLog);
};

/// One dice-roll participant: portrait and champion, and the aspect and power brought in, or the check failed.
class InitiatedPlayerWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  void Set(const plays::pm::PlayLog& playLog, const model::Ptr<model::Team>& team, proto::Side side, proto::Role role,
           int champion);

  Handle<PortraitFromProfilePictureSetupWI> _portrait;
  Handle<ImageFromAddressableWI> _champion, _aspectIcon;
  Handle<Label> _aspectValue, _powerValue, _outcomeValue;
  Handle<Object> _statsPanel, _outcomePanel;
};

/// The dice roll: the bar with both sides' areas and the roll's marker, or the check that bypassed it; the
/// outcome line in the winner's colour; the consequences.
class DicerollWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  void Set(const plays::pm::PlayLog& playLog, const std::string& redTag, proto::MetaPhase phase);
  void SetDiceroll(const plays::pm::DiceRoll& diceRoll, const std::string& redTag, proto::Side side);

  Handle<Localize> _dicerollHeader, _dicerollOutcome;
  Handle<Object> _bar, _pointer;
  Handle<Image> _blueBar, _redBar;
  Handle<TolvaGradient> _dicerollOutcomeBGLeft, _dicerollOutcomeBGRight;
  std::vector<Handle<Localize>> _consequences;

 private:
  /// The outcome band's styles before the first roll painted them.
  std::optional<std::pair<GradientStyles, GradientStyles>> templateStyles_;
};

/// The entry of a play that took place.
class InitiatedPlayWI : public WidgetInterface, public PlayEntryHeader {
 public:
  void Describe(Fields& f) override;
  /// `phaseLog` is the play's phase and `phase` that phase's meta phase.
  void Set(const plays::pm::PlayLog& playLog, const plays::pm::PhaseLog& phaseLog, proto::MetaPhase phase);
  /// Fills or hides one participant slot.
  void SetPlayer(const plays::pm::PlayLog& playLog, const plays::pm::DiceRoll::DiceRollParticipant* participant,
                 InitiatedPlayerWI& player, const model::Ptr<model::Team>& team, plays::pm::EntityId id);
  /// The aspect-boost breakdown of the play in its phase.
  plays::AspectBoost BoostOf(const plays::pm::PlayLog& playLog, const plays::pm::PhaseLog& phaseLog,
                             proto::MetaPhase phase);

  IAlgorithmSettingsReference _algorithmSettings;
  MatchOutputReference _matchOutput;
  MatchMetadataReference _matchMetadata;
  Handle<DicerollWI> _diceRollWI;
  Handle<PlayerCombatWI> _playerCombatWI;
  Handle<ImageFromAddressableWI> _aspectIcon, _playIconSplitter;
  Handle<InitiatedPlayerWI> _blueTop, _blueMid, _blueJng, _blueBot, _blueSup;
  Handle<InitiatedPlayerWI> _redTop, _redMid, _redJng, _redBot, _redSup;
  Handle<Object> _diceRolls, _powerplayIcon, _bottomLines;
  Handle<Object> _topPlayers, _midPlayers, _jngPlayers, _botPlayers, _supPlayers;
  Handle<Localize> _blueDiceRollLoca, _redDiceRollLoca;
  Handle<Label> _blueDiceRollNumber, _redDiceRollNumber;
  Handle<Label> _aspectBoostTotal, _tacticBoost, _priorityBoost, _buffBoost;
  Handle<Label> _initiativeTotal, _baseInitiative, _teamInitiative, _playerInitiative;
  Handle<TolvaGradient> _aspectBoostBackgroundGradient, _initiativeBackgroundGradient;

 private:
  // The parts `Set` fills, in order: the entry's look (icon, tints, borders, gradients), the aspect boosts, the
  // initiative, the aspect and title, the dice sums, the participants' slots and rows, the dice panel and the fight.
  void SetLook(const plays::pm::PlayLog& playLog);
  void SetBoosts(const plays::pm::PlayLog& playLog, const plays::pm::PhaseLog& phaseLog, proto::MetaPhase phase);
  void SetInitiative(const plays::pm::PlayLog& playLog);
  void SetAspectAndTitle(const plays::pm::PlayLog& playLog);
  void SetDiceRolls(const plays::pm::DiceRoll& roll);
  void SetPlayers(const plays::pm::PlayLog& playLog);
  void SetRollAndFight(const plays::pm::PlayLog& playLog, proto::MetaPhase phase);
};

/// The entry of a play that was called off.
class FailedPlayWI : public WidgetInterface, public PlayEntryHeader {
 public:
  void Describe(Fields& f) override;
  void Set(const plays::pm::PlayLog& playLog);

  Handle<ImageFromAddressableWI> _playIcon, _playIconSplitter;
  Handle<Label> _initiative;
  Handle<Localize> _cancelReason;
};

}  // namespace tolva
