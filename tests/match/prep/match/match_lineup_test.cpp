// The set-up hub's lineup: cards and swap buttons from the own team, and the swap's flight, requests and clean-up
// on every way out, built from the game's own template and assets.
#include <gtest/gtest.h>

#include "backend/endpoints.h"
#include "engine/scene/runtime.h"
#include "match/prep/match/match_lineup.h"
#include "model/model_vars.h"
#include "tests/game_assets.h"
#include "tests/model/fixtures.h"

using namespace tolva;
using model::Ptr;
using model::testing::PlayerBuilder;
using model::testing::TeamOf;

namespace {

// The order matters: the index is also the number of the active card, so Active0 shows the top
// laner and Active4 the support.
const char* const kRoles[] = {"TOP", "JUNGLER", "MID", "BOTTOM", "SUPPORT"};

/// Five fielded players 1..5 and two unseen reserves: 6 plays top, 7 mid.
Ptr<model::Team> OwnTeam() {
  std::vector<Ptr<model::Player>> players;
  for (int i = 0; i < 5; ++i) players.push_back(PlayerBuilder().Id(i + 1).Role(kRoles[i]).Basics(30).Build());
  // Reserves have a role proficiency but no current role. The proficiency decides whose place they
  // take in a swap.
  players.push_back(PlayerBuilder().Id(6).Proficiency("ROLE", "TOP").Basics(30).Build());
  players.push_back(PlayerBuilder().Id(7).Proficiency("ROLE", "MID").Basics(30).Build());
  auto team = TeamOf(std::move(players));
  team->teamId = 1;
  return team;
}

/// The team after the backend moved `in` into the role of `out`.
Ptr<model::Team> Swapped(const model::Team& before, int32_t in, int32_t out) {
  // Copying the team copies just the pointer to its players, so the list and each player are
  // copied anew. Otherwise the swap would also change the team the lineup already holds.
  auto team = std::make_shared<model::Team>(before);
  team->players = std::make_shared<std::vector<Ptr<model::Player>>>();
  for (const auto& p : *before.players) {
    auto copy = std::make_shared<model::Player>(*p);
    // The role is read from the team before the swap, so it does not matter whether the outgoing
    // player's copy has already been cleared.
    if (copy->playerId == in) copy->currentRole = before.GetPlayerByPlayerId(out)->currentRole;
    if (copy->playerId == out) copy->currentRole = std::string("");
    if (copy->playerId == in) copy->seen = true;
    team->players->push_back(copy);
  }
  return team;
}

class MatchLineupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    game = std::make_unique<tolva::testing::GameAssets>();
    Scene& s = rt->AddScene("S");
    s.Activate();
    own = &game->Get<TeamGlobalVariable>("OwnTeam");
    own->Set(OwnTeam());
    setup = &game->Get<SetupSystem>("SetupSystem");
    // Requests are answered by the test itself, and this is set before the lineup exists, so no
    // swap can go out unanswered.
    setup->send = [this](std::shared_ptr<backend::TolvaHttpRequest> r) { return Answer(std::move(r)); };
    lineup = &game->Library().Instantiate("MatchSetupLineup", s.Root());
    Frames(0.1f);
    wi = lineup->Get<MatchLineupWI>();
  }
  // The assets go before the runtime. The members are declared in the order that would give the
  // same result.
  void TearDown() override {
    game.reset();
    rt.reset();
  }
  /// Records the request and, unless refusing, applies the answer's lineup as the API client would.
  Task<void> Answer(std::shared_ptr<backend::TolvaHttpRequest> r) {
    if (auto* swap = dynamic_cast<backend::SetupSwapRequest*>(r.get())) {
      // Recorded before the refusal, so a refused swap still shows up as sent.
      sent.push_back("swap " + std::to_string(swap->body.value));
      if (refuse) throw std::runtime_error("refused");
      auto before = own->Value();
      auto in = before->GetPlayerByPlayerId(swap->body.value);
      // The player who makes room is whoever holds the incoming player's proficiency role at that
      // moment: for 7, who plays mid, that is 3.
      own->Set(Swapped(*before, in->playerId, before->GetPlayerByRole(in->GetProficiencyRole())->playerId));
    }
    if (auto* seen = dynamic_cast<backend::PlayerSeenRequest*>(r.get()))
      sent.push_back("seen " + std::to_string(seen->body.value));
    co_return;
  }
  void Frames(float seconds) {
    for (float t = 0; t < seconds; t += 1 / 60.f) rt->Frame(1 / 60.f);
  }
  // A stack that does not exist counts as empty.
  size_t OpponentContexts() {
    auto stack = game->Get<TeamListGlobalVariable>("OpponentTeamContextStack").Value();
    return stack ? stack->size() : 0;
  }
  // An empty card answers 0, which no player has, as the ids start at 1.
  int32_t CardPlayer(const char* name) {
    auto& p = lineup->Find(name)->Get<PlayerCardWI>()->Player();
    return p ? p->playerId : 0;
  }
  /// Where every card sits and in which drawing order.
  std::vector<std::pair<Vec3, int>> Places() {
    // Covers the cards the swaps below move. Reserve1 is entry 3, which the flight check relies
    // on. The sibling index is included so that a changed drawing order is noticed too.
    std::vector<std::pair<Vec3, int>> out;
    for (const char* name : {"Active0", "Active2", "Reserve0", "Reserve1"}) {
      Object* o = lineup->Find(name);
      out.emplace_back(o->transform().position, o->SiblingIndex());
    }
    return out;
  }

  std::unique_ptr<Runtime> rt;
  std::unique_ptr<tolva::testing::GameAssets> game;
  TeamGlobalVariable* own = nullptr;
  SetupSystem* setup = nullptr;
  Object* lineup = nullptr;
  MatchLineupWI* wi = nullptr;
  std::vector<std::string> sent;
  bool refuse = false;
};

TEST_F(MatchLineupTest, CardsShowTheLineupByRoleAndOnlyFilledReserveSlotsOfferASwap) {
  EXPECT_EQ(CardPlayer("Active0"), 1);
  EXPECT_EQ(CardPlayer("Active4"), 5);
  EXPECT_EQ(CardPlayer("Reserve0"), 6);
  EXPECT_EQ(CardPlayer("Reserve1"), 7);
  EXPECT_EQ(CardPlayer("Reserve2"), 0);
  EXPECT_EQ(wi->_roleIcons[1]->_roleImage->LastUsedAddress(), "Champions/Role/Atlas[Ico_Role_Jng]");
  for (int i = 0; i < 3; ++i) {
    // Two reserves fill the first two slots and leave the third empty.
    bool filled = i < 2;
    EXPECT_EQ(wi->_swapButtons[i]->interactable, filled) << i;
    EXPECT_EQ(wi->_swapButtonTexts[i]->term.key, filled ? "Nav/Button/Swap" : "Nav/Button/Market") << i;
    EXPECT_EQ(wi->_swapButtons[i]->object().ActiveSelf(), filled) << "no market yet: an empty slot has no button";
  }
}

TEST_F(MatchLineupTest, ASwapFliesBothCardsThenSendsSwapAndSeenAndPutsTheCardsBack) {
  auto places = Places();
  // The slot number counts reserve cards, not players, so slot 1 means player 7.
  wi->SwapPlayer(1);  // 7 plays mid: Active2's place
  // After 0.3 seconds the flight is still under way; the 0.6 seconds further down are enough to
  // finish it and send both requests.
  Frames(0.3f);
  EXPECT_TRUE(wi->IsSwapping());
  EXPECT_NE(lineup->Find("Reserve1")->transform().position, places[3].first) << "in flight";
  wi->SwapPlayer(0);  // ignored while swapping
  Frames(0.6f);
  EXPECT_FALSE(wi->IsSwapping());
  // The order counts: the swap goes first and the seen request follows it. The ignored second swap
  // has left no trace.
  EXPECT_EQ(sent, (std::vector<std::string>{"swap 7", "seen 7"}));
  // The cards return to where they started and show other players instead: 7 now appears on
  // Active2 and 3 on Reserve1.
  EXPECT_EQ(Places(), places);
  EXPECT_EQ(lineup->Find("Reserve1")->transform().scale, (Vec3{1, 1, 1}));
  EXPECT_EQ(CardPlayer("Active2"), 7);
  EXPECT_EQ(CardPlayer("Reserve1"), 3);
}

// A flight from the bench passes the reserves' heading: the heading stays drawn over both flying cards.
TEST_F(MatchLineupTest, TheReservesHeadingIsDrawnOverTheFlyingCards) {
  auto places = Places();
  wi->SwapPlayer(0);  // 6 plays top: Active0's place, right through the heading
  Frames(0.3f);
  ASSERT_TRUE(wi->IsSwapping());
  // A higher sibling index is drawn later and so on top. In flight a card has to stay between the
  // active cards it passes and the heading.
  const int heading = lineup->Find("ReservesCaption")->SiblingIndex();
  for (const char* card : {"Reserve0", "Active0"})
    EXPECT_LT(lineup->Find(card)->SiblingIndex(), heading) << card << " is drawn over the heading";
  EXPECT_GT(lineup->Find("Reserve0")->SiblingIndex(), lineup->Find("Active4")->SiblingIndex())
      << "a flying card is drawn over the cards it passes";
  Frames(0.6f);
  EXPECT_FALSE(wi->IsSwapping());
  EXPECT_EQ(Places(), places);
}

TEST_F(MatchLineupTest, ARefusedSwapPutsTheCardsBackShowingTheSavedLineup) {
  refuse = true;
  auto places = Places();
  Task<bool> swap = wi->SwapPlayerAsync(0);
  // One second covers the flight, the refusal and the return of the cards. The task must be done
  // before its result is read.
  Frames(1);
  ASSERT_TRUE(swap.IsDone());
  EXPECT_FALSE(swap.Result());
  EXPECT_FALSE(wi->IsSwapping());
  EXPECT_EQ(sent, (std::vector<std::string>{"swap 6"})) << "no seen request after a refusal";
  EXPECT_EQ(Places(), places);
  EXPECT_EQ(lineup->Find("Active0")->transform().scale, (Vec3{1, 1, 1}));
  // The refusal came before the own team was set anew, so the cards still show the players from
  // before.
  EXPECT_EQ(CardPlayer("Active0"), 1);
  EXPECT_EQ(CardPlayer("Reserve0"), 6);
}

TEST_F(MatchLineupTest, ASlotWithoutAReserveOrPastTheCardsSwapsNothing) {
  // Slot 2 exists but holds no reserve; 3 and 9 lie past the cards and -1 before them.
  for (int32_t slot : {2, 3, 9, -1}) {
    Task<bool> swap = wi->SwapPlayerAsync(slot);
    // Done without a single frame having run, so the swap is turned down before any flight begins.
    ASSERT_TRUE(swap.IsDone());
    EXPECT_FALSE(swap.Result()) << slot;
    EXPECT_FALSE(wi->IsSwapping());
  }
  EXPECT_TRUE(sent.empty());
}

TEST_F(MatchLineupTest, LeavingOrDestroyingTheLineupInFlightSendsNothingAndTakesItsContextAlong) {
  auto places = Places();
  wi->SwapPlayer(0);
  Frames(0.2f);
  EXPECT_EQ(OpponentContexts(), 1u);
  lineup->SetActive(false);  // the screen left
  // A full second passes so that a swap still running in secret would have sent its request by
  // now.
  Frames(1);
  EXPECT_EQ(OpponentContexts(), 0u);
  EXPECT_TRUE(sent.empty());
  EXPECT_FALSE(wi->IsSwapping());
  EXPECT_EQ(Places(), places);

  lineup->SetActive(true);
  Frames(0.1f);
  EXPECT_EQ(OpponentContexts(), 1u) << "pushed once again, not twice";
  // A new swap starts after the return, so that destroying the lineup is tested in flight as well.
  wi->SwapPlayer(0);
  Frames(0.2f);
  // From here on lineup and wi point to a destroyed object; the checks that follow use just the
  // test's own list and the context stack.
  lineup->Destroy();
  Frames(1);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(OpponentContexts(), 0u);
}

}  // namespace
