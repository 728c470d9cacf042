// The bans grid's order and filters, and the bans modal built from the game's own templates.
#include <gtest/gtest.h>

#include "engine/scene/runtime.h"
#include "match/prep/bans/bans_widgets.h"
#include "tests/game_assets.h"
#include "tests/rules/shipped_rules.h"

using namespace tolva;
using namespace tolva::proto;

namespace {

// Checks the grid's order and filters as plain functions on small catalogues made by hand, then
// the whole modal on the shipped catalogue. The helpers build champions, a catalogue and teams,
// and reduce a list of cells to ids so that it can be compared. The modal's tests write to the
// bans system and read the widgets, with frames run in between, because the grid takes up a change
// of filter at the end of a frame and not at the write.
rules::Champion Make(int id, ChampionClass c, MetaPhase spike, Aspect aspect = ASPECT_PER_KNW) {
  rules::Champion ch;
  ch.id = static_cast<ChampionId>(id);
  ch.championClass = c;
  ch.powerSpike = spike;
  ch.aspect = aspect;
  return ch;
}

// Only the champions are filled in; the other tables of the rules stay empty. The map is keyed by
// id, so every champion in a list needs an id of its own.
std::shared_ptr<rules::AlgorithmSettings> Catalogue(std::vector<rules::Champion> list) {
  rules::OrderedMap<ChampionId, rules::Champion> champions;
  for (auto& c : list) champions.Insert(c.id, c);
  return std::make_shared<rules::AlgorithmSettings>(
      rules::OrderedMap<int, rules::TacticConfig>{}, rules::OrderedMap<rules::PlayKey, rules::PlayData>{},
      rules::OrderedMap<rules::PowerPlayKey, rules::PowerPlay>{},
      rules::OrderedMap<rules::StandardPlayVariant::Index, std::string>{}, std::move(champions), std::vector<int>{});
}

/// A team whose players in `roles` have `championId` as a comfort pick.
std::shared_ptr<model::Team> TeamPlaying(int championId, std::vector<const char*> roles) {
  auto t = std::make_shared<model::Team>();
  t->players = std::make_shared<std::vector<std::shared_ptr<model::Player>>>();
  int64_t id = 1;
  // These are the spellings a caller must use, \"JUNGLER\" and \"SUPPORT\" for instance. Another
  // spelling matches no player and quietly gives a team without the comfort pick.
  for (const char* role : {"TOP", "JUNGLER", "MID", "BOTTOM", "SUPPORT"}) {
    auto p = std::make_shared<model::Player>();
    p->playerId = id++;
    p->currentRole = std::string(role);
    p->proficiencies = std::make_shared<std::vector<std::shared_ptr<model::PlayerProficiency>>>();
    // One side is made a std::string because comparing two const char* would compare addresses and
    // not the text.
    if (std::find_if(roles.begin(), roles.end(), [&](const char* r) { return std::string(r) == role; }) != roles.end())
      p->proficiencies->push_back(
          model::PlayerProficiency::Make(model::PlayerProficiencyType::CHAMPION, std::to_string(championId)));
    t->players->push_back(p);
  }
  return t;
}

// A null entry is an empty cell of the grid and becomes 0, so the padding can be written out in
// the expected lists.
std::vector<int> Ids(const bans::ChampionList& list) {
  std::vector<int> out;
  for (const auto& c : list) out.push_back(c ? static_cast<int>(c->id) : 0);
  return out;
}

}  // namespace

TEST(BansGrid, ClassesAlternateReversedAndPaddedInFront) {
  // Tank 11, 12; Mage 21; Assassin 31, 32, 33 (catalogue order shuffled, spikes Early before Late).
  auto catalogue =
      Catalogue({Make(32, CHAMPION_CLASS_ASSASSIN, META_PHASE_MID), Make(12, CHAMPION_CLASS_TANK, META_PHASE_LATE),
                 Make(21, CHAMPION_CLASS_MAGE, META_PHASE_MID), Make(33, CHAMPION_CLASS_ASSASSIN, META_PHASE_LATE),
                 Make(11, CHAMPION_CLASS_TANK, META_PHASE_EARLY), Make(31, CHAMPION_CLASS_ASSASSIN, META_PHASE_MID)});
  // Each round takes the next champion of every class that still has one: 11, 21, 31, then 12, 32
  // with the mages used up, then 33. Within a class the earlier spike goes first, and equal spikes
  // go by id: 31 precedes 32 although the catalogue lists 32 first.
  auto sorted = bans::GetChampionsSorted(*catalogue, {}, nullptr, nullptr);
  // Zipped 11, 21, 31, 12, 32, 33; then reversed.
  EXPECT_EQ(Ids(sorted), (std::vector<int>{33, 32, 12, 31, 21, 11}));
  // Six champions in lines of four leave two over, so two empty cells go in front to fill the
  // first line.
  EXPECT_EQ(Ids(bans::PadFront(sorted, 4)), (std::vector<int>{0, 0, 33, 32, 12, 31, 21, 11}));
  EXPECT_EQ(bans::PadFront(sorted, 3).size(), 6u);  // whole lines get no padding
  // A line length of 0 has to be handled apart, since a remainder by zero is undefined.
  EXPECT_EQ(bans::PadFront(sorted, 0).size(), 6u);

  bans::Filters none;
  // A class with no champion gives an empty list. Both teams may be null here, as no filter that
  // asks about a team is on.
  none.classes = std::make_shared<std::vector<ChampionClass>>(std::vector{CHAMPION_CLASS_SPECIALIST});
  EXPECT_TRUE(bans::GetChampionsSorted(*catalogue, none, nullptr, nullptr).empty());
}

TEST(BansGrid, FiltersPassAnyOfTheirOptions) {
  auto catalogue = Catalogue({Make(1, CHAMPION_CLASS_TANK, META_PHASE_EARLY, ASPECT_SRV_AGR),
                              Make(2, CHAMPION_CLASS_MAGE, META_PHASE_MID, ASPECT_PER_KNW),
                              Make(3, CHAMPION_CLASS_MAGE, META_PHASE_LATE, ASPECT_TME_CRE)});
  // Champion 1 is a comfort pick of the own team's mid and champion 2 of the opponent's top and
  // support. Champion 3 is nobody's, so a filter on teams must drop it.
  auto own = TeamPlaying(1, {"MID"});
  auto opponent = TeamPlaying(2, {"TOP", "SUPPORT"});
  auto sorted = [&](bans::Filters f) {
    // The order has its own test, so the ids are sorted here and a case states only which
    // champions pass.
    auto ids = Ids(bans::GetChampionsSorted(*catalogue, f, own.get(), opponent.get()));
    std::sort(ids.begin(), ids.end());
    return ids;
  };
  auto sides = [](std::vector<Side> s) { return std::make_shared<std::vector<Side>>(s); };
  auto roles = [](std::vector<Role> r) { return std::make_shared<std::vector<Role>>(r); };
  struct Case {
    const char* what;
    bans::Filters filters;
    std::vector<int> ids;
  };
  // Each case starts from default filters and sets just the fields it is about, so the rest stay
  // off.
  auto with = [](auto set) {
    bans::Filters f;
    set(f);
    return f;
  };
  // Options within one filter are alternatives: own mid or bottom passes champion 1 through the
  // mid alone. Roles need a blue or red side, so with no side or the neutral one nothing passes,
  // while an empty list of roles counts as no filter at all.
  for (const auto& c : std::vector<Case>{
           {"no filter", {}, {1, 2, 3}},
           {"own comfort", with([&](auto& f) { f.strengths = sides({SIDE_BLUE}); }), {1}},
           {"either team", with([&](auto& f) { f.strengths = sides({SIDE_BLUE, SIDE_RED}); }), {1, 2}},
           {"opponent's support", with([&](auto& f) { f.roleSide = SIDE_RED, f.roles = roles({ROLE_SUP}); }), {2}},
           {"own mid", with([&](auto& f) { f.roleSide = SIDE_BLUE, f.roles = roles({ROLE_MID, ROLE_BOT}); }), {1}},
           {"roles of no side", with([&](auto& f) { f.roles = roles({ROLE_TOP}); }), {}},
           {"roles of the neutral side",
            with([&](auto& f) { f.roleSide = SIDE_NPC, f.roles = roles({ROLE_TOP}); }),
            {}},
           {"a side without roles", with([&](auto& f) { f.roles = roles({}); }), {1, 2, 3}},
           {"class and spike",
            with([&](auto& f) {
              // Different filters narrow each other: the class leaves 2 and 3, the spikes leave 1
              // and 3, and only 3 is in both.
              f.classes = std::make_shared<std::vector<ChampionClass>>(std::vector{CHAMPION_CLASS_MAGE});
              f.powerSpikes = std::make_shared<std::vector<MetaPhase>>(std::vector{META_PHASE_LATE, META_PHASE_EARLY});
            }),
            {3}},
           {"aspect",
            with([&](auto& f) { f.aspects = std::make_shared<std::vector<Aspect>>(std::vector{ASPECT_SRV_AGR}); }),
            {1}},
       })
    EXPECT_EQ(sorted(c.filters), c.ids) << c.what;
}

class BansModalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    game = std::make_unique<tolva::testing::GameAssets>();
    Scene& s = rt->AddScene("S");
    s.Activate();
    modal = &game->Library().Instantiate("BansModal", s.Root());
    game->Get<IAlgorithmSettingsGlobalVariable>("AlgorithmSettings").Set(tolva::testing::ShippedCatalogue());
    sys = &game->Get<BansSystem>("BansSystem");
    // The sender is replaced by one that finishes at once, so nothing here depends on a backend's
    // answer.
    sys->send = [](std::shared_ptr<backend::TolvaHttpRequest>) -> Task<void> { co_return; };
    auto saved = std::make_shared<model::BanSetup>();  // five empty slots
    sys->_banSetup->Set(saved);
    sys->OpenBansModal();
    // The frames come after the catalogue and the set-up are written, so the tests start from a
    // grid that is already built.
    Frames(3);
    grid = modal->Find("Frame/Panel/Picked/Grid/Cells")->Get<WidgetsFromBanChampions>();
  }
  void TearDown() override {
    // The modal, sys and grid are plain pointers into the assets and the runtime, and must not be
    // used after this.
    game.reset();
    rt.reset();
  }
  void Frames(int n) {
    // With steps of a sixtieth of a second, Frames(20) passes a third of a second, and Frames(1)
    // ends exactly one frame, which the test of the rebuild relies on.
    for (int i = 0; i < n; ++i) rt->Frame(1 / 60.f);
  }
  size_t Shown() {
    size_t n = 0;
    // Empty cells are skipped, so the sum is the number of champions even when the first line is
    // padded.
    for (const auto& c : *grid->Stored()) n += c != nullptr;
    return n;
  }
  ChampionSelectionButtonWI* CellOf(ChampionId id) {
    for (size_t i = 0; i < grid->RowCount(); ++i) {
      auto* cell = grid->Row(i)->Get<ChampionSelectionButtonWI>();
      // Padding rows have no champion, hence the null check before the id. Look the cell up again
      // after a change, since a rebuilt grid may show another champion in the same row.
      if (cell->Champion() && cell->Champion()->id == id) return cell;
    }
    return nullptr;
  }
  std::unique_ptr<Runtime> rt;
  std::unique_ptr<tolva::testing::GameAssets> game;
  Object* modal = nullptr;
  BansSystem* sys = nullptr;
  WidgetsFromBanChampions* grid = nullptr;
};

TEST_F(BansModalTest, EmptySlotsShowTheEmptyCardAndABanGreysItsChampionInTheGrid) {
  auto& catalogue = *tolva::testing::ShippedCatalogue();
  for (int i = 1; i <= 5; ++i) {
    auto* slot = modal->Find("Frame/Panel/Slots/Slot" + std::to_string(i))->Get<ChampionSlotButtonWI>();
    EXPECT_EQ(slot->_championWI->Shown(), nullptr) << "slot " << i;
  }
  EXPECT_EQ(Shown(), catalogue.AllChampions().size());  // every champion once, with no filter on

  ChampionId first = catalogue.AllChampions()[0].id;
  // The objects' names count from 1 and the bans from 0: Slot2 is the entry at index 1 checked
  // below.
  modal->Find("Frame/Panel/Slots/Slot2")->Get<ChampionSlotButtonWI>()->SelectSlot();
  Frames(20);
  auto* cell = CellOf(first);
  ASSERT_NE(cell, nullptr);
  cell->Highlight();
  EXPECT_TRUE(cell->_banButton->object().ActiveSelf());
  sys->BanHighlightedChampion();
  Frames(20);
  EXPECT_EQ((*sys->_tempBanSetup->Value()->bans)[1], static_cast<int32_t>(first));
  auto* slot2 = modal->Find("Frame/Panel/Slots/Slot2")->Get<ChampionSlotButtonWI>();
  ASSERT_NE(slot2->_championWI->Shown(), nullptr);
  EXPECT_EQ(slot2->_championWI->Shown()->id, first);
  EXPECT_FALSE(CellOf(first)->_banButton->interactable);  // already banned: the ban button is greyed
}

TEST_F(BansModalTest, TheDetailsShowAHintUntilAChampionIsShownThenItsButtonOpensItsDetails) {
  auto* details = modal->Find("Frame/Panel/Picked/Details")->Get<ChampionBansChampionDetailsWI>();
  std::vector<ChampionId> opened;
  InternalGameEventListenerOf<model::Ptr<rules::Champion>> listener(
      [&](const model::Ptr<rules::Champion>& c) { opened.push_back(c->id); });
  game->Get<ChampionEvent>("OpenChampionDetails").Subscribe(&listener);
  sys->WriteSelectedBanSlot(0);
  Frames(20);
  EXPECT_FALSE(details->_detailsButton->ActiveSelf()) << "an empty slot and no highlight: nothing to open";
  ASSERT_NE(details->_emptyState.get(), nullptr);
  EXPECT_TRUE(details->_emptyState->ActiveSelf()) << "a hint, not an empty card with empty rows";
  // The handler is called directly, past the hidden button, so it must itself raise nothing when
  // no champion is shown.
  details->OnClickedDetails();
  EXPECT_TRUE(opened.empty());

  ChampionId first = tolva::testing::ShippedCatalogue()->AllChampions()[0].id;
  // Slot 0 is still empty, so the champion in the panel can only come from the highlight.
  sys->WriteHighlightedChampion(static_cast<int32_t>(first));
  Frames(2);
  EXPECT_TRUE(details->_detailsButton->ActiveSelf());
  EXPECT_FALSE(details->_emptyState->ActiveSelf());
  details->OnClickedDetails();
  EXPECT_EQ(opened, std::vector<ChampionId>{first});

  sys->WriteHighlightedChampion(std::nullopt);  // the panel keeps showing the champion, and its button opens it
  Frames(2);
  EXPECT_TRUE(details->_detailsButton->ActiveSelf());
  details->OnClickedDetails();
  EXPECT_EQ(opened, (std::vector<ChampionId>{first, first}));
}

TEST_F(BansModalTest, FiltersOfOneFrameRebuildTheGridOnceAndClearTheHighlight) {
  sys->WriteSelectedBanSlot(0);
  Frames(20);
  auto* filterOn = modal->Find("Frame/Panel/Picked/Bar/FilterOn");
  EXPECT_FALSE(filterOn->ActiveSelf());
  // A highlight is set first, so that finding it empty after the rebuild means something.
  sys->WriteHighlightedChampion(static_cast<int32_t>(tolva::testing::ShippedCatalogue()->AllChampions()[0].id));
  // The lists are compared by pointer: equal means the very same list, not one with the same
  // champions.
  auto before = grid->Stored();
  sys->ToggleChampionClassFilter(CHAMPION_CLASS_MAGE);
  sys->ToggleChampionClassFilter(CHAMPION_CLASS_TANK);
  sys->TogglePowerSpikeFilter(META_PHASE_LATE);
  EXPECT_EQ(grid->Stored(), before);  // nothing rebuilt before the frame ends
  // The marker follows the filters at once, while the grid waits for the frame's end.
  EXPECT_TRUE(filterOn->ActiveSelf());
  Frames(1);
  auto after = grid->Stored();
  EXPECT_NE(after, before);
  // A second frame without a new write must leave the list alone; three toggles have cost one
  // rebuild.
  Frames(1);
  EXPECT_EQ(grid->Stored(), after);  // once
  EXPECT_FALSE(sys->_highlightedChampionIdInBansModal->Value());
  for (const auto& c : *after)
    if (c) {
      EXPECT_TRUE(c->championClass == CHAMPION_CLASS_MAGE || c->championClass == CHAMPION_CLASS_TANK);
      EXPECT_EQ(c->powerSpike, META_PHASE_LATE);
    }
  // The notice shows exactly when no champion does, whichever way the shipped catalogue answers
  // these filters.
  EXPECT_EQ(Shown() > 0, !modal->Find("Frame/Panel/Picked/NoResults")->ActiveSelf());

  // Opening the modal has set a side, so it must be emptied to get a role filter without one.
  sys->SetPlayerRoleFilterSide(std::nullopt);
  sys->TogglePlayerRoleFilter(ROLE_MID);  // a role filter without a side passes nothing
  Frames(1);
  EXPECT_EQ(Shown(), 0u);
  EXPECT_TRUE(modal->Find("Frame/Panel/Picked/NoResults")->ActiveSelf());
  // This has to drop the classes and the spike as well as the role, or the full catalogue would
  // not come back.
  sys->ClearAllFilters();
  Frames(1);
  EXPECT_FALSE(filterOn->ActiveSelf());
  EXPECT_EQ(Shown(), tolva::testing::ShippedCatalogue()->AllChampions().size());
}
