// The transfer market's actions as content wires them: the shortfall and its missing amounts, the full roster,
// the staff slot errors in their order, the sale's bounds and confirmation with its quoted price, the paid reroll,
// and the reload check's throttle.
#include <gtest/gtest.h>

#include "engine/scene/runtime.h"
#include "features/market/market_requests.h"
#include "features/market/market_system.h"
#include "features/staff/staff_requests.h"
#include "model/model_vars.h"
#include "tests/game_assets.h"

using namespace tolva;
using model::Ptr;

namespace {

// Milliseconds since the Unix epoch, fixed so that the results do not depend on the machine's
// clock.
constexpr int64_t kNowMs = 1'767'225'600'000;

DateTime NowUtc() { return DateTime{kUnixEpochTicks + kNowMs * kTicksPerMillisecond, DateKind::Utc}; }

// A missing message and one without text both read as "", so a comparison with a key fails instead
// of dereferencing null.
std::string Text(const Ptr<model::MessageText>& m) { return m ? m->text.value_or("") : ""; }

// The price follows from the id, so a test can tell whose price was quoted: player 6 sells for
// 706. An empty role marks a bench player.
Ptr<model::Player> MakePlayer(int32_t id, const char* role = "") {
  auto p = std::make_shared<model::Player>();
  p->playerId = id;
  p->name = "Player " + std::to_string(id);
  p->currentRole = std::string(role);
  p->sellingPrice = 700 + id;
  return p;
}

// Ids run from 1, so the player at index i has id i + 1. The first five have a role and count as
// the lineup; from the sixth on they sit on the bench.
Ptr<model::Team> MakeTeam(int32_t vc, int32_t hc, int players) {
  auto t = std::make_shared<model::Team>();
  t->vc = vc;
  t->hc = hc;
  t->players = std::make_shared<std::vector<Ptr<model::Player>>>();
  for (int i = 1; i <= players; ++i) t->players->push_back(MakePlayer(i, i <= 5 ? "MID" : ""));
  return t;
}

// Costs are stored as negative effects: a price of 1000 VC becomes a minValue of -1000. Both
// currencies get an entry even at zero. The offered player's id is 100 plus the offer's, so offer
// 11 brings "Player 111".
Ptr<model::Offer> MakeOffer(int32_t id, const char* kind, int vc, int hc, const char* staffRole = "ACCOUNTANT",
                            const char* position = "OFFICE") {
  auto o = std::make_shared<model::Offer>();
  o->offerId = id;
  o->generationType = std::string(kind);
  o->costs = std::make_shared<std::vector<Ptr<model::Effect>>>();
  for (auto [sub, value] : {std::pair{"VC", vc}, std::pair{"HC", hc}}) {
    auto c = std::make_shared<model::Effect>();
    c->effectType = std::string("CURRENCY");
    c->subType = std::string(sub);
    c->minValue = -value;
    o->costs->push_back(c);
  }
  if (std::string_view(kind) == "PLAYER") o->player = MakePlayer(100 + id);
  if (std::string_view(kind) == "STAFF") {
    o->staff = std::make_shared<model::Staff>();
    o->staff->role = std::string(staffRole);
    o->staff->position = std::string(position);
  }
  return o;
}

// Only the office's upgrade state can be chosen; the other rooms are always ready to upgrade. The
// slots are fields of the house and do not follow from the rooms' levels here.
Ptr<model::GamingHouse> MakeHouse(int officeSlots, int trainingSlots, const char* officeState = "READY_TO_UPGRADE") {
  auto h = std::make_shared<model::GamingHouse>();
  h->officeSlots = officeSlots;
  h->trainingSlots = trainingSlots;
  h->rooms = std::make_shared<std::vector<Ptr<model::GamingHouseRooms>>>();
  for (auto [type, state] : {std::pair{"OFFICE", officeState}, std::pair{"TRAINING", "READY_TO_UPGRADE"},
                             std::pair{"TALENT_ACQUISITION", "READY_TO_UPGRADE"}}) {
    auto r = std::make_shared<model::GamingHouseRooms>();
    r->type = std::string(type);
    r->upgradeState = std::string(state);
    r->level = 1;
    r->maxLevel = 5;
    h->rooms->push_back(r);
  }
  return h;
}

// Staff ids are counted from 1 in list order, so the second entry has id 2.
Ptr<std::vector<Ptr<model::Staff>>> MakeStaff(std::vector<const char*> positions) {
  auto list = std::make_shared<std::vector<Ptr<model::Staff>>>();
  for (auto* p : positions) {
    auto s = std::make_shared<model::Staff>();
    s->staffId = static_cast<int32_t>(list->size()) + 1;
    s->position = std::string(p);
    s->sellingPrice = 400;
    list->push_back(s);
  }
  return list;
}

}  // namespace

// Runs the system on real assets with its two ends replaced: requests end up as lines in sent, and
// the modals and shop prompts it raises are caught in alert and need. Balances, rosters and rooms
// change only when a test sets them, since no request is ever answered with new state.
class TransferMarketSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The runtime is made before the assets and outlives them in TearDown. Its clock is manual, so
    // time passes only through Frames.
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    game = std::make_unique<tolva::testing::GameAssets>();
    sys = &game->Get<TransferMarketSystem>("TransferMarketSystem");
    game->Get<DateTimeGlobalVariable>("ServerTime").Set(NowUtc());
    // Every request goes to Record instead of a backend.
    sys->send = [this](std::shared_ptr<backend::TolvaHttpRequest> r) { return Record(std::move(r)); };
    alerts.handler = [this](const std::shared_ptr<AlertModalData>& a) { alert = a; };
    sys->_openAlertModalEvent->Subscribe(&alerts);
    // Warnings land in the same field as alerts, so a test sees the latest modal but not which of
    // the two events raised it.
    warnings.handler = [this](const std::shared_ptr<AlertModalData>& a) { alert = a; };
    sys->_openWarningModalEvent->Subscribe(&warnings);
    needs.handler = [this](const Ptr<model::PriceNeed>& n) { need = n; };
    sys->_currencyNeeded->Subscribe(&needs);
    // The default is one free slot in each room and no staff, so a staff offer can be bought
    // unless a test fills the rooms.
    sys->_gamingHouse->Set(MakeHouse(1, 1));
    sys->_staffList->Set(MakeStaff({}));
  }
  // The events are reached through sys, which belongs to the assets, so the listeners must be
  // taken off before game is reset.
  void TearDown() override {
    sys->_openAlertModalEvent->Unsubscribe(&alerts);
    sys->_openWarningModalEvent->Unsubscribe(&warnings);
    sys->_currencyNeeded->Unsubscribe(&needs);
    game.reset();
    rt.reset();
  }
  // Turns a request into a short line such as "buy 11", "reroll 1 paid" or "sell staff 2
  // TRAINING". A request of any other type leaves no trace, so an empty sent speaks only for these
  // four.
  Task<void> Record(std::shared_ptr<backend::TolvaHttpRequest> r) {
    if (auto* b = dynamic_cast<backend::TransferV2BuyRequest*>(r.get()))
      sent.push_back("buy " + std::to_string(b->body.value));
    if (auto* s = dynamic_cast<backend::TransferV2RerollRequest*>(r.get()))
      sent.push_back("reroll " + std::to_string(s->body.sectionId) + (s->body.useFreeReroll ? " free" : " paid") +
                     (s->body.transactionId ? " " + *s->body.transactionId : ""));
    if (auto* p = dynamic_cast<backend::PlayerSellRequest*>(r.get()))
      sent.push_back("sell player " + std::to_string(p->body.value));
    if (auto* s = dynamic_cast<backend::StaffSellRequest*>(r.get()))
      sent.push_back("sell staff " + std::to_string(s->body.staffId) + " " + s->body.position.value_or(""));
    co_return;
  }
  // Presses the first button with that text key. A failed check here ends only Press, not the test
  // that called it.
  void Press(const std::string& key) {
    ASSERT_TRUE(alert);
    // The copy keeps the modal and its buttons alive when a response raises another modal and the
    // handler overwrites alert. The field is not cleared, so the same modal can be pressed twice.
    auto a = alert;
    for (auto& b : a->buttons)
      if (Text(b.buttonText) == key) return b.modalResponse->OnButtonPressed();
    FAIL() << "no button " << key;
  }
  // Requests are sent from tasks that may need a frame to go on, so tests run a few frames before
  // they look at sent, also when they expect it to be empty.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt->Frame(1 / 60.f);
  }

  std::unique_ptr<Runtime> rt;
  std::unique_ptr<tolva::testing::GameAssets> game;
  TransferMarketSystem* sys = nullptr;
  std::vector<std::string> sent;
  InternalGameEventListenerOf<std::shared_ptr<AlertModalData>> alerts, warnings;
  InternalGameEventListenerOf<Ptr<model::PriceNeed>> needs;
  // Both keep their last value until a test clears them, so a test that expects a new one after an
  // old one sets the field to null first or compares its content.
  std::shared_ptr<AlertModalData> alert;
  Ptr<model::PriceNeed> need;
};

// A shortfall asks the shop for what is missing of both currencies and sends nothing; once bought, the buy starts
// again from its checks, and a balance still short asks again.
TEST_F(TransferMarketSystemTest, AShortfallAsksForBothMissingAmountsAndABuyAfterThePurchaseChecksAgain) {
  // 900 of 1000 VC and 3 of 5 HC leave 100 and 2 missing. Seven players leave room in the roster,
  // so only the balance holds the buy back.
  sys->_team->Set(MakeTeam(900, 3, 7));
  auto offer = MakeOffer(11, "PLAYER", 1000, 5);
  sys->BuyOffer(offer);
  ASSERT_TRUE(need);
  EXPECT_EQ(need->price->vc, 100);
  EXPECT_EQ(need->price->hc, 2);
  EXPECT_EQ(need->source, static_cast<int32_t>(OnDemandShopSource::TransferMarketBuy));
  EXPECT_TRUE(sent.empty());
  // The handler is kept because clearing need would drop it; need is cleared so that the second
  // prompt can be told from the first.
  auto handler = need->purchaseResponseHandler;
  need = nullptr;
  sys->_team->Set(MakeTeam(1000, 4, 7));
  handler->OnPurchaseSuccess();
  ASSERT_TRUE(need) << "still 1 HC short";
  EXPECT_EQ(need->price->vc, 0);
  EXPECT_EQ(need->price->hc, 1);
  // The balance now equals the price exactly, which is enough. The buy was begun three times in
  // all, yet one request may go out.
  sys->_team->Set(MakeTeam(1000, 5, 7));
  need->purchaseResponseHandler->OnPurchaseSuccess();
  Frames(2);
  EXPECT_EQ(sent, (std::vector<std::string>{"buy 11"}));
  ASSERT_TRUE(alert);
  EXPECT_EQ(Text(alert->title), "Popup/Reward/Title/PlayerHired");
  EXPECT_EQ(alert->contentParams->at("PLAYER_NAME"), "Player 111");
  ASSERT_EQ(alert->buttons.size(), 2u) << "the close and the lineup";
  EXPECT_EQ(Text(alert->buttons[0].buttonText), "Nav/Button/Cancel");
  EXPECT_EQ(Text(alert->buttons[1].buttonText), "Nav/Menu/Lineup");
}

// A player offer is bought with nine players and refused with ten; a staff offer is not limited by the roster.
TEST_F(TransferMarketSystemTest, APlayerOfferNeedsAFreeRosterPlace) {
  // The balance covers all three offers, so only the roster can refuse one.
  sys->_team->Set(MakeTeam(5000, 100, 10));
  sys->BuyOffer(MakeOffer(1, "PLAYER", 100, 0));
  ASSERT_TRUE(alert);
  EXPECT_EQ(Text(alert->title), "Modal/Error/TooManyPlayers/Title");
  // The same ten players do not stop this one; it takes the empty office slot of the default
  // house.
  sys->BuyOffer(MakeOffer(2, "STAFF", 100, 0));
  sys->_team->Set(MakeTeam(5000, 100, 9));
  sys->BuyOffer(MakeOffer(3, "PLAYER", 100, 0));
  Frames(2);
  EXPECT_EQ(sent, (std::vector<std::string>{"buy 2", "buy 3"}));
}

// A staff offer without a free slot in its room shows the first matching error, an upgrading room before a full
// one, and sends nothing.
TEST_F(TransferMarketSystemTest, AStaffOfferWithoutAFreeSlotShowsTheFirstMatchingError) {
  // The balance is ample and each room has its single slot taken, so every row must fail on the
  // slots.
  sys->_team->Set(MakeTeam(5000, 100, 7));
  sys->_staffList->Set(MakeStaff({"OFFICE", "TRAINING"}));
  // The first and third rows differ only in the role: in an upgrading, full office the accountant
  // gets the upgrading error and the streamer the full one. The last row shows that an upgrading
  // office does not change the error of the training room.
  struct Case {
    const char* role;
    const char* position;
    const char* officeState;
    const char* title;
  } cases[] = {
      {"ACCOUNTANT", "OFFICE", "UPGRADING", "Modal/Error/OfficeSlotStillUpgrading/Title"},
      {"BUSINESS", "OFFICE", "READY_TO_UPGRADE", "Modal/Error/NotEnoughOfficeSlots/Title"},
      {"STREAMER", "OFFICE", "UPGRADING", "Modal/Error/NotEnoughOfficeSlots/Title"},
      {"STRATEGIC", "TRAINING", "UPGRADING", "Modal/Error/NotEnoughCoachSlots/Title"},
  };
  for (auto& c : cases) {
    // Without this a row that raised nothing would be judged by the modal of the row before.
    alert = nullptr;
    sys->_gamingHouse->Set(MakeHouse(1, 1, c.officeState));
    sys->BuyOffer(MakeOffer(5, "STAFF", 100, 0, c.role, c.position));
    ASSERT_TRUE(alert) << c.role;
    EXPECT_EQ(Text(alert->title), c.title) << c.role;
  }
  EXPECT_EQ(sys->CountStaff(&model::RoomType::OFFICE), 1);
  // No room type means no free slot. With two office slots and one of them taken, the office then
  // has one.
  EXPECT_FALSE(sys->HasSlotsToAddStaff(nullptr));
  sys->_gamingHouse->Set(MakeHouse(2, 1));
  EXPECT_TRUE(sys->HasSlotsToAddStaff(&model::RoomType::OFFICE));
  Frames(2);
  EXPECT_TRUE(sent.empty());
}

// A sale with five players is refused even for a lineup player; with six a lineup player is refused; a bench
// player's sale asks with its quoted price, a cancel sends nothing and a yes sends the sale once.
TEST_F(TransferMarketSystemTest, ASaleKeepsFivePlayersSparesTheLineupAndAsksWithTheQuotedPrice) {
  // The first player has a role, so both refusals apply to him; the title shows that the roster's
  // minimum is checked before the lineup.
  sys->_team->Set(MakeTeam(0, 0, 5));
  sys->SellPlayer(sys->_team->Value()->players->at(0));
  ASSERT_TRUE(alert);
  EXPECT_EQ(Text(alert->title), "Modal/Error/CannotSellBelowFive/Title");
  sys->_team->Set(MakeTeam(0, 0, 6));
  sys->SellPlayer(sys->_team->Value()->players->at(0));
  EXPECT_EQ(Text(alert->title), "Modal/Error/CannotSellInLineup/Title");

  // Index 5 is the sixth player: id 6, no role, price 706. With six players the sale would leave
  // five, which is allowed.
  auto bench = sys->_team->Value()->players->at(5);
  sys->SellPlayer(bench);
  EXPECT_EQ(Text(alert->title), "Modal/Confirm/SellPlayer/Title");
  EXPECT_EQ(alert->contentParams->at("AMOUNT"), " <sprite name=\"VC\"> 706");
  Press("Nav/Button/Cancel");
  Frames(2);
  EXPECT_TRUE(sent.empty());
  sys->SellPlayer(bench);
  Press("Modal/Confirm/SellPlayer/ConfirmButton");
  // Press finds the same modal again, so this is a double press on one confirmation; it must not
  // send a second sale.
  Press("Modal/Confirm/SellPlayer/ConfirmButton");
  Frames(2);
  EXPECT_EQ(sent, (std::vector<std::string>{"sell player 6"}));

  // Index 1 is the trainer with id 2, and the request must carry both the id and the position. The
  // confirm button shares its key with the player's sale.
  sys->_staffList->Set(MakeStaff({"OFFICE", "TRAINING"}));
  sys->SellStaff(sys->_staffList->Value()->at(1));
  EXPECT_EQ(Text(alert->title), "Modal/Confirm/SellStaff/Title");
  Press("Modal/Confirm/SellPlayer/ConfirmButton");
  Frames(2);
  EXPECT_EQ(sent.back(), "sell staff 2 TRAINING");
}

// A paid reroll sends its section without the free reroll; short of its price it asks the shop; a section
// without reroll costs is sent at once.
TEST_F(TransferMarketSystemTest, APaidRerollSendsTheSectionOrAsksForItsPrice) {
  auto section = std::make_shared<model::TransferMarketSection>();
  section->id = 1;
  section->title = std::string("TRANSFER_MARKET_SECTION_PLAYERS");
  section->reroll = std::make_shared<model::RerollConfig>();
  section->reroll->costs = std::make_shared<model::RerollCost>();
  section->reroll->costs->vc = 400;
  // One VC short of the price of 400, so the prompt must ask for 1 and not for the whole price.
  sys->_team->Set(MakeTeam(399, 0, 7));
  sys->RerollSectionPaid(section);
  ASSERT_TRUE(need);
  EXPECT_EQ(need->price->vc, 1);
  EXPECT_EQ(need->source, static_cast<int32_t>(OnDemandShopSource::TransferMarketReroll));
  sys->_team->Set(MakeTeam(400, 0, 7));
  sys->RerollSectionPaid(section);
  // The section is changed while no frame has run since the reroll above, so that request must
  // already hold id 1 by itself. The empty balance shows that a section without costs is not
  // priced at all.
  section->reroll->costs = nullptr;
  section->id = 2;
  sys->_team->Set(MakeTeam(0, 0, 7));
  sys->RerollSectionPaid(section);
  Frames(2);
  EXPECT_EQ(sent, (std::vector<std::string>{"reroll 1 paid", "reroll 2 paid"}));
}

// The reload check notes a passed refresh time, and not again within its throttle.
TEST_F(TransferMarketSystemTest, TheReloadCheckNotesAPassedRefreshAtMostOncePerThrottle) {
  auto market = std::make_shared<model::TransferMarketData>();
  market->sections = std::make_shared<std::vector<Ptr<model::TransferMarketSection>>>();
  auto section = std::make_shared<model::TransferMarketSection>();
  section->reroll = std::make_shared<model::RerollConfig>();
  // The refresh time is stored as ticks of local time, while the server's clock is set in UTC,
  // hence the conversion.
  section->reroll->nextDateTime = (NowUtc() + TimeSpan::FromSeconds(5)).ToLocalTime().ticks;
  market->sections->push_back(section);
  sys->_transferMarket->Set(market);
  sys->CheckForReload();
  // Zero ticks means that no reload has been noted yet.
  EXPECT_EQ(sys->LastReload().ticks, 0) << "the refresh lies ahead";
  auto& now = game->Get<DateTimeGlobalVariable>("ServerTime");
  now.Set(NowUtc() + TimeSpan::FromSeconds(6));
  sys->CheckForReload();
  EXPECT_EQ(sys->LastReload(), NowUtc() + TimeSpan::FromSeconds(6));
  // Nine seconds after the reload noted at second 6, so the check is still held back, although the
  // refresh time in the market remains in the past.
  now.Set(NowUtc() + TimeSpan::FromSeconds(15));
  sys->CheckForReload();
  EXPECT_EQ(sys->LastReload(), NowUtc() + TimeSpan::FromSeconds(6)) << "within ten seconds";
  // Exactly ten seconds after the last note: the throttle's bound itself lets the check through.
  now.Set(NowUtc() + TimeSpan::FromSeconds(16));
  sys->CheckForReload();
  EXPECT_EQ(sys->LastReload(), NowUtc() + TimeSpan::FromSeconds(16));
}

// A video reroll asks for the market's video of its section while the section has free rerolls; without them it
// reports the cap and tells the player, asking for nothing. Only a market video's completion sends its reroll,
// free, for the section and the transaction the video carried.
TEST_F(TransferMarketSystemTest, AVideoRerollAsksForTheSectionsVideoWhileFreeRerollsLastAndSendsItsCompletion) {
  std::vector<VideoRequestArgs> asked;
  std::vector<VideoWatchArgs> reported;
  // Both listeners are locals that write to the vectors above, while the system lives on into
  // TearDown, so they are unsubscribed at the end of the test.
  InternalGameEventListenerOf<VideoRequestArgs> requests;
  requests.handler = [&](const VideoRequestArgs& a) { asked.push_back(a); };
  InternalGameEventListenerOf<VideoWatchArgs> reports;
  reports.handler = [&](const VideoWatchArgs& a) { reported.push_back(a); };
  sys->_videoRequestEvent->Subscribe(&requests);
  sys->_videoWatchEvent->Subscribe(&reports);
  auto section = std::make_shared<model::TransferMarketSection>();
  section->id = 2;
  section->reroll = std::make_shared<model::RerollConfig>();
  section->reroll->freeRerollsAvailable = 1;
  sys->RerollSectionVideo(section);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].videoType, "TRANSFER_REROLL");
  EXPECT_EQ(asked[0].sectionId, 2);
  // The id is made by the system and not known beforehand, so the later checks compare with the
  // one captured here.
  EXPECT_FALSE(asked[0].transactionId.empty());
  EXPECT_TRUE(reported.empty());
  EXPECT_FALSE(alert);

  // Two ways to have no free reroll: a count of zero, then no reroll record at all. The order
  // matters, since the second pass drops the record that the first line of the body writes to.
  for (bool withConfig : {true, false}) {
    alert = nullptr;
    section->reroll->freeRerollsAvailable = 0;
    if (!withConfig) section->reroll = nullptr;
    sys->RerollSectionVideo(section);
    EXPECT_EQ(asked.size(), 1u) << withConfig;
    ASSERT_TRUE(alert) << withConfig;
    EXPECT_EQ(Text(alert->title), "Modal/Error/VideoLimitReached/Title");
  }
  // One report for each pass of the loop.
  ASSERT_EQ(reported.size(), 2u);
  EXPECT_EQ(reported[0].errorType, AnalyticsError::RVFeatureDailyCapReached);
  EXPECT_EQ(reported[0].sectionId, 2);

  // The video of another feature comes first; its transaction "9_1" must not show up in sent.
  sys->RerollAfterVideo({.videoType = "SCRIMREROLL", .sectionId = 0, .useFreeReroll = true, .transactionId = "9_1"});
  sys->RerollAfterVideo(
      {.videoType = "TRANSFER_REROLL", .sectionId = 2, .useFreeReroll = true, .transactionId = asked[0].transactionId});
  Frames(2);
  EXPECT_EQ(sent, (std::vector<std::string>{"reroll 2 free " + asked[0].transactionId}));
  sys->_videoRequestEvent->Unsubscribe(&requests);
  sys->_videoWatchEvent->Unsubscribe(&reports);
}

// An offer's details open on its place among every player offer of the market, in section order; the same offer
// in a market the state has replaced opens at its place there; a staff offer, or one the market no longer holds,
// opens nothing.
TEST_F(TransferMarketSystemTest, AnOffersDetailsOpenOnItsPlaceAmongThePlayerOffersOfAllSections) {
  auto section = [](std::vector<Ptr<model::Offer>> offers) {
    auto s = std::make_shared<model::TransferMarketSection>();
    s->offers = std::make_shared<std::vector<Ptr<model::Offer>>>(std::move(offers));
    return s;
  };
  auto market = std::make_shared<model::TransferMarketData>();
  // These two are kept by pointer because the test opens them itself; the others are only
  // neighbours that shift the index.
  auto staff = MakeOffer(3, "STAFF", 100, 0);
  auto later = MakeOffer(4, "PLAYER", 100, 0);
  // The player offers in section order are 1, 2 and 4. Offer 3 is staff and skipped, so offer 4
  // has index 2 although it is the fourth offer of the market.
  market->sections =
      std::make_shared<std::vector<Ptr<model::TransferMarketSection>>>(std::vector<Ptr<model::TransferMarketSection>>{
          section({MakeOffer(1, "PLAYER", 100, 0), MakeOffer(2, "PLAYER", 100, 0)}), section({staff, later})});
  sys->_transferMarket->Set(market);
  std::vector<OpenPlayerDetailsArgs> opened;
  InternalGameEventListenerOf<OpenPlayerDetailsArgs> details;
  details.handler = [&](const OpenPlayerDetailsArgs& a) { opened.push_back(a); };
  sys->_openPlayerDetailsEvent->Subscribe(&details);

  sys->ViewOffer(later);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].data.size(), 3u) << "the staff offer has no page";
  EXPECT_EQ(opened[0].currentDataIndex, 2);
  EXPECT_EQ(opened[0].data[2].offer, later);
  // A page made from an offer carries the offer alone, without a team or a player of its own.
  EXPECT_FALSE(opened[0].data[2].team || opened[0].data[2].player);
  EXPECT_EQ(opened[0].source, PlayerScoutedSource::TransferMarket);
  // A new object with id 2: the place is found by the offer's id, not by its address, so it opens
  // at index 1.
  sys->ViewOffer(MakeOffer(2, "PLAYER", 100, 0));
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1].currentDataIndex, 1) << "a copy of the offer from an older state";
  sys->ViewOffer(staff);
  // No section holds id 9, so neither this call nor the one before may add to the two openings.
  sys->ViewOffer(MakeOffer(9, "PLAYER", 100, 0));
  EXPECT_EQ(opened.size(), 2u);
  sys->_openPlayerDetailsEvent->Unsubscribe(&details);
}
