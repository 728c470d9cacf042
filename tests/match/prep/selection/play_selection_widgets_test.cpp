// The play-selection screen in a small scene: the cards, the prompt, the variant cards on the map, the play
// order, the advantage text, the bars and the countdown, driven through the real choice variables.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_system.h"
#include "framework/app_focus.h"
#include "match/prep/selection/play_chance_entries.h"
#include "match/prep/selection/play_selection_map.h"
#include "match/prep/selection/play_selection_widgets.h"
#include "match/prep/selection/selection_mode_widgets.h"
#include "model/model_vars.h"
#include "selection_fixture.h"
#include "shell/context/context.h"
#include "tests/engine/ui/scene_fixture.h"
#include "tests/game_assets.h"

using namespace tolva;
using namespace tolva::selection_test;
using Utils = PlaySelectionAspectsUtils;
using State = PlaySelectionAspectsTimelinePlayerWI::ChampionState;

namespace {

// The assets all widgets share. A dollar sign refers to an entry by its name here, so a choice
// made through one widget reaches the others by way of the same variable. Role, Variant and Lane
// have no initial value and so begin empty.
const char* kAssets = R"(
Role: {RoleGlobalVariable: {_hasInitialValue: false}}
Variant: {IntGlobalVariable: {_hasInitialValue: false}}
Lane: {LaneGlobalVariable: {_hasInitialValue: false}}
Focus: {IntGlobalVariable: {}}
Phase: {IntGlobalVariable: {}}
Output: {MatchOutputGlobalVariable: {}}
Match: {MatchMetadataGlobalVariable: {}}
Rules: {IAlgorithmSettingsGlobalVariable: {}}
Config: {GameConfigDataGlobalVariable: {}}
Colours: {ContextualColorConfig: {Positive: "#00ff00", Neutral: "#ffff00", Negative: "#ff0000"}}
Gradients:
  GradientConfig:
    complexGradients:
      PlaySelectionCardNormal: {colors: ["#111111", "#111111"]}
      PlaySelectionCardInactive: {colors: ["#222222", "#222222"]}
      PlaySelectionCardHighlighted: {colors: ["#333333", "#333333"]}
      ChampionBorderGold: {colors: ["#ffe08a", "#ffe08a"]}
      ChampionBorderBlue: {colors: ["#38a3ff", "#38a3ff"]}
      ChampionBorderRed: {colors: ["#ff5468", "#ff5468"]}
      ChampionBorderInactiveRed: {colors: ["#5a2a34", "#5a2a34"]}
      ChampionBorderInactiveBlue: {colors: ["#23405e", "#23405e"]}
      ChampionBorderDarkGrey: {colors: ["#3a3f4e", "#3a3f4e"]}
System:
  PlaySelectionAspectsSystem:
    _selectedPriorityLane: $Lane
    _selectedRole: $Role
    _selectedVariant: $Variant
    _playSelectionFocusLostCount: $Focus
    _currentPhaseNr: $Phase
    _matchOutput: $Output
    _matchMetadata: $Match
)";

/// Cards, prompt, map and timeline: each widget with the parts the tests look at.
const char* kScene = R"(
- name: Screen
  size: [1080, 2000]
  PlaySelectionAspectsWI:
    _playSelectionSystem: $System
    _matchOutput: $Output
    _matchMetadata: $Match
    _currentPhaseNr: $Phase
    _selectedRole: $Role
    _selectedVariant: $Variant
    _championTimeline: "@Screen/Timeline"
    _map: "@Screen/Map"
    _powerPlayList: "@Screen/Cards"
    _selectBar: "@Screen/Prompt"
    _initiativeText: "@Screen/Advantage"
  children:
    - name: Prompt
      PlaySelectionAspectsSelectBarWI:
        _selectedRole: $Role
        _selectedVariant: $Variant
        _matchOutput: $Output
        _currentPhaseNr: $Phase
        _text: "@Screen/Prompt/Text"
        _leftArrow: "@Screen/Prompt/Left"
        _rightArrow: "@Screen/Prompt/Right"
      children: [{name: Text, label: {}}, {name: Left}, {name: Right}]
    - {name: Advantage, label: {}}
    - name: Cards
      PlaySelectionAspectsPowerPlayListWI:
        _championWidgets: ["@Screen/Cards/Top", "@Screen/Cards/Jng", "@Screen/Cards/Mid", "@Screen/Cards/Bot", "@Screen/Cards/Sup"]
        _noPowerPlay: "@Screen/Cards/Lane"
      children:
        - {name: Top, use: Card}
        - {name: Jng, use: Card}
        - {name: Mid, use: Card}
        - {name: Bot, use: Card}
        - {name: Sup, use: Card}
        - name: Lane
          PlaySelectionAspectsNoPowerPlayWI:
            _playSelectionSystem: $System
            _selectedRole: $Role
            _priorityLane: $Lane
            _currentVariant: $Variant
            _highlight: "@Screen/Cards/Lane/Highlight"
          children: [{name: Highlight}]
    - name: Map
      PlaySelectionAspectsMapWI:
        _matchOutput: $Output
        _currentPhaseNr: $Phase
        _selectedRole: $Role
        _championModeBlue: "@Screen/Map/Own"
        _championModeRed: "@Screen/Map/Enemy"
        _laneMode: "@Screen/Map/Lanes"
        _mapChampions: "@Screen/Map/Champions"
      children:
        - name: Champions
          PlaySelectionAspectsMapChampionsWI:
            _matchOutput: $Output
            _algorithmSettings: $Rules
            _currentPhase: $Phase
            _selectedRole: $Role
            _champions: ["@Screen/Map/Champions/C0", "@Screen/Map/Champions/C1", "@Screen/Map/Champions/C2",
                         "@Screen/Map/Champions/C3", "@Screen/Map/Champions/C4", "@Screen/Map/Champions/C5",
                         "@Screen/Map/Champions/C6", "@Screen/Map/Champions/C7", "@Screen/Map/Champions/C8",
                         "@Screen/Map/Champions/C9"]
          children:
            - {repeat: 10, name: "C{=index}", use: MapChampion}
        - name: Own
          active: false
          PlaySelectionAspectsChampionModeWI:
            _matchOutput: $Output
            _algorithmSettings: $Rules
            _currentPhaseNr: $Phase
            _selectedRole: $Role
            _championSelectionMode: OwnChampion
            _laneVariantWIs: ["@Screen/Map/Own/V0", "@Screen/Map/Own/V1", "@Screen/Map/Own/V2", "@Screen/Map/Own/V3", "@Screen/Map/Own/V4"]
          children:
            - {repeat: 5, name: "V{=index}", use: VariantCard}
        - name: Enemy
          active: false
          PlaySelectionAspectsChampionModeWI:
            _matchOutput: $Output
            _algorithmSettings: $Rules
            _currentPhaseNr: $Phase
            _selectedRole: $Role
            _championSelectionMode: EnemyChampion
            _laneVariantWIs: []
        - name: Lanes
          active: false
          PlaySelectionAspectsLaneModeWI:
            _matchOutput: $Output
            _algorithmSettings: $Rules
            _currentPhaseNr: $Phase
            _selectedRole: $Role
            _laneVariantWIs: ["@Screen/Map/Lanes/Top", "@Screen/Map/Lanes/Mid", "@Screen/Map/Lanes/Bot"]
          children:
            - {each: [Top, Mid, Bot], as: lane, name: "{=lane}", use: LaneCard}
    - name: Timeline
      PlaySelectionAspectsTimelineWI:
        _matchOutput: $Output
        _phaseNr: $Phase
        _mapPlayerWidgets: ["@Screen/Timeline/S0", "@Screen/Timeline/S1", "@Screen/Timeline/S2", "@Screen/Timeline/S3",
                            "@Screen/Timeline/S4", "@Screen/Timeline/S5", "@Screen/Timeline/S6", "@Screen/Timeline/S7",
                            "@Screen/Timeline/S8", "@Screen/Timeline/S9"]
      children:
        - {repeat: 10, name: "S{=index}", use: Slot}
)";

// The parts that the scene instantiates by name, once per card, champion or slot. References here
// are relative to the instance, while those in the scene start at Screen. The tests find the
// children by path, as in Screen/Cards/Mid/Highlight, so renaming a child means changing the tests
// too.
const char* kTemplates = R"(
Card:
  group: {}
  PlaySelectionAspectsPowerPlayWI:
    _playSelectionSystem: $System
    _currentPhaseNr: $Phase
    _matchMetadata: $Match
    _matchOutput: $Output
    _gameConfigData: $Config
    _selectedRole: $Role
    _algorithmSettings: $Rules
    _phase: "@Spike"
    _playNameText: "@PlayName"
    _noPlayText: "@NoPlay"
    _canvasGroup: "@."
    _highlight: "@Highlight"
  children:
    - {name: Spike, PowerSpikeStripWI: {}}
    - {name: PlayName, label: {}}
    - {name: NoPlay, label: {}}
    - {name: Highlight, active: false}
MapChampion:
  PlaySelectionAspectsMapChampionWI:
    _selectedRole: $Role
    _matchOutput: $Output
    _algorithmSettings: $Rules
    _currentPhase: $Phase
    _aspectColor: "@AspectColor"
    _aspectHolder: "@AspectHolder"
    _aspectBorder: "@AspectBorder"
    _powerArc: "@Arc"
  children:
    - {name: AspectColor, image: {}}
    - {name: AspectHolder}
    - {name: Arc}
    - {name: AspectBorder, image: {}, TolvaGradient: {m_Config: $Gradients, m_Gradient: ChampionBorderBlue}}
VariantCard:
  PlaySelectionAspectsChampionVariantWI:
    _playSelectionSystem: $System
    _currentVariant: $Variant
    _panelBorder: "@Chosen"
    _infoText: "@Info"
    _focusText: "@Focus"
  children: [{name: Chosen}, {name: Info, label: {}}, {name: Focus, label: {}}]
LaneCard:
  PlaySelectionAspectsLaneVariantWI: {_playSelectionSystem: $System, _currentVariant: $Variant, _panelBorder: "@Chosen", _infoText: "@Info"}
  children: [{name: Chosen}, {name: Info, label: {}}]
Slot:
  PlaySelectionAspectsTimelinePlayerWI:
    _currentPhaseNr: $Phase
    _matchMetadata: $Match
    _matchOutput: $Output
    _selectedRole: $Role
    _algorithmSettings: $Rules
)";

/// The scene above on a manual clock, with its own templates and assets, and the shipped rules.
class PlaySelectionScreen : public tolva::testing::SceneFixture {
 protected:
  // Prepares the assets and fills the variables but does not build the screen yet. A test can
  // therefore still add options or tactics to output before Show, and the widgets find them when
  // they start.
  void SetUp() override {
    Prepare(kScene, kAssets, kTemplates);
    auto rules = ShippedCatalogue();
    Named<IAlgorithmSettingsGlobalVariable>("Rules").Set(rules);
    auto config = std::make_shared<model::GameConfigData>();
    config->champions = std::make_shared<std::vector<model::Ptr<model::ChampionConfig>>>();
    // The cards take the power spike from the game configuration, not from the rules. Copying id
    // and spike from the catalogue keeps the two sources in agreement.
    for (const auto& c : rules->AllChampions()) {
      auto cc = std::make_shared<model::ChampionConfig>();
      cc->championId = c.id;
      cc->powerSpike = c.powerSpike;
      config->champions->push_back(cc);
    }
    Named<GameConfigDataGlobalVariable>("Config").Set(config);
    auto match = std::make_shared<model::MatchMetadata>();
    match->matchId = -1;  // the tutorial match: nothing is sent
    match->teamBlue = MakeTeam(1, "BLU", 5);
    match->teamRed = MakeTeam(2, "RED", 5);
    Named<MatchMetadataGlobalVariable>("Match").Set(match);
    output = MakeOutput();
    // Phase -1 puts the screen before the first phase, so the tests fill the first-phase fields of
    // the output.
    Named<IntGlobalVariable>("Phase").Set(-1);
    Named<MatchOutputGlobalVariable>("Output").Set(output);
  }
  /// Builds the screen, which resets the choice and shows the phase.
  void Show() { Build(); }
  /// A new output for the same phase, as the controller hands over after each fetch.
  void Publish() {
    // Publishes a copy, so later edits of output do not reach the widgets until the next Publish.
    // Before the first call the widgets hold output itself, as SetUp handed it over.
    Named<MatchOutputGlobalVariable>("Output").Set(std::make_shared<mc::MatchOutput>(*output));
    // Set after the output, so that whatever reacts to the phase already finds the new output. An
    // empty phase is turned into -1.
    Named<IntGlobalVariable>("Phase").Set(Named<IntGlobalVariable>("Phase").Value().value_or(-1));
  }
  PlaySelectionAspectsSystem& system() { return Named<PlaySelectionAspectsSystem>("System"); }
  std::optional<proto::Role> role() { return Named<RoleGlobalVariable>("Role").Value(); }
  std::optional<int> variant() { return Named<IntGlobalVariable>("Variant").Value(); }
  std::optional<mc::Lane> lane() { return Named<LaneGlobalVariable>("Lane").Value(); }

  /// Offers Blue Mid's power play in a mode with the given variants, mapped to lanes Top, -, Mid, Bot, -; its
  /// default-lane mapping follows the catalogue.
  mc::PowerPlayOption* OfferMid(mc::SelectionMode mode, std::vector<bool> enabled) {
    // The option is added to the first-phase list of output and stays owned by it. Offering twice
    // adds a second one, so a test that wants to replace the option has to clear the list first.
    auto* o = Offer(output->mutable_match()->mutable_active_play_options_for_first_phase(), mc::ENTITY_ID_BLUE_MID,
                    mode, enabled);
    auto* m = o->add_lane_variants();
    m->set_lane(mc::LANE_BOT);
    m->set_variant(CatalogueVariant(static_cast<proto::ChampionId>(3), proto::ROLE_MID, mc::LANE_BOT));
    // One lane per variant, for the cards on the map. With five variants the lanes are Top, Bot,
    // Mid, Bot, Bot; the first, third and fourth are the ones the tests rely on.
    for (size_t i = 0; i < enabled.size(); ++i) {
      auto* v = o->add_variant_lanes();
      v->set_variant(static_cast<int>(i));
      v->set_lane(i == 0 ? mc::LANE_TOP : i == 2 ? mc::LANE_MID : mc::LANE_BOT);
    }
    return o;
  }
  // Gives Blue an Early tactic with the given level that boosts the aspect of the Mid champion.
  // The tactic is searched for in the shipped catalogue, so the tests need no fixed id.
  void SetBlueTactic(int level) {
    auto rules = ShippedCatalogue();
    auto* t = output->mutable_match()->add_tactics();
    t->set_side(proto::SIDE_BLUE);
    t->set_meta_phase(proto::META_PHASE_EARLY);
    t->set_level(level);
    // The first early tactic whose boosted aspect is Blue Mid's champion's.
    proto::Aspect aspect = rules->GetChampion(static_cast<proto::ChampionId>(3)).aspect;
    int n = 0;
    for (const auto& c : rules->AllTacticConfigs())
      if (c.metaPhase == proto::META_PHASE_EARLY) {
        // Counts only the Early configurations, and before the comparison, because the stored id
        // is a position from 1 within its meta phase. If the third Early one matches, the id is 3.
        ++n;
        if (c.boostAspect == aspect) {
          t->set_tactic_id(static_cast<proto::TacticId>(n));
          t->set_id(c.id);
          return;
        }
      }
    // This records a failure but does not stop the test, which then runs on with a tactic that has
    // no id.
    ADD_FAILURE() << "no early tactic boosts the Mid champion's aspect";
  }

  // The test's own editable output. After Show, a change becomes visible reliably through Publish,
  // not through the edit alone.
  std::shared_ptr<mc::MatchOutput> output;
};

}  // namespace

// Goes through the states of the prompt: choose a play, then choose a variant, and back again. Mid
// has an offer, Jungle has an entry with a reason, and Top has neither, so the three kinds of card
// stand side by side.
TEST_F(PlaySelectionScreen, TappingAChampionCardChoosesItsPowerPlayAndTheScreenFollows) {
  OfferMid(mc::SELECTION_MODE_OWN_CHAMPION, {true, false, false, true, false});
  auto* info = output->mutable_match()->add_power_plays_unavailable_for_first_phase();
  info->set_entity(mc::ENTITY_ID_BLUE_JNG);
  info->set_reason(mc::POWER_PLAY_UNAVAILABLE_REASON_ALREADY_USED);
  Show();
  EXPECT_EQ(lane(), mc::LANE_BOT) << "shown: the choice starts from the own default lane";
  EXPECT_EQ(Get<PlaySelectionAspectsSelectBarWI>("Screen/Prompt").Term(), "Match/PlaySelection/SelectActivePlay");

  auto& mid = Get<PlaySelectionAspectsPowerPlayWI>("Screen/Cards/Mid");
  auto& jng = Get<PlaySelectionAspectsPowerPlayWI>("Screen/Cards/Jng");
  EXPECT_TRUE(mid.IsPowerPlay());
  // Searching backwards from position 0 can match only at the very start, so a result of 0 means
  // that the term begins with the prefix.
  EXPECT_EQ(mid.PlayTerm().rfind("Match/Play/", 0), 0u);
  EXPECT_FALSE(jng.IsPowerPlay());
  EXPECT_EQ(jng.NoPlayTerm(), "Match/PlaySelection/Unavailable/AlreadyUsed");
  EXPECT_FALSE(Get<CanvasGroup>("Screen/Cards/Jng").blocksInput) << "a card without power play takes no touches";
  EXPECT_TRUE(Active("Screen/Cards/Jng/Spike")) << "only a proficiency reason hides the power spike";
  EXPECT_EQ(Get<PlaySelectionAspectsPowerPlayWI>("Screen/Cards/Top").NoPlayTerm(),
            "Match/PlaySelection/Unavailable/Unspecified")
      << "no unavailability entry: the unspecified reason, not a failure";

  // One tap has to reach the role variable, the card's highlight, the prompt and the map. None of
  // these is told directly by the test; they follow the shared variable.
  mid.OnClick();
  EXPECT_EQ(role(), proto::ROLE_MID);
  EXPECT_TRUE(Active("Screen/Cards/Mid/Highlight"));
  EXPECT_EQ(Get<PlaySelectionAspectsSelectBarWI>("Screen/Prompt").Term(),
            "Match/PlaySelection/SelectVariant/OwnChampion");
  // Only the offered variants get a card on the map; the others stay hidden.
  EXPECT_TRUE(Active("Screen/Map/Own"));
  EXPECT_TRUE(Active("Screen/Map/Own/V0"));
  EXPECT_FALSE(Active("Screen/Map/Own/V1"));
  EXPECT_TRUE(Active("Screen/Map/Own/V3"));
  EXPECT_FALSE(Active("Screen/Map/Lanes"));

  // The tap goes straight to the handler, past the blocked input of the canvas group. The card
  // itself must therefore also refuse to choose a power play it does not have.
  jng.OnClick();
  EXPECT_EQ(role(), proto::ROLE_MID) << "an unavailable card cannot be chosen";
  mid.OnClick();
  EXPECT_EQ(role(), std::nullopt) << "tapping the chosen card again clears it";
  EXPECT_FALSE(Active("Screen/Cards/Mid/Highlight"));
}

// Variants 0 and 3 are offered, mapped to Top and Bot. Choosing a card sets both the variant and
// the lane, and the highlight follows the variable, so choosing another card moves it.
TEST_F(PlaySelectionScreen, VariantCardsChooseTheirLaneAndCountTheBoostOnce) {
  OfferMid(mc::SELECTION_MODE_OWN_CHAMPION, {true, false, false, true, false});
  SetBlueTactic(40);
  Show();
  system().SetRole(proto::ROLE_MID);
  auto& top = Get<PlaySelectionAspectsChampionVariantWI>("Screen/Map/Own/V0");
  auto& bot = Get<PlaySelectionAspectsChampionVariantWI>("Screen/Map/Own/V3");
  // The tactic level is 40, so the card shows 25 + 40 = 65. Adding the boost a second time would
  // show a larger number. The value has a leading blank here, which the plain 25 of the lane cards
  // does not.
  EXPECT_EQ(top.InfoParam("VALUE"), " 65") << "25 plus the Blue tactic level, once";
  EXPECT_EQ(top.FocusTerm(), "Match/PlaySelection/MapButton/FocusTop");
  EXPECT_EQ(bot.Lane(), mc::LANE_BOT);

  bot.OnClick();
  EXPECT_EQ(variant(), 3);
  EXPECT_EQ(lane(), mc::LANE_BOT);
  EXPECT_TRUE(Active("Screen/Map/Own/V3/Chosen"));
  EXPECT_FALSE(Active("Screen/Map/Own/V0/Chosen"));
  EXPECT_EQ(Get<PlaySelectionAspectsSelectBarWI>("Screen/Prompt").Term(),
            "Match/PlaySelection/SelectVariant/Confirmed");
  top.OnClick();
  EXPECT_EQ(variant(), 0);
  EXPECT_EQ(lane(), mc::LANE_TOP);
  // The second tap on the chosen card clears the variant. The lane does not become empty with it
  // but returns to Bot, the side's default.
  top.OnClick();
  EXPECT_EQ(variant(), std::nullopt) << "the chosen card again: no variant";
  EXPECT_EQ(lane(), mc::LANE_BOT) << "and the own default lane";
}

// The first option has five variants and fills all five cards. The second has a list of two, so
// the last three cards have no entry to look at and must be hidden explicitly.
TEST_F(PlaySelectionScreen, AnOptionWithFewerVariantsHidesTheCardsOfTheLastOne) {
  OfferMid(mc::SELECTION_MODE_OWN_CHAMPION, {true, true, true, true, true});
  Show();
  system().SetRole(proto::ROLE_MID);
  EXPECT_TRUE(Active("Screen/Map/Own/V4"));
  // The next selection offers two variants only: the cards of the earlier third to fifth must not stay tappable.
  output->mutable_match()->mutable_active_play_options_for_first_phase()->Clear();
  OfferMid(mc::SELECTION_MODE_OWN_CHAMPION, {true, true});
  Publish();
  // The role is cleared and chosen again, so that the map goes through showing the option a second
  // time with the new list.
  system().SetRole(std::nullopt);
  system().SetRole(proto::ROLE_MID);
  EXPECT_TRUE(Active("Screen/Map/Own/V1"));
  for (const char* hidden : {"Screen/Map/Own/V2", "Screen/Map/Own/V3", "Screen/Map/Own/V4"})
    EXPECT_FALSE(Active(hidden)) << hidden;
}

// The lane play sets the role to unspecified, which is a choice and not the same as an empty role.
// The map then shows the lane cards in place of the champion modes.
TEST_F(PlaySelectionScreen, TheLanePlayOffersTheThreeLanesWithTheirLanerVariants) {
  Show();
  Get<PlaySelectionAspectsNoPowerPlayWI>("Screen/Cards/Lane").OnClick();
  EXPECT_EQ(role(), proto::ROLE_UNSPECIFIED);
  EXPECT_TRUE(Active("Screen/Cards/Lane/Highlight"));
  EXPECT_EQ(Get<PlaySelectionAspectsSelectBarWI>("Screen/Prompt").Term(), "Match/PlaySelection/SelectStandardPlay");
  EXPECT_TRUE(Active("Screen/Map/Lanes"));
  // A lane card carries the variant number of its laner in the order Top, Jungle, Mid, Bot,
  // Support, counted from 0. Top is therefore 0 and Mid is 2, not 1.
  EXPECT_EQ(Get<PlaySelectionAspectsLaneVariantWI>("Screen/Map/Lanes/Top").Variant(), 0);
  auto& mid = Get<PlaySelectionAspectsLaneVariantWI>("Screen/Map/Lanes/Mid");
  EXPECT_EQ(mid.Variant(), 2);
  EXPECT_EQ(mid.InfoParam("VALUE"), "25") << "no tactic: the plain 25, without a leading blank";
  mid.OnClick();
  EXPECT_EQ(variant(), 2);
  EXPECT_EQ(lane(), mc::LANE_MID);
  // The lane targets' aspect badges make room for the cards.
  int hidden = 0;
  // Counts over all ten champions and expects exactly three, one for each lane card, so a badge
  // hidden without need fails the test as well as one left in place.
  for (int i = 0; i < 10; ++i)
    hidden += Get<PlaySelectionAspectsMapChampionWI>("Screen/Map/Champions/C" + std::to_string(i)).AspectHolderShown()
                  ? 0
                  : 1;
  EXPECT_EQ(hidden, 3);
}

// The order itself depends on the initiatives in the catalogue, so the test derives the expected
// state of every place from the order found and does not name the champions.
TEST_F(PlaySelectionScreen, PlayOrderDisablesTheLastTwoAndGreysEveryoneAfterThePowerPlay) {
  OfferMid(mc::SELECTION_MODE_OWN_CHAMPION, {true});
  Show();
  system().SetRole(proto::ROLE_MID);
  auto& timeline = Get<PlaySelectionAspectsTimelineWI>("Screen/Timeline");
  const auto& order = timeline.Ordered();
  ASSERT_EQ(order.size(), 10u);
  bool afterPowerPlay = false;
  for (size_t i = 0; i < order.size(); ++i) {
    // The last two places come first in the choice: they are disabled even when they follow the
    // power play. Before them, a slot is inactive once a power play has gone by.
    State expected = i >= 8 ? State::Disabled : afterPowerPlay ? State::Inactive : State::Normal;
    EXPECT_EQ(order[i]->State(), expected) << i;
    // Updated after the comparison, so the slot with the power play is itself still expected to be
    // normal and only the ones behind it are grey.
    if (i < 8) afterPowerPlay = afterPowerPlay || order[i]->hasPowerPlay;
    // The order is made with the advantage included, while initiative is the plain value, so
    // neighbours may be reversed by one. With Blue ahead, a Blue 4 can stand before a Red 3,
    // because Red counts as 4 and the slot order decides.
    if (i > 0)
      EXPECT_LE(order[i - 1]->initiative, order[i]->initiative + 1) << "ascending by initiative (plus advantage)";
  }
  auto mid = std::find_if(order.begin(), order.end(), [](auto* s) { return s->entityId == mc::ENTITY_ID_BLUE_MID; });
  ASSERT_NE(mid, order.end());
  EXPECT_TRUE((*mid)->hasPowerPlay);
  // Looked up with the same phase number and output as the screen, so the initiative in the slot
  // can be compared with that of the power play and not of the champion's standard play.
  PlayDataRef power = Utils::GetPowerPlayData(ShippedCatalogue(), output, -1, mc::ENTITY_ID_BLUE_MID);
  ASSERT_NE(power, nullptr);
  EXPECT_EQ((*mid)->initiative, power->initiative) << "the chosen champion runs its power play";

  // The map draws the same last two disabled.
  int disabled = 0;
  for (int i = 0; i < 10; ++i)
    disabled += Get<PlaySelectionAspectsMapChampionWI>("Screen/Map/Champions/C" + std::to_string(i)).IsDisabled();
  EXPECT_EQ(disabled, 2);
}

// The widget is reused for one output after another. Initialising it again has to restore the
// white tint as well as the flag, since a disabled state would otherwise stay visible from an
// earlier phase.
TEST_F(PlaySelectionScreen, AMapChampionDisabledOnceComesBackInItsOwnColours) {
  Show();
  auto& champion = Get<PlaySelectionAspectsMapChampionWI>("Screen/Map/Champions/C0");
  champion.SetDisabled();
  // White has a red part of 1, so any other value shows that SetDisabled has really changed the
  // colour and that the check afterwards means something.
  EXPECT_NE(Get<Image>("Screen/Map/Champions/C0/AspectColor").color.r, 1.f);
  Get<PlaySelectionAspectsMapChampionsWI>("Screen/Map/Champions")
      .InitializeChampionWidget(mc::ENTITY_ID_BLUE_TOP, champion);
  EXPECT_EQ(Get<Image>("Screen/Map/Champions/C0/AspectColor").color, selection::kWhite);
  EXPECT_FALSE(champion.IsDisabled());
}

TEST_F(PlaySelectionScreen, TheArcOfABoostedAspectGoesAndComesBackWithTheChampionsPicture) {
  SetBlueTactic(20);  // boosts Blue Mid's aspect
  Show();
  // Champion n + 1 stands on map champion n; one of another aspect than Blue Mid's draws no arc.
  auto aspect = [](int champion) {
    return ShippedCatalogue()->GetChampion(static_cast<proto::ChampionId>(champion)).aspect;
  };
  int other = 0;
  while (other < 4 && aspect(other + 1) == aspect(3)) ++other;
  // The search tries champions 1 to 4 and stops at the first whose aspect differs from that of
  // champion 3. If it reaches 4, the test has nobody to compare with and ends here.
  ASSERT_LT(other, 4) << "every Blue champion shares Blue Mid's aspect";
  const std::string boosted = "Screen/Map/Champions/C2/Arc",
                    plain = "Screen/Map/Champions/C" + std::to_string(other) + "/Arc";
  // The plain champion is checked together with the boosted one, before the change and after it.
  // Restoring the pictures must not switch on an arc for a champion that had none.
  EXPECT_TRUE(Active(boosted));
  EXPECT_FALSE(Active(plain));
  system().SetRole(proto::ROLE_UNSPECIFIED);  // the lane play: the map shows its cards, not the pictures
  EXPECT_FALSE(Active(boosted)) << "no arc around a hidden picture";
  system().SetRole(std::nullopt);
  EXPECT_TRUE(Active(boosted));
  EXPECT_FALSE(Active(plain));
}

// The tag is that of the side without the advantage, with a colour mark in front: Blue ahead names
// RED, Red ahead names BLU. Neutral and unspecified use another term and give no tag at all.
TEST_F(PlaySelectionScreen, TheAdvantageTextNamesTheOutscaledSide) {
  struct Case {
    mc::TeamScalingAdvantage advantage;
    const char* term;
    std::optional<std::string> tag;
  } cases[] = {
      {mc::TEAM_SCALING_ADVANTAGE_BLUE, "Match/PlaySelection/ScalingAdvantage", "<color=#FF003B>RED"},
      {mc::TEAM_SCALING_ADVANTAGE_VERY_RED, "Match/PlaySelection/ScalingAdvantage", "<color=#0088FF>BLU"},
      {mc::TEAM_SCALING_ADVANTAGE_NEUTRAL, "Match/PlaySelection/NoTeamScalingAdvantage", std::nullopt},
      {mc::TEAM_SCALING_ADVANTAGE_UNSPECIFIED, "Match/PlaySelection/NoTeamScalingAdvantage", std::nullopt},
  };
  Show();
  auto& root = Get<PlaySelectionAspectsWI>("Screen");
  // One screen runs through all the cases. The neutral case follows one with a tag, so it also
  // shows that the old tag is dropped and not left over from the previous phase.
  for (const Case& c : cases) {
    // The phase number is -1, so the advantage is read from the field for the first phase.
    output->mutable_match()->set_team_scaling_advantage_for_first_phase(c.advantage);
    Publish();
    EXPECT_EQ(root.InitiativeTerm(), c.term) << c.advantage;
    EXPECT_EQ(root.InitiativeTeamTag(), c.tag) << c.advantage;
  }
}

// The listener has to last exactly as long as the screen is active. Match id -1 keeps the loss
// from sending anything, yet the counter still goes up.
TEST_F(PlaySelectionScreen, LeavingTheGameCountsAFocusLossWhileTheScreenIsUp) {
  Show();
  EXPECT_EQ(Named<IntGlobalVariable>("Focus").Value(), 0) << "reset when shown";
  AppFocus::Report(false);
  AppFocus::Report(true);
  EXPECT_EQ(Named<IntGlobalVariable>("Focus").Value(), 1) << "regaining focus does nothing";
  // Deactivating the screen must end the subscription, because AppFocus is reached without an
  // instance and goes on reporting after the screen is gone.
  Find("Screen")->SetActive(false);
  AppFocus::Report(false);
  EXPECT_EQ(Named<IntGlobalVariable>("Focus").Value(), 1) << "a hidden screen no longer listens";
}

// The fills are shares of a bar whose top quarter stays free, so none may exceed 0.75. The first
// case pins exact numbers; the second part tries inputs that are all zero.
TEST(PlaySelectionBars, ChancesLeaveANeutralBandAndSurviveZeroPower) {
  Runtime rt(std::make_unique<ManualClock>());
  Object& o = rt.AddScene("S").Root().AddChild("Bars");
  auto& bars = o.Add<PlaySelectionAspectsSuccessWI>();
  Image* fills[4];
  const char* names[] = {"Win", "WinBoost", "Loss", "LossBoost"};
  for (int i = 0; i < 4; ++i) fills[i] = &o.AddChild(names[i]).Add<Image>();
  bars.winFill = Handle<Image>(fills[0]);
  bars.winBoostFill = Handle<Image>(fills[1]);
  bars.lossFill = Handle<Image>(fills[2]);
  bars.lossBoostFill = Handle<Image>(fills[3]);

  bars.SetFromBluePerspective(1.5f, 0, 3, 1, proto::ASPECT_PER_KNW, proto::ASPECT_SRV_AGR);
  EXPECT_FLOAT_EQ(fills[1]->fillAmount, 0.4125f);
  // The plain win fill is half of the boosted one: 0.4125 / 2 = 0.20625.
  EXPECT_FLOAT_EQ(fills[0]->fillAmount, 0.20625f);
  EXPECT_NEAR(fills[2]->fillAmount, 0.0375f, 1e-6);
  EXPECT_FLOAT_EQ(fills[3]->fillAmount, 0);

  // Both perspectives are run through member function pointers with the same checks. With every
  // power at zero a ratio would divide zero by zero, and the resulting NaN would go straight into
  // the fill, so the values have to be finite as well as in range.
  for (auto perspective : {&PlaySelectionAspectsSuccessWI::SetFromBluePerspective,
                           &PlaySelectionAspectsSuccessWI::SetFromRedPerspective}) {
    (bars.*perspective)(0, 0, 0, 0, proto::ASPECT_PER_KNW, proto::ASPECT_SRV_AGR);
    for (Image* f : fills) {
      EXPECT_TRUE(std::isfinite(f->fillAmount));
      EXPECT_GE(f->fillAmount, 0);
      EXPECT_LE(f->fillAmount, 0.75f);
    }
  }
}

// The time left is a share of the duration of 30 seconds. The text shows whole seconds rounded up,
// so 0.19 × 30 = 5.7 reads 6 and 0.01 × 30 = 0.3 reads 1; the last second is not shown as 0.
TEST(PlaySelectionCountdown, SecondsRoundUpAndTheColourFollowsTheTimeLeft) {
  Runtime rt(std::make_unique<ManualClock>());
  fakes::FakeText text;
  Object& o = rt.AddScene("S").Root().AddChild("Countdown");
  auto& countdown = o.Add<PlaySelectionCountdownWI>();
  auto& label = o.AddChild("Text").Add<Label>();
  auto& square = o.AddChild("Square").Add<Image>();
  countdown._countdownText = Handle<Label>(&label);
  countdown._timerSquare = Handle<Image>(&square);
  auto& colours = rt.assets().Create<ContextualColorConfig>("Colours");
  colours.Positive = {0, 1, 0, 1};
  colours.Neutral = {1, 1, 0, 1};
  colours.Negative = {1, 0, 0, 1};
  countdown._barColourConfig = Handle<ContextualColorConfig>(&colours);
  // The duration and the time left are given as constants, so OnTime can be called directly and
  // the result does not depend on the clock.
  countdown._playSelectionDuration.UseConstant(30.f);
  struct Case {
    float left;
    const char* shown;
    Color colour;
  } cases[] = {{0.6f, "18", colours.Positive},
               {0.2f, "6", colours.Neutral},
               {0.19f, "6", colours.Negative},
               {0.01f, "1", colours.Negative}};
  // The colour depends on the share, not on the rounded text: 0.2 and 0.19 both read 6, but 0.2 is
  // still neutral and 0.19 is already negative. The boundary value belongs to the neutral colour.
  for (const Case& c : cases) {
    countdown._playSelectionTimeLeft.UseConstant(c.left);
    countdown.OnTime();
    EXPECT_EQ(label.text, c.shown) << c.left;
    EXPECT_EQ(square.color, c.colour) << c.left;
  }
  // Without a value OnTime returns with the label as it was, so the 1 of the last case remains.
  countdown._playSelectionTimeLeft.UseNothing();
  countdown.OnTime();
  EXPECT_EQ(label.text, "1") << "no time left known: nothing changes";
}

// The buttons go by position in the option: variant 0 is the dragon and variant 1 the hydra. An
// offered variant shows its button, a disabled one hides it.
TEST(PlaySelectionModeButtons, MonsterButtonsFollowTheirVariantsAndReportTaps) {
  Runtime rt(std::make_unique<ManualClock>());
  Object& o = rt.AddScene("S").Root().AddChild("Monsters");
  auto& mode = o.Add<MonsterSelectionModeWI>();
  auto& dragon = o.AddChild("Dragon").Add<PlaySelectionVariantButton>();
  auto& hydra = o.AddChild("Hydra").Add<PlaySelectionVariantButton>();
  mode._dragonButton = Handle<PlaySelectionVariantButton>(&dragon);
  mode._hydraButton = Handle<PlaySelectionVariantButton>(&hydra);
  // The handles have to be assigned before this call, since it sets up the buttons they refer to.
  mode.Initialize();
  mc::PowerPlayOption option;
  option.add_variants()->set_enabled(false);
  option.add_variants()->set_enabled(true);
  mode.Show(option, std::nullopt);
  EXPECT_FALSE(dragon.object().ActiveSelf());
  EXPECT_TRUE(hydra.object().ActiveSelf());

  std::vector<int> clicked;
  mode.OnVariantClicked = [&](int v) { clicked.push_back(v); };
  // A tap does two things: it moves the selection to the button of that variant and reports the
  // number once through the callback.
  mode.OnClick(1);
  EXPECT_TRUE(hydra.Selected());
  EXPECT_FALSE(dragon.Selected());
  EXPECT_EQ(clicked, std::vector<int>{1});
  mode.Hide();
  EXPECT_FALSE(hydra.object().ActiveSelf());
  // The role and variant conversions are total. Support is the last of the five, 4; an unspecified
  // role gives 0, the same number as Top, and a variant number beyond the roles gives the
  // unspecified role.
  EXPECT_EQ(ChampionSelectionModeWI::GetVariant(proto::ROLE_SUP), 4);
  EXPECT_EQ(ChampionSelectionModeWI::GetVariant(proto::ROLE_UNSPECIFIED), 0);
  EXPECT_EQ(ChampionSelectionModeWI::GetRole(7), proto::ROLE_UNSPECIFIED);
}

// Blue attacks with two dice rollers and Red defends with one. Only the own team is set, so both
// sums are taken from it: the offence through the Blue roles and the defence through the Red role.
TEST(PlayChanceEntries, TheContestFallsBackToTheOwnTeamAndListsTheDiceRollers) {
  Runtime rt(std::make_unique<ManualClock>());
  fakes::FakeText text;
  Object& o = rt.AddScene("S").Root().AddChild("Entry");
  auto& entry = o.Add<PlayChanceAspectEntryWI>();
  std::vector<ImageFromAddressableWI*> roles;
  for (int i = 0; i < 5; ++i) {
    Object& r = o.AddChild("R" + std::to_string(i));
    r.Add<Image>();
    roles.push_back(&r.Add<ImageFromAddressableWI>());
    entry._roles.emplace_back(roles.back());
  }
  auto own = MakeTeam(1, "OWN", 6);
  entry._ownTeam.UseConstant(own);

  auto play = std::make_shared<rules::PlayData>();
  play->defenseAspect = proto::ASPECT_SRV_AGR;
  rules::OrderedMap<proto::Role, bool> blue;
  // Top is inserted first but marked false. It must neither add power nor take up the first icon.
  blue.Insert(proto::ROLE_TOP, false);
  blue.Insert(proto::ROLE_MID, true);
  blue.Insert(proto::ROLE_JNG, true);
  play->isDiceRollParticipant.Insert(proto::SIDE_BLUE, blue);
  rules::OrderedMap<proto::Role, bool> red;
  red.Insert(proto::ROLE_BOT, true);
  play->isDiceRollParticipant.Insert(proto::SIDE_RED, red);
  auto champion = std::make_shared<rules::Champion>();
  champion->aspect = proto::ASPECT_PER_KNW;

  entry.Set(champion, play, std::nullopt, false);
  // Two players of aspect power 12 and power level 60: 1.25 × 48 + 120 offence; one defender of 60.
  EXPECT_FLOAT_EQ(entry.Offense(), 180.f);
  EXPECT_FLOAT_EQ(entry.Defense(), 60.f) << "no opponent known: the own team defends";
  // The icons are filled without gaps in the order in which the roles were inserted, so Mid comes
  // before Jungle here. Places beyond the number of dice rollers keep an empty address.
  EXPECT_EQ(roles[0]->LastUsedAddress(), "Champions/Role/Atlas[Ico_Position_Mid]");
  EXPECT_EQ(roles[1]->LastUsedAddress(), "Champions/Role/Atlas[Ico_Position_Jng]");
  EXPECT_EQ(roles[2]->LastUsedAddress(), "");

  auto& initiative = rt.AddScene("T").Root().AddChild("Initiative").Add<PlayChanceInitiativeEntryWI>();
  play->metaPhase = proto::META_PHASE_LATE;
  // Without a list of meta phases the text follows the play's own, which is Late. The list given
  // next replaces it and joins its entries, giving EarlyMid although the play is still Late.
  initiative.Set(champion, play, std::nullopt, false);
  EXPECT_EQ(initiative.Term(), "Popup/PlayDetails/Info/Phase/Desc/Late");
  initiative.Set(champion, play, std::vector<proto::MetaPhase>{proto::META_PHASE_EARLY, proto::META_PHASE_MID}, true);
  EXPECT_EQ(initiative.Term(), "Popup/PlayDetails/Info/Phase/Desc/EarlyMid");
}

// Here the order comes from the log and not from a calculation. The first plays of the phase, the
// play shown and the queue stored with it together make up the ten places.
TEST(PlaySelectionTimelineSlot, InTheViewerASlotFollowsThePlayShown) {
  Runtime rt(std::make_unique<ManualClock>());
  auto output = MakeOutput();
  auto* phase = output->mutable_match()->mutable_phases(0);
  for (mc::EntityId e : {mc::ENTITY_ID_BLUE_JNG, mc::ENTITY_ID_RED_MID, mc::ENTITY_ID_BLUE_MID}) {
    auto* play = phase->add_plays();
    play->set_playmaker(e);
    // The play has already been added at this point, so the size minus one is its own index: 0, 1
    // and 2. The initiatives become 11, 12 and 13.
    play->set_play_nr(phase->plays_size() - 1);
    play->set_total_initiative(10 + phase->plays_size());
  }
  auto* shown = phase->mutable_plays(2);
  // The seven champions who have not played yet, in the order of the queue. With the three plays
  // above each of the ten appears exactly once.
  for (mc::EntityId e : {mc::ENTITY_ID_RED_TOP, mc::ENTITY_ID_BLUE_BOT, mc::ENTITY_ID_RED_JNG, mc::ENTITY_ID_BLUE_SUP,
                         mc::ENTITY_ID_RED_BOT, mc::ENTITY_ID_BLUE_TOP, mc::ENTITY_ID_RED_SUP}) {
    auto* entry = shown->add_remaining_playlist_at_start();
    entry->set_playmaker(e);
    entry->set_total_initiative(20);
  }
  // This pointer refers to the play but shares ownership of the whole output, since a play is a
  // part of its output and cannot outlive it.
  std::shared_ptr<const mc::PlayLog> log(output, shown);

  Object& root = rt.AddScene("S").Root();
  // Builds a slot as the viewer uses it. The entity and the phase are set before the log is handed
  // over, because the slot looks for its own entity in that log. Each call adds a new object.
  auto slot = [&](mc::EntityId e) -> PlaySelectionAspectsTimelinePlayerWI& {
    auto& s = root.AddChild(proto::TextName(e)).Add<PlaySelectionAspectsTimelinePlayerWI>();
    s._matchOutput.UseConstant(output);
    s._currentPhaseNr.UseConstant(0);
    s.entityId = e;
    s.OnPlayLogChanged(log);
    return s;
  };
  auto& playmaker = slot(mc::ENTITY_ID_BLUE_MID);
  EXPECT_EQ(playmaker.object().transform().scale.x, 1.3f);
  // The play shown is number 2, so its playmaker takes place 2. The queue follows from 3: Red Top
  // is first in it and gets 3, Red Support is seventh and gets 2 + 7 = 9.
  EXPECT_EQ(playmaker.order, 2);
  EXPECT_EQ(playmaker.State(), State::Normal);
  auto& next = slot(mc::ENTITY_ID_RED_TOP);
  EXPECT_EQ(next.order, 3);
  EXPECT_EQ(next.object().transform().scale.x, 1.f);
  auto& played = slot(mc::ENTITY_ID_BLUE_JNG);
  EXPECT_EQ(played.order, 0) << "not in the queue: its place among the phase's plays";
  EXPECT_EQ(played.State(), State::Inactive);
  auto& last = slot(mc::ENTITY_ID_RED_SUP);
  EXPECT_EQ(last.order, 9);
  EXPECT_EQ(last.State(), State::Disabled);
  // A further slot that has already shown a play now gets none. The call has to return without
  // reading the empty pointer.
  slot(mc::ENTITY_ID_RED_SUP).OnPlayLogChanged(nullptr);  // no play shown: nothing happens
}

// A card without a power play says why below its caption, whole: the longest reason fits the card's lines under
// "Power play" and does not run over it.
TEST(PlaySelectionCardReason, EveryReasonFitsBelowTheCaption) {
  // Uses the real card and the real texts of the game on a small viewport, because whether a text
  // fits depends on the shipped layout and wording and cannot be seen in the test scene above.
  Runtime rt(std::make_unique<ManualClock>());
  tolva::testing::GameAssets game;
  Scene& s = rt.AddScene("S");
  s.Activate();
  UiSystem::Get().SetViewport({360, 640});
  Object& canvas = s.Root().AddChild("Canvas");
  canvas.Add<Canvas>();
  canvas.EditTransform().Fill();
  Object& card = game.Library().Instantiate("PlaySelectChampionCard", canvas);
  Object& reason = *card.Find("Background/NoPlay");
  // The label is switched on by hand, as no selection data is given here that would make the card
  // show a reason.
  reason.SetActive(true);
  for (const char* why : {"Unspecified", "Proficiency", "AlreadyUsed", "WrongPhase", "WrongRole"}) {
    SCOPED_TRACE(why);
    reason.Get<Label>()->SetTerm(std::string("Match/PlaySelection/Unavailable/") + why);
    // The new term has to be laid out before anything is measured; otherwise the rectangles would
    // still be those of the previous reason.
    rt.Frame(1 / 60.f);
    UiSystem::Get().LayoutNow();
    const Rect r = reason.WorldRect(), caption = card.Find("Background/Caption")->WorldRect();
    // The height the text needs when it is wrapped to the width of its box. A reason that takes
    // more lines than the box holds is therefore caught, even if each line is narrow enough.
    const Vec2 need = reason.Get<Label>()->PreferredSize(r.w);
    EXPECT_LE(need.y, r.h + 0.5f) << reason.Get<Label>()->Shown() << " runs out of its lines";
    // The lower edge is y and the upper edge is Top(). The two rectangles are clear of each other
    // if the reason lies wholly above the caption or wholly below it, with half a unit allowed for
    // rounding.
    EXPECT_TRUE(r.y >= caption.Top() - 0.5f || r.Top() <= caption.y + 0.5f) << "the reason's lines cross the caption";
  }
}
