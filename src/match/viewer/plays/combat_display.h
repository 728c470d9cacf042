#pragma once
// The fight of a play in the phase details: one outcome card per fighting player in five lane rows, cards for the
// minion waves, towers and cores in two rows of two, and one for the dragon or the hydra. Each card lists up to
// four lines of what its fighter did: the round it joined, damage dealt and taken, misses, kills, assists, flight,
// retreat, death and buffs. Painted once from the play's combat log; nothing here subscribes or sends.
#include <array>
#include <string>
#include <vector>

#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "framework/gradients.h"
#include "framework/loca.h"
#include "match/viewer/intro/intro_common.h"
#include "model/model_vars.h"
#include "shell/debug/debug_overlay.h"
#include "widgets/images/image_widgets.h"
#include "widgets/portrait/portrait.h"

namespace tolva {

namespace plays {
namespace pm = proto::matchcalc;

/// The lines a card shows at most; later messages are dropped.
inline constexpr int kCombatLines = 4;

/// The name colours of the fight cards: the theme's own and opponent colours for Blue and the rest, gold for the
/// dragon and violet for the hydra, bright enough to read on the dark cards.
std::string EntityColor(pm::EntityId id);
/// The entity's translated name in its colour, closed by `closing`.
std::string ColoredName(pm::EntityId id, const std::string& closing = "</color>");
/// The coloured names of the kills in order, separated by a comma and a space.
std::string KillList(const google::protobuf::RepeatedField<int>& kills);
/// The first combat statistics entry of the entity, or null.
const pm::CombatStats* StatsOf(const pm::CombatLog& combat, pm::EntityId entity);

/// Shows the player's picture on the portrait, or nothing when the player has none.
void ShowPicture(PortraitFromProfilePictureSetupWI& portrait, const model::Ptr<model::Player>& player,
                 const model::Ptr<model::Team>& team, bool greyed);

/// Sets a localised line: its parameters (taken as they are, not translated), which replace any it had, and its
/// term, then writes it.
void SetLocalizedLine(Localize& line, const std::string& term, const LocaParams& params = {});
}  // namespace plays

/// What the outcome cards share: four message lines written in order and hidden past the last one written.
class CombatOutcomeLinesWI : public WidgetInterface {
 public:
  /// Shows line `index` with the term and up to two parameters (an empty name sets nothing) and counts it.
  void SetOutcome(int index, const std::string& locaKey, const std::string& locaParam = {},
                  const std::string& locaParamValue = {}, const std::string& locaParam2 = {},
                  const std::string& locaParamValue2 = {});
  int CurrentCombatMessage() const { return currentCombatMessage; }

  Handle<Object> _content;
  std::vector<Handle<Localize>> _outcomes;
  Handle<Object> _outcomesLayoutGroup;

 protected:
  void DescribeLines(Fields& f);
  /// Messages 1 to 9 of a card from its statistics, each on the next free line while one is free; returns
  /// whether the entity died (message 9).
  bool WriteMessages(const plays::pm::CombatStats& stats);
  /// The next free line, when one is left.
  void Next(const std::string& key, const std::string& p1 = {}, const std::string& v1 = {}, const std::string& p2 = {},
            const std::string& v2 = {});
  /// Hides the lines past the last written one and switches the line group on when something was written.
  void Finish();
  int currentCombatMessage = 0;
};

/// One fighting player's card: portrait, champion, role, name, experience and gold levels, the hydra buff and
/// up to four message lines; greyed out when the player died in the fight.
class CombatOutcomeWI : public CombatOutcomeLinesWI {
 public:
  void Describe(Fields& f) override;
  /// Paints the card; `active` false hides its content and does nothing else.
  void Set(bool active, const plays::pm::PlayLog& playLog, const model::Ptr<model::Team>& team, proto::Side side,
           proto::Role role, int champion);

  Handle<PortraitFromProfilePictureSetupWI> _portrait;
  Handle<ImageFromAddressableWI> _champion, _role;
  Handle<Object> _hydraBuff;
  Handle<Label> _xpText, _itemText, _playerName;
};

/// A card of a wave, a structure or a monster: its icon and name on its side's background, and its lines; a
/// monster's card also says which team took its buff.
class CombatOutcomeMonsterWI : public CombatOutcomeLinesWI {
 public:
  void Describe(Fields& f) override;
  void Set(bool active, const plays::pm::PlayLog& playLog, plays::pm::EntityId entity);

  MatchMetadataReference _matchMetadata;
  Handle<ImageFromAddressableWI> _icon;
  Handle<TolvaGradient> _background;
  Handle<Localize> _entityName;
};

/// The fight panel of an initiated play.
class PlayerCombatWI : public WidgetInterface {
 public:
  void Describe(Fields& f) override;
  /// Paints the panel for a play whose success data carry a combat log.
  void Set(const plays::pm::PlayLog& playLog);
  /// Fills one player card; a null participant empties it.
  void SetPlayer(const plays::pm::PlayLog& playLog, const plays::pm::CombatParticipant* participant,
                 CombatOutcomeWI& player, const model::Ptr<model::Team>& team, plays::pm::EntityId id);
  /// Fills one non-player card; a null participant empties it.
  void SetNPC(const plays::pm::PlayLog& playLog, const plays::pm::CombatParticipant* participant,
              CombatOutcomeMonsterWI& npc, plays::pm::EntityId id);
  /// The non-player cards that received a participant in the last `Set`.
  const std::vector<CombatOutcomeMonsterWI*>& ActiveNPCPanels() const { return activeNPCPanels; }

  MatchOutputReference _matchOutput;
  MatchMetadataReference _matchMetadata;
  Handle<CombatOutcomeWI> _blueTop, _blueMid, _blueJng, _blueBot, _blueSup;
  Handle<CombatOutcomeWI> _redTop, _redMid, _redJng, _redBot, _redSup;
  Handle<CombatOutcomeMonsterWI> _minionTower1, _minionTower2, _minionTower3, _minionTower4;
  Handle<CombatOutcomeMonsterWI> _hydraDragon1, _hydraDragon2;
  Handle<Object> _topPanel, _midPanel, _jngPanel, _botPanel, _supPanel;
  Handle<Object> _minionTowers1, _minionTowers2, _hydraDragons;

 private:
  struct Participants;
  // The parts `Set` fills, in order: the ten player cards, the role rows that have a fighter, the waves' and
  // structures' cards, the monsters' cards.
  void SetPlayers(const plays::pm::PlayLog& playLog, const Participants& participants);
  void SetRoleRows(const Participants& participants);
  void SetStructures(const plays::pm::PlayLog& playLog, const Participants& participants);
  void SetMonsters(const plays::pm::PlayLog& playLog, const Participants& participants);

  std::vector<CombatOutcomeMonsterWI*> activeNPCPanels;
};

}  // namespace tolva
