// The tactic system's edit and save, and the modal widgets that show the edit.
#include <gtest/gtest.h>

#include "backend/game_state.h"
#include "engine/scene/runtime.h"
#include "match/prep/tactics/tactic_system.h"
#include "match/prep/tactics/tactic_widgets.h"
#include "tests/game_assets.h"
#include "tests/match/prep/tactics/tactic_setup.h"
#include "tests/rules/shipped_rules.h"

using namespace tolva;
using proto::matchcalc::LANE_BOT;
using proto::matchcalc::LANE_MID;
using proto::matchcalc::LANE_TOP;
using tolva::testing::ShippedCatalogue;
using tolva::testing::TacticSetupOf;

// Runs the game's own `TacticSystem` with its `send` replaced by `Record`. Tests edit through the
// system's methods, which write the temporary variables; saving compares these with the saved ones
// and hands the requests to `Record`, which lists them in `sent`. Each test starts from saved
// tactics 1, 6 and 11 and the top lane.
class TacticSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    game = std::make_unique<tolva::testing::GameAssets>();
    sys = &game->Get<TacticSystem>("TacticSystem");
    // The lambda keeps a pointer to the fixture, so the system must not send after the fixture is
    // gone.
    sys->send = [this](std::shared_ptr<backend::TolvaHttpRequest> r) { return Record(std::move(r)); };
    sys->_tacticSetup->Set(TacticSetupOf(1, 6, 11));
    sys->_lane->Set(LANE_TOP);
  }
  // Releases in the reverse order of `SetUp`: the game's assets go first, while the runtime still
  // exists.
  void TearDown() override {
    game.reset();
    rt.reset();
  }
  /// Answers at once, or fails once `failAt` requests were sent.
  Task<void> Record(std::shared_ptr<backend::TolvaHttpRequest> r) {
    // The two request types become short texts such as "LATE1=12" and "lane=BOT", so one list
    // shows both the content and the order. A request of another type leaves no entry.
    if (auto* t = dynamic_cast<backend::SetupTacticRequest*>(r.get()))
      sent.push_back(*t->body.phase + "=" + std::to_string(t->body.tacticId));
    if (auto* l = dynamic_cast<backend::SetupPriorityLaneRequest*>(r.get())) sent.push_back("lane=" + *l->body.value);
    // The check comes after the recording, so the failing request is itself in `sent`. With
    // `failAt` at 1 the first request is listed and then throws; -1 matches no size, so nothing
    // fails by default.
    if (static_cast<int>(sent.size()) == failAt) throw std::runtime_error("backend said no");
    // This makes the function a coroutine, so the exception above is kept in the returned task and
    // reaches whoever awaits it, instead of leaving the call to `send` directly.
    co_return;
  }
  // Does what a player does in the modal: select a slot, highlight a tactic, confirm. The order
  // matters, because confirming puts the highlighted tactic into the selected slot. Slots 0, 1 and
  // 2 are EARLY1, MID1 and LATE1.
  void Choose(int slot, int tactic) {
    sys->SelectMenuTactic(0, slot);
    sys->SelectChosenTactic(tactic);
    sys->ChooseTactic();
  }
  void Save() {
    Task<void> t = sys->SaveTacticsAndLaneAsync();
    // No loop drives the task here, so it must have finished within the call; `Record` never
    // suspends, which makes that possible. On failure the assertion leaves only this helper, not
    // the test that called it.
    ASSERT_TRUE(t.IsDone());
    try {
      // `Result` rethrows what ended the save; the catch turns it into `failed`, which a test can
      // check after the call.
      t.Result();
    } catch (const std::exception&) {
      failed = true;
    }
  }

  std::unique_ptr<Runtime> rt;
  std::unique_ptr<tolva::testing::GameAssets> game;
  TacticSystem* sys = nullptr;
  std::vector<std::string> sent;
  int failAt = -1;
  bool failed = false;
};

TEST_F(TacticSystemTest, SavingSendsOnlyWhatDiffersTacticsFirst) {
  sys->OpenTacticSetupModal();
  Save();
  EXPECT_TRUE(sent.empty());  // an unchanged edit sends nothing

  Choose(2, 12);
  Save();
  EXPECT_EQ(sent, (std::vector<std::string>{"LATE1=12"}));

  sent.clear();
  // Reopening starts again from the saved set-up, so the late tactic 12 chosen above does not turn
  // up in the next list of requests.
  sys->OpenTacticSetupModal();
  Choose(1, 8);
  sys->SelectMenuLane(LANE_TOP);
  sys->SelectChosenLane(LANE_BOT);
  sys->ChooseLane();
  Save();
  // The expected order is part of the check: the tactic goes out before the lane.
  EXPECT_EQ(sent, (std::vector<std::string>{"MID1=8", "lane=BOT"}));
}

TEST_F(TacticSystemTest, AnEditNeverTouchesTheSavedSetupAndReopeningDiscardsIt) {
  sys->OpenTacticSetupModal();
  Choose(0, 3);
  // The entry is looked up by its phase. The saved one still holds tactic 1 while the edit holds
  // 3, which would fail if the edit shared its entries with the saved set-up.
  EXPECT_EQ(tactics::EntryOf(sys->_tacticSetup->Value().get(), &model::MatchPhase::EARLY1)->tacticId, 1);
  EXPECT_EQ(tactics::EntryOf(sys->_tempTacticSetup->Value().get(), &model::MatchPhase::EARLY1)->tacticId, 3);
  // The slot stays selected while the list closes.
  EXPECT_EQ(sys->_selectedMenuSlot->Value(), 0);
  EXPECT_EQ(sys->_selectedMenuTactic->Value(), std::nullopt);
  EXPECT_EQ(sys->_selectedChosenTactic->Value(), std::nullopt);

  sys->OpenTacticSetupModal();
  EXPECT_EQ(tactics::EntryOf(sys->_tempTacticSetup->Value().get(), &model::MatchPhase::EARLY1)->tacticId, 1);
  // Unlike confirming a tactic, reopening also clears the selected slot.
  EXPECT_EQ(sys->_selectedMenuSlot->Value(), std::nullopt);
}

TEST_F(TacticSystemTest, ChoosingWithoutAHighlightedLaneClearsTheLaneAndSavesNoLane) {
  sys->OpenTacticSetupModal();
  sys->SelectChosenLaneOptional(std::nullopt);
  sys->ChooseLane();
  EXPECT_EQ(sys->_tempLane->Value(), std::nullopt);
  // The edit's lane is now none and the saved one is top. Although they differ, no request goes
  // out, since there is no lane to send.
  Save();
  EXPECT_TRUE(sent.empty());

  // Without a slot or outside the three slots nothing is confirmed.
  sys->SelectMenuTactic(5, 7);
  // Slot 7 was selected above, beyond the last slot 2, so confirming tactic 2 must leave the edit
  // as it was.
  sys->SelectChosenTactic(2);
  sys->ChooseTactic();
  Save();
  EXPECT_TRUE(sent.empty());
}

TEST_F(TacticSystemTest, AFailedRequestEndsTheSave) {
  sys->OpenTacticSetupModal();
  Choose(0, 2);
  Choose(1, 7);
  sys->SelectChosenLane(LANE_MID);
  sys->ChooseLane();
  // Three changes are pending: EARLY1=2, MID1=7 and the middle lane. The first request fails, and
  // the other two must not follow it.
  failAt = 1;
  Save();
  EXPECT_TRUE(failed);
  EXPECT_EQ(sent, (std::vector<std::string>{"EARLY1=2"}));
}

/// The menu of the modal in a small scene: three slot cards and the lane card.
class TacticMenuTest : public TacticSystemTest {
 protected:
  // The base set-up runs first because the widgets are bound to the variables of `sys`.
  // `UseGlobal` ties them to the very variables the system writes, so a call on `sys` shows in the
  // cards without further wiring.
  void SetUp() override {
    TacticSystemTest::SetUp();
    Object& root = rt->AddScene("S").Root();
    Object& menu = root.AddChild("Menu");
    menu.SetActive(false);  // enabled once wired, so that the widgets subscribe to what is set here
    select = &menu.Add<TacticSelectWI>();
    select->_algorithmSettings.UseConstant(ShippedCatalogue());
    select->_tacticSetup.UseGlobal(sys->_tacticSetup.get());
    select->_tempTacticSetup.UseGlobal(sys->_tempTacticSetup.get());
    select->_priorityLane.UseGlobal(sys->_lane.get());
    select->_tempLane.UseGlobal(sys->_tempLane.get());
    select->_selectedMenuTactic.UseGlobal(sys->_selectedMenuTactic.get());
    select->_selectedMenuLane.UseGlobal(sys->_selectedMenuLane.get());
    for (int i = 0; i < 3; ++i) {
      auto& card = menu.AddChild("Slot" + std::to_string(i)).Add<TacticCardWI>();
      card._algorithmSettings.UseConstant(ShippedCatalogue());
      // The label is what lets a test read the term the card chose for its tactic.
      card._tacticName = Handle<Label>(&card.object().Add<Label>());
      cards[i] = &card;
    }
    select->_menuTacticCardEarly = Handle<TacticCardWI>(cards[0]);
    select->_menuTacticCardMid = Handle<TacticCardWI>(cards[1]);
    select->_menuTacticCardLate = Handle<TacticCardWI>(cards[2]);
    laneCard = &menu.AddChild("Lane").Add<LaneCardWI>();
    laneCard->_laneName = Handle<Label>(&laneCard->object().AddChild("Name").Add<Label>());
    select->_menuLaneCard = Handle<LaneCardWI>(laneCard);
    menu.SetActive(true);
    for (WidgetInterface* w : {static_cast<WidgetInterface*>(select), static_cast<WidgetInterface*>(laneCard)})
      Enable(*w);
    for (auto* c : cards) Enable(*c);
  }
  /// Components of a scene built here are not enabled by the runtime: the widget subscribes at this call.
  static void Enable(WidgetInterface& w) {
    w.OnDisable();
    w.OnEnable();
  }
  TacticSelectWI* select = nullptr;
  TacticCardWI* cards[3] = {};
  LaneCardWI* laneCard = nullptr;
};

TEST_F(TacticMenuTest, ASavedStateDuringAnEditKeepsShowingTheEdit) {
  sys->OpenTacticSetupModal();
  Choose(1, 9);
  sys->SelectChosenLane(LANE_BOT);
  sys->ChooseLane();
  EXPECT_EQ(cards[1]->_assignedTacticId, 9);
  EXPECT_EQ(laneCard->_assignedLane, LANE_BOT);

  // Any answer that carries the priority lane, here an unchanged one.
  sys->_lane->Set(LANE_TOP);
  // The menu listens to the saved lane too, and redraws from the edit when that is set. Drawn from
  // the saved values instead, this card would return to tactic 6 and the lane card to top.
  EXPECT_EQ(cards[1]->_assignedTacticId, 9);
  EXPECT_EQ(cards[0]->_assignedTacticId, 1);
  EXPECT_EQ(laneCard->_assignedLane, LANE_BOT);
  EXPECT_EQ(cards[1]->_tacticName->term.key, "Object/Tactic/9/Name");
  EXPECT_EQ(laneCard->_laneName->term.key, "Object/PriorityLane/Bot/Short") << "the lane's icon has its name";
}

TEST_F(TacticMenuTest, TheMenuOpensTheListOfWhatIsSelected) {
  CanvasGroup* groups[3];
  const char* names[3] = {"None", "Tactics", "Lanes"};
  for (int i = 0; i < 3; ++i) groups[i] = &select->object().AddChild(names[i]).Add<CanvasGroup>();
  select->_noElements = Handle<CanvasGroup>(groups[0]);
  select->_tacticElements = Handle<CanvasGroup>(groups[1]);
  select->_laneElements = Handle<CanvasGroup>(groups[2]);
  // Joins the names of all groups that are both fully visible and interactable. Two open lists
  // would give "TacticsLanes", so comparing with a single name also proves the others closed.
  auto open = [&] {
    std::string out;
    for (int i = 0; i < 3; ++i) out += groups[i]->alpha == 1 && groups[i]->interactable ? names[i] : "";
    return out;
  };
  sys->OpenTacticSetupModal();
  EXPECT_EQ(open(), "None");
  sys->SelectMenuTactic(6, 1);
  EXPECT_EQ(open(), "Tactics");
  sys->SelectMenuLane(LANE_MID);
  EXPECT_EQ(open(), "Lanes");
  // Selecting the lane card highlights its lane in the list at once, so confirming without another
  // click keeps that lane.
  EXPECT_EQ(sys->_selectedChosenLane->Value(), LANE_MID);
  sys->ChooseTactic();  // nothing: no slot
  EXPECT_EQ(open(), "Lanes");
}

TEST(TacticWidgets, NamesAndTerms) {
  EXPECT_EQ(LaneDisplayWI::GetLaneName(LANE_BOT), "Bottom");
  EXPECT_EQ(LaneDisplayWI::GetLaneName(LANE_TOP), "Top");
  struct Row {
    int orderIndex;
    const char* term;
  };
  // The order index counts phases, two to a stage up to Mid: 2 and 3 are both Mid. From 4 on the
  // term is Late, and 6 still is.
  for (Row r : {Row{0, "Early"}, Row{2, "Mid"}, Row{3, "Mid"}, Row{4, "Late"}, Row{6, "Late"}})
    EXPECT_EQ(TacticsSelectionWI::ScalingTerm(r.orderIndex), std::string("Screen/TeamSetup/Tactics/Scaling/") + r.term)
        << r.orderIndex;
}

TEST_F(TacticMenuTest, AListShorterThanThePhasesTacticsFillsWhatItHas) {
  Object& list = rt->AddScene("L").Root().AddChild("List");
  list.SetActive(false);
  auto& selection = list.Add<TacticSelectionWI>();
  selection._algorithmSettings.UseConstant(ShippedCatalogue());
  selection._selectedChosenTactic.UseGlobal(sys->_selectedChosenTactic.get());
  selection._selectedMenuTactic.UseGlobal(sys->_selectedMenuTactic.get());
  selection._selectedMenuSlot.UseGlobal(sys->_selectedMenuSlot.get());
  std::vector<TacticSelectorWI*> rows;
  for (int i = 0; i < 3; ++i) {  // five mid tactics, three entries
    Object& row = list.AddChild("T" + std::to_string(i));
    rows.push_back(&row.Add<TacticSelectorWI>());
    rows.back()->_chooseButton = Handle<Object>(&row.AddChild("Choose"));
    selection._tacticSelectors.push_back(Handle<TacticSelectorWI>(rows.back()));
  }
  Object& dark = list.AddChild("Dark");
  selection._darkOverlay = Handle<Object>(&dark);
  list.SetActive(true);
  Enable(selection);

  // Tactic 6 stands in the mid slot 1, so the list fills with mid tactics from 6 upward: three
  // entries take 6, 7 and 8, and the rest find no entry. Tactic 6 is also highlighted, which gives
  // the first entry the choose button.
  sys->SelectMenuTactic(6, 1);
  EXPECT_EQ(rows[0]->assignedTacticId, 6);
  EXPECT_EQ(rows[2]->assignedTacticId, 8);
  EXPECT_TRUE(rows[0]->_chooseButton->ActiveSelf());
  EXPECT_FALSE(rows[1]->_chooseButton->ActiveSelf());
  // The chosen entry stands last, the overlay directly below it.
  EXPECT_EQ(rows[0]->object().SiblingIndex(), 3);
  // Four children have the indices 0 to 3. With the chosen entry at 3 and the overlay at 2, the
  // overlay lies over the other two entries but not over the chosen one.
  EXPECT_EQ(dark.SiblingIndex(), 2);

  // The backend refuses a tactic the team has not trained: its entry offers no choose button.
  Object& row = rows[1]->object();
  auto& card = row.Add<TacticCardWI>();
  card._algorithmSettings.UseConstant(ShippedCatalogue());
  rows[1]->_tacticCard = Handle<TacticCardWI>(&card);
  rows[1]->_untrainedHint = Handle<Object>(&row.AddChild("Untrained"));
  // Set again because the card and the hint were only attached after the list had filled this
  // entry.
  rows[1]->Set(7);  // no own team: level 0
  sys->SelectChosenTactic(7);
  EXPECT_FALSE(rows[1]->_chooseButton->ActiveSelf());
  EXPECT_TRUE(rows[1]->_untrainedHint->ActiveSelf());
  // Highlighting another tactic takes the button from the earlier entry, even though the new one
  // may not show its own.
  EXPECT_FALSE(rows[0]->_chooseButton->ActiveSelf());
}

TEST(PriorityLaneState, AGameStateWritesTheSavedLaneAndIgnoresAnUnknownOne) {
  Runtime rt(std::make_unique<ManualClock>());
  auto& lane = rt.assets().Create<LaneGlobalVariable>("PriorityLane");
  // Starts from none, so the bottom lane seen below can only come from the applied state.
  lane.Set(std::nullopt);
  backend::StateReceivers t;  // the runtime's "PriorityLane" receives
  std::optional<std::string> version;
  // Parses and applies in one step. `version` is declared outside so that it carries over from one
  // state to the next.
  auto apply = [&](std::string_view json) {
    auto gs = model::ReadRecord<backend::FullGameState>(json);
    backend::ApplyGameState(*gs, t, version);
  };
  apply(R"({"priorityLane":"BOT"})");
  EXPECT_EQ(lane.Value(), LANE_BOT);
  // The unknown name must neither clear the lane nor replace it: the value from the state before
  // stays.
  apply(R"({"priorityLane":"SIDEWAYS"})");
  EXPECT_EQ(lane.Value(), LANE_BOT);
  apply(R"({"team":null})");  // absent: left alone
  EXPECT_EQ(lane.Value(), LANE_BOT);
}

TEST_F(TacticMenuTest, TheChosenLaneIsActiveAndInFrontUntilATacticIsSelected) {
  Object& list = rt->AddScene("L").Root().AddChild("Lanes");
  list.SetActive(false);
  auto& selection = list.Add<LaneSelectionWI>();
  selection._selectedChosenLane.UseGlobal(sys->_selectedChosenLane.get());
  selection._selectedMenuTactic.UseGlobal(sys->_selectedMenuTactic.get());
  std::vector<LaneSelectorWI*> rows;
  for (int i = 0; i < 3; ++i) {
    Object& row = list.AddChild("L" + std::to_string(i));
    rows.push_back(&row.Add<LaneSelectorWI>());
    auto& display = row.AddChild("Display").Add<LaneDisplayWI>();
    // The selection shows through this object, so each row needs its own for the checks below.
    display._activeState = Handle<Object>(&display.object().AddChild("Active"));
    rows.back()->_laneDisplay = Handle<LaneDisplayWI>(&display);
    selection._laneSelectors.push_back(Handle<LaneSelectorWI>(rows.back()));
  }
  list.SetActive(true);
  Enable(selection);
  EXPECT_EQ(rows[2]->_assignedLane, LANE_BOT);  // Top, Mid, Bot in this order

  sys->SelectMenuLane(LANE_MID);
  EXPECT_TRUE(rows[1]->InForeground());
  EXPECT_FALSE(rows[0]->InForeground());
  EXPECT_TRUE(rows[1]->_laneDisplay->_activeState->ActiveSelf());
  EXPECT_FALSE(rows[2]->_laneDisplay->_activeState->ActiveSelf());
  // The lane chosen is moved to the end of its three siblings, index 2, and so is drawn over them.
  EXPECT_EQ(rows[1]->object().SiblingIndex(), 2);
  // The selection is bound to the selected menu tactic as well, so turning to a tactic slot takes
  // the lane out of the foreground.
  sys->SelectMenuTactic(6, 1);
  EXPECT_FALSE(rows[1]->InForeground());
}
