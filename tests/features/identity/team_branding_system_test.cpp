// The club's identity as content wires it: the working copy that follows only a new saved branding, a free
// branding saved at once, a priced one bought after its question and saved as edited, the shortfall shop asked for
// what the team lacks, the alerts for event-locked and unavailable items, a refusal of the texts explained, the
// emblem widget that shows nothing of a club before, a new colour that only recolours what shows it, the table
// that prices items by id, a pick that changes nothing, and the confirm button's price.
#include <gtest/gtest.h>

#include <cstdio>

#include "backend/request.h"
#include "engine/gfx/palette.h"
#include "engine/gfx/sdl_renderer.h"
#include "engine/gfx/sprites.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layered_image.h"
#include "engine/ui/ui_system.h"
#include "features/identity/identity_requests.h"
#include "features/identity/identity_widgets.h"
#include "features/identity/team_branding_system.h"
#include "model/model_vars.h"
#include "tests/game_assets.h"
#include "widgets/emblem/emblem.h"
#include "widgets/portrait/portrait.h"

using namespace tolva;
using model::Ptr;

namespace {

Ptr<model::EmblemConfig> Entry(const char* id, const char* state, int32_t value = 0) {
  auto e = std::make_shared<model::EmblemConfig>();
  e->id = std::string(id);
  e->unlockState = std::string(state);
  e->unlockValue = value;
  return e;
}

using Entries = std::vector<Ptr<model::EmblemConfig>>;

/// Two free emblems, one for 80 and one of an event; free colours, one for 20 and one earned with fans.
Ptr<model::GameConfigData> Catalogue() {
  auto c = std::make_shared<model::GameConfigData>();
  c->emblems = std::make_shared<model::EmblemParentConfig>();
  c->emblems->emblems = std::make_shared<Entries>(
      Entries{Entry("Fox", "FREE"), Entry("Wolf", "FREE"), Entry("Gold", "BUY_HC", 80), Entry("Star", "LIVE_OPS")});
  c->emblems->colors = std::make_shared<Entries>(
      Entries{Entry("Red", "FREE"), Entry("Blue", "FREE"), Entry("Silver", "BUY_HC", 20), Entry("Fans", "OWN_FANS")});
  c->emblems->jerseyBaseColors = std::make_shared<Entries>(Entries{Entry("Cloth_White_01", "FREE")});
  c->emblems->jerseyPatterns = std::make_shared<Entries>(Entries{Entry("01", "FREE")});
  return c;
}

Ptr<model::Branding> Brand(const char* emblem, const char* a, const char* b) {
  auto br = std::make_shared<model::Branding>();
  br->emblem = std::string(emblem);
  br->colorA = std::string(a);
  br->colorB = std::string(b);
  return br;
}

Ptr<model::Team> TeamWith(Ptr<model::Branding> branding, int32_t hc) {
  auto t = std::make_shared<model::Team>();
  t->name = std::string("Night Owls");
  t->tag = std::string("NOWL");
  t->nationalityId = std::string("DE");
  t->branding = std::move(branding);
  t->hc = hc;
  return t;
}

std::string Text(const Ptr<model::MessageText>& m) { return m ? m->text.value_or("") : ""; }

}  // namespace

class TeamBrandingSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    game = std::make_unique<tolva::testing::GameAssets>();
    sys = &game->Get<TeamBrandingSystem>("TeamBrandingSystem");
    sys->send = [this](std::shared_ptr<backend::TolvaHttpRequest> r) { return Record(std::move(r)); };
    alerts.handler = [this](const std::shared_ptr<AlertModalData>& a) { alert = a; };
    sys->_openAlertModalEvent->Subscribe(&alerts);
    sys->_openCTAModalEvent->Subscribe(&alerts);
    needs.handler = [this](const Ptr<model::PriceNeed>& n) { need = n; };
    sys->_currencyNeeded->Subscribe(&needs);
    sys->_gameConfigData->Set(Catalogue());
    auto owned = std::make_shared<model::EmblemInventory>();
    owned->emblems = std::make_shared<std::vector<std::string>>(1, "Fox");
    sys->_emblemInventory->Set(owned);
    sys->_ownTeam->Set(TeamWith(Brand("Fox", "Red", "Blue"), 100));
  }
  void TearDown() override {
    sys->_openAlertModalEvent->Unsubscribe(&alerts);
    sys->_openCTAModalEvent->Unsubscribe(&alerts);
    sys->_currencyNeeded->Unsubscribe(&needs);
    game.reset();
    rt.reset();
  }
  /// Records what is sent; a buy's answer replaces the working copy with the saved branding, as an applied state
  /// does; a refusal throws as the request would.
  Task<void> Record(std::shared_ptr<backend::TolvaHttpRequest> r) {
    if (auto* b = dynamic_cast<backend::EmblemBuyRequest*>(r.get())) {
      std::string items;
      for (auto& i : *b->body.value) items += " " + i->id.value_or("") + "/" + i->type.value_or("");
      sent.push_back("buy" + items);
      sys->_ownTeam->Set(TeamWith(sys->_ownTeam->Value()->branding->Clone(), 20));
    }
    if (auto* s = dynamic_cast<backend::SetupTeamIdentityRequest*>(r.get())) {
      sent.push_back("setup " + s->body.name.value_or("") + " " + s->body.branding->emblem.value_or("") + " " +
                     s->body.branding->colorA.value_or("") + " " + s->body.branding->colorB.value_or(""));
      if (!refusal.empty()) throw backend::IdentityRefused(refusal);
    }
    co_return;
  }
  void Press(const std::string& key) {
    ASSERT_TRUE(alert);
    auto a = alert;
    for (auto& b : a->buttons)
      if (Text(b.buttonText) == key) return b.modalResponse->OnButtonPressed();
    FAIL() << "no button " << key;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt->Frame(1 / 60.f);
  }
  std::string Working() {
    auto b = sys->_currentBranding->Value();
    return b ? b->emblem.value_or("") + " " + b->colorA.value_or("") + " " + b->colorB.value_or("") : "none";
  }
  void Select(const model::BrandingType& type, const char* id, bool colorA = true) {
    auto s = std::make_shared<model::SelectedEmblemInventoryItem>();
    s->item = std::make_shared<model::EmblemInventoryItem>();
    s->item->id = std::string(id);
    s->item->brandingType = &type;
    s->colorA = colorA;
    sys->OnEmblemInventoryItemSelected(s);
  }

  std::unique_ptr<Runtime> rt;
  std::unique_ptr<tolva::testing::GameAssets> game;
  TeamBrandingSystem* sys = nullptr;
  InternalGameEventListenerOf<std::shared_ptr<AlertModalData>> alerts;
  InternalGameEventListenerOf<Ptr<model::PriceNeed>> needs;
  std::shared_ptr<AlertModalData> alert;
  Ptr<model::PriceNeed> need;
  std::vector<std::string> sent;
  std::string refusal;
};

// The keep-alive and a deadline's refresh apply the same team again: the open editor keeps its edits. A new saved
// branding, the editor's opening and a save copy it again.
TEST_F(TeamBrandingSystemTest, TheWorkingCopyFollowsOnlyANewSavedBranding) {
  EXPECT_EQ(Working(), "Fox Red Blue");
  Select(model::BrandingType::EMBLEM, "Wolf");
  Select(model::BrandingType::COLOR_AB, "Silver", false);
  EXPECT_EQ(Working(), "Wolf Red Silver");
  sys->_ownTeam->Set(TeamWith(Brand("Fox", "Red", "Blue"), 100));  // the same team, applied again
  EXPECT_EQ(Working(), "Wolf Red Silver");
  sys->ResetBranding();  // the editor opens
  EXPECT_EQ(Working(), "Fox Red Blue");
  Select(model::BrandingType::EMBLEM, "Wolf");
  sys->_ownTeam->Set(TeamWith(Brand("Gold", "Red", "Blue"), 100));  // saved elsewhere
  EXPECT_EQ(Working(), "Gold Red Blue");
}

TEST_F(TeamBrandingSystemTest, AFreeBrandingIsSavedAtOnceWithoutAQuestion) {
  sys->OnTeamBrandingChanged(Brand("Wolf", "Blue", "Red"));
  Frames(2);
  EXPECT_EQ(sent, std::vector<std::string>{"setup Night Owls Wolf Blue Red"});
  EXPECT_FALSE(alert);
}

// The question comes first; the buy's answer replaces the working copy, and the save still sends the edited one.
TEST_F(TeamBrandingSystemTest, APricedBrandingIsBoughtAfterItsQuestionAndSavedAsEdited) {
  sys->OnTeamBrandingChanged(Brand("Gold", "Silver", "Silver"));
  Frames(1);
  ASSERT_TRUE(alert);
  EXPECT_EQ(Text(alert->title), "Modal/Confirm/BrandingBuyRequest/Title");
  EXPECT_EQ(Text(alert->content), "Modal/Confirm/BrandingBuyRequest/E1J0C1");
  EXPECT_EQ(alert->contentParams->at("PRICE"), "100") << "the colour picked twice is paid once";
  EXPECT_TRUE(sent.empty());
  Press("Modal/Confirm/BrandingBuyRequest/ConfirmButton");
  Frames(2);
  EXPECT_EQ(sent, (std::vector<std::string>{"buy Gold/EMBLEM Silver/COLOR_AB", "setup Night Owls Gold Silver Silver"}));
  EXPECT_FALSE(need);
}

TEST_F(TeamBrandingSystemTest, CancellingTheQuestionSendsNothing) {
  sys->OnTeamBrandingChanged(Brand("Gold", "Red", "Blue"));
  Frames(1);
  Press("Nav/Button/Cancel");
  Frames(2);
  EXPECT_TRUE(sent.empty());
}

// The shop is asked for what the team lacks of the price, not for the whole price.
TEST_F(TeamBrandingSystemTest, AShortfallAsksTheShopForTheDifference) {
  sys->_ownTeam->Set(TeamWith(Brand("Fox", "Red", "Blue"), 30));
  sys->OnTeamBrandingChanged(Brand("Gold", "Red", "Blue"));
  Frames(1);
  Press("Modal/Confirm/BrandingBuyRequest/ConfirmButton");
  Frames(2);
  ASSERT_TRUE(need);
  EXPECT_EQ(need->price->hc, 50);
  EXPECT_EQ(need->source, static_cast<int32_t>(OnDemandShopSource::Branding));
  EXPECT_TRUE(sent.empty());
}

// An item earned with fans, or one the catalogue lacks, cannot be bought: next to a buyable one, too, the whole
// branding is unavailable, nothing is asked and nothing sent. An event's item names itself in its alert.
TEST_F(TeamBrandingSystemTest, AnItemNeitherUnlockedNorForSaleMakesTheBrandingUnavailable) {
  const std::vector<Ptr<model::Branding>> unavailable = {Brand("Fox", "Fans", "Red"), Brand("Gold", "Fans", "Red"),
                                                         Brand("Gold", "Red", "Nowhere")};
  for (const auto& branding : unavailable) {
    alert.reset();
    sys->OnTeamBrandingChanged(branding);
    Frames(1);
    ASSERT_TRUE(alert) << Working();
    EXPECT_EQ(Text(alert->title), "Modal/Error/Branding/Unavailable/Title")
        << branding->emblem.value_or("") << " " << branding->colorA.value_or("") << " "
        << branding->colorB.value_or("");
    EXPECT_TRUE(alert->buttons.size() <= 1u) << "no purchase is offered";
  }
  alert.reset();
  sys->OnTeamBrandingChanged(Brand("Star", "Silver", "Silver"));
  Frames(1);
  ASSERT_TRUE(alert);
  EXPECT_EQ(Text(alert->title), "Modal/Error/Branding/Locked/Title");
  EXPECT_TRUE(sent.empty());
}

// The backend's refusal of a typed name is explained in an alert that names its reason; the name editor stays.
TEST_F(TeamBrandingSystemTest, ARefusedNameIsExplainedByItsReason) {
  int closed = 0;
  InternalGameEventListener closes;
  closes.handler = [&] { ++closed; };
  sys->_closeTeamNameEditorModalEvent->Subscribe(&closes);
  refusal = "name.characters";
  auto names = std::make_shared<model::TeamNameData>();
  names->name = std::string("<b>Owls</b>");
  names->tag = std::string("OWL");
  sys->OnTeamNameDataChanged(names);
  Frames(2);
  ASSERT_TRUE(alert);
  EXPECT_EQ(Text(alert->title), "Modal/Error/Identity/Title");
  EXPECT_EQ(Text(alert->content), "Modal/Error/Identity/name.characters");
  EXPECT_EQ(closed, 0);
  refusal.clear();
  sys->OnTeamNameDataChanged(names);
  Frames(2);
  EXPECT_EQ(closed, 1);
  sys->_closeTeamNameEditorModalEvent->Unsubscribe(&closes);
}

// A row reused for a club without a badge or emblem shows neither of the club before.
TEST_F(TeamBrandingSystemTest, TheEmblemWidgetClearsWhatTheNextBrandingLacks) {
  Object& root = rt->AddScene("S").Root();
  Object& emblem = game->Library().Instantiate("Emblem", root);
  Frames(1);
  auto& widget = *emblem.Get<EmblemFromBrandingWI>();
  auto badged = Brand("Fox", "Red", "Blue");
  badged->badge = std::string("Champion");
  widget.Set(badged);
  ASSERT_TRUE(widget.badge->object().ActiveSelf());
  ASSERT_TRUE(widget.emblem->GetSpriteDefinition());
  widget.Set(Brand("", "Red", "Blue"));
  EXPECT_FALSE(widget.badge->object().ActiveSelf());
  EXPECT_FALSE(widget.emblem->GetSpriteDefinition());
  widget.Set(badged);
  widget.Set(nullptr);
  EXPECT_FALSE(widget.badge->object().ActiveSelf());
  EXPECT_FALSE(widget.emblem->GetSpriteDefinition());
}

// A cell of the branding grid draws its item in the working colours: an emblem in the emblem table's rows of colours
// A and B, a jersey pattern in the jersey table's rows of the base colour and those, each held once for every cell
// that shows them, while a colour's own cell shows that colour whatever is chosen.
TEST_F(TeamBrandingSystemTest, TheGridsIconsDrawInTheWorkingRowsWhereTheyShowThem) {
  Scene& scene = rt->AddScene("S");
  scene.Activate();
  sys->ResetBranding();
  const auto& working = game->Get<BrandingPalette>("WorkingPalette");
  struct Cell {
    const char* id;
    const model::BrandingType* type;
    const SharedPalette* shared;
    DynamicImageFromSpriteDefinitionWI* icon = nullptr;
  } cells[] = {{"Fox", &model::BrandingType::EMBLEM, working.Emblem().get()},
               {"Fox", &model::BrandingType::EMBLEM, working.Emblem().get()},
               {"Emblem_Gradient_02", &model::BrandingType::COLOR_AB, nullptr},
               {"03", &model::BrandingType::JERSEY_PATTERN, working.Jersey().get()}};
  for (Cell& c : cells) {
    Object& o = game->Library().Instantiate("EmblemInventoryCell", scene.Root());
    auto item = std::make_shared<model::EmblemInventoryItem>();
    item->id = std::string(c.id);
    item->brandingType = c.type;
    o.Get<EmblemInventoryItemWI>()->Set(item, true);
    c.icon = o.Get<EmblemInventoryItemWI>()->_icon.get();
  }
  Frames(1);
  const auto colourCell = cells[2].icon->GetSpriteDefinition();
  const std::vector<std::string> colourRows = cells[2].icon->image->palette;
  Select(model::BrandingType::COLOR_AB, "Emblem_Gradient_13", false);
  Select(model::BrandingType::COLOR_AB, "Emblem_Gradient_05");
  Select(model::BrandingType::JERSEY_COLOR, "Cloth_Black_01");
  for (const Cell& c : cells) EXPECT_EQ(c.icon->image->DrawnWith().get(), c.shared) << c.id;
  EXPECT_EQ(working.Emblem()->Rows(),
            (QuadPalette{{PaletteIdOf("Emblem/Emblem_BaseColours"), PaletteIdOf("Emblem/Emblem_Gradient_05"),
                          PaletteIdOf("Emblem/Emblem_Gradient_13")},
                         false}));
  EXPECT_EQ(working.Jersey()->Rows(),
            (QuadPalette{{PaletteIdOf("Jersey/Cloth_Black_01"), PaletteIdOf("Jersey/Emblem_Gradient_05"),
                          PaletteIdOf("Jersey/Emblem_Gradient_13")},
                         false}));
  EXPECT_EQ(cells[2].icon->GetSpriteDefinition(), colourCell) << "a colour's cell is not drawn again";
  EXPECT_EQ(cells[2].icon->image->palette, colourRows);
}

// A new working colour is written once into the rows the grid's emblems and the preview draw with: their
// definitions and sprites stay, nothing counts as a change, and the list drawn keeps what it holds and draws the
// new rows. A preview hidden meanwhile draws its emblem again when shown. Another emblem in the preview is another
// picture, with a definition of its own.
TEST_F(TeamBrandingSystemTest, ANewWorkingColourOnlyRecoloursTheGridAndThePreview) {
  auto renderer = SdlRenderer::Headless(540, 1080);
  ASSERT_TRUE(renderer);
  Renderer::SetCurrent(renderer.get());
  struct Unset {
    ~Unset() {
      SpriteCatalogue::Get().Flush();
      Renderer::SetCurrent(nullptr);
    }
  } unset;
  Scene& scene = rt->AddScene("S");
  scene.Activate();
  sys->ResetBranding();
  Object& canvas = scene.Root();
  canvas.Add<Canvas>();
  std::vector<EmblemInventoryItemWI*> grid;
  for (const char* id : {"Emblem_01", "Emblem_02"}) {
    Object& cell = game->Library().Instantiate("EmblemInventoryCell", canvas);
    auto item = std::make_shared<model::EmblemInventoryItem>();
    item->id = std::string(id);
    item->brandingType = &model::BrandingType::EMBLEM;
    cell.Get<EmblemInventoryItemWI>()->Set(item, true);
    grid.push_back(cell.Get<EmblemInventoryItemWI>());
  }
  auto& preview = *game->Library().Instantiate("Emblem", canvas).Get<EmblemFromBrandingWI>();
  preview.palette = Handle<BrandingPalette>(&game->Get<BrandingPalette>("WorkingPalette"));
  auto show = [&] {
    preview.Set(sys->_currentBranding->Value());
    Frames(1);
  };
  auto drawn = [](const DrawList& list) {
    std::vector<QuadPalette> out;
    list.ForEach([&](const DrawCmd& c) {
      if (c.kind == DrawCmd::Kind::Quad && !c.quad.Palette().Empty()) out.push_back(c.quad.Palette());
    });
    return out;
  };
  Select(model::BrandingType::EMBLEM, "Emblem_01");
  Select(model::BrandingType::COLOR_AB, "Emblem_Gradient_02");
  Select(model::BrandingType::COLOR_AB, "Emblem_Gradient_05", false);
  DrawList list;
  show();
  UiSystem::Get().BuildDrawList(list, true);
  const auto previewDefinition = preview.emblem->GetSpriteDefinition();
  const uint64_t changes = Object::Changes();
  Select(model::BrandingType::COLOR_AB, "Emblem_Gradient_13");
  show();
  EXPECT_EQ(Object::Changes(), changes) << "a colour changes no layout and no drawing";
  UiSystem::Get().BuildDrawList(list);
  const QuadPalette rows{{PaletteIdOf("Emblem/Emblem_BaseColours"), PaletteIdOf("Emblem/Emblem_Gradient_13"),
                          PaletteIdOf("Emblem/Emblem_Gradient_05")},
                         false};
  EXPECT_EQ(drawn(list), std::vector<QuadPalette>(3, rows)) << "two cells and the preview draw the new rows";
  DrawList fresh;
  UiSystem::Get().BuildDrawList(fresh, true);
  EXPECT_EQ(drawn(fresh), drawn(list)) << "the kept list draws as a list drawn anew";
  EXPECT_EQ(preview.emblem->GetSpriteDefinition(), previewDefinition);
  preview.object().SetActive(false);
  Select(model::BrandingType::COLOR_AB, "Emblem_Gradient_02");
  preview.object().SetActive(true);
  show();
  EXPECT_EQ(preview.emblem->image->sprite.address, "Emblem/Icons/Atlas[Emblem_01]") << "shown again, it draws again";
  Select(model::BrandingType::EMBLEM, "Emblem_02");
  show();
  EXPECT_NE(Object::Changes(), changes);
  EXPECT_NE(preview.emblem->GetSpriteDefinition(), previewDefinition) << "another emblem is another picture";
  EXPECT_EQ(*preview.emblem->GetSpriteDefinition()->sprite, "Emblem/Icons/Atlas[Emblem_02]");
}

// The grid marks the chosen item: a new choice moves the mark from the cell before to the cell of the new item,
// and a choice of another kind (a colour, for the emblem grid) leaves the marks as they are.
TEST_F(TeamBrandingSystemTest, TheGridMovesTheSelectedMarkToTheChosenItemsCell) {
  Scene& scene = rt->AddScene("S");
  scene.Activate();
  sys->ResetBranding();
  Object& grid = game->Library().Instantiate("EmblemInventoryGrid", scene.Root());
  Frames(4);
  auto marked = [&] {
    std::string out;
    for (const auto& cell : grid.Children())
      if (cell->Get<EmblemInventoryItemWI>() && cell->Find("SelectedIcon")->ActiveSelf()) out += cell->name + " ";
    return out;
  };
  ASSERT_TRUE(grid.Find("Wolf")) << "the grid holds its emblems";
  EXPECT_EQ(marked(), "Fox ");
  Select(model::BrandingType::EMBLEM, "Wolf");
  EXPECT_EQ(marked(), "Wolf ");
  Select(model::BrandingType::COLOR_AB, "Emblem_Gradient_13");
  EXPECT_EQ(marked(), "Wolf ");
  Select(model::BrandingType::EMBLEM, "Nowhere");
  EXPECT_EQ(marked(), "");
}

// The table prices each item as the price rule does: nothing for an item owned, free, of an event or missing from
// the catalogue, the first entry of an id that the catalogue lists twice, and an entry without an id for no id.
TEST(BrandingItemPricesTest, EachItemIsPricedAsThePriceRulePricesIt) {
  auto catalogue = Catalogue();
  catalogue->emblems->emblems->push_back(Entry("Gold", "BUY_HC", 999));
  auto unnamed = Entry("", "BUY_HC", 7);
  unnamed->id.reset();
  catalogue->emblems->colors->push_back(unnamed);
  model::EmblemInventory owned;
  owned.emblems = std::make_shared<std::vector<std::string>>(1, "Fox");
  owned.colors = std::make_shared<std::vector<std::string>>(1, "Silver");
  const model::BrandingItemPrices prices(owned, *catalogue);
  const model::BrandingType* kinds[] = {&model::BrandingType::EMBLEM, &model::BrandingType::COLOR_AB,
                                        &model::BrandingType::JERSEY_COLOR, &model::BrandingType::JERSEY_PATTERN,
                                        nullptr};
  const model::Str ids[] = {"Fox",  "Wolf",    "Gold",           "Star", "Red", "Silver",
                            "Fans", "Nowhere", "Cloth_White_01", "01",   "",    std::nullopt};
  for (const model::BrandingType* kind : kinds)
    for (const model::Str& id : ids)
      EXPECT_EQ(prices.Of(kind, id).hc, model::TeamBrandingUtils::GetBrandingItemPrice(kind, id, owned, *catalogue).hc)
          << (kind ? kind->ToString() : "no kind") << " " << id.value_or("(none)");
  EXPECT_EQ(prices.Of(&model::BrandingType::EMBLEM, "Gold").hc, 80);
  EXPECT_EQ(prices.Of(&model::BrandingType::COLOR_AB, "Silver").hc, 0);
  EXPECT_EQ(prices.Of(&model::BrandingType::COLOR_AB, std::nullopt).hc, 7);
  EXPECT_EQ(model::BrandingItemPrices().Of(&model::BrandingType::EMBLEM, "Gold").hc, 0) << "no catalogue, no price";
}

// Ids alike in their length and their first and last letters, as a catalogue's colours are, each keep their own
// price, however many there are; an id between them that the catalogue does not hold is priced at nothing.
TEST(BrandingItemPricesTest, IdsAlikeButInTheMiddleEachKeepTheirPrice) {
  auto catalogue = Catalogue();
  std::vector<std::string> ids;
  for (int i = 1; i <= 40; ++i) {
    char id[32];
    std::snprintf(id, sizeof id, "Emblem_Gradient_%02d", i);
    ids.push_back(id);
    std::snprintf(id, sizeof id, "Emblem_%02d_Gradient", i);  // the same ends, another middle
    ids.push_back(id);
  }
  for (size_t i = 0; i < ids.size(); ++i)
    catalogue->emblems->colors->push_back(Entry(ids[i].c_str(), "BUY_HC", static_cast<int32_t>(100 + i)));
  model::EmblemInventory owned;
  owned.colors = std::make_shared<std::vector<std::string>>(1, ids[7]);
  const model::BrandingItemPrices prices(owned, *catalogue);
  for (size_t i = 0; i < ids.size(); ++i)
    EXPECT_EQ(prices.Of(&model::BrandingType::COLOR_AB, ids[i]).hc, i == 7 ? 0 : static_cast<int32_t>(100 + i))
        << ids[i];
  for (const char* missing : {"Emblem_Gradient_41", "Emblem_Gradient_1", "Emblem_Gradient_011", "E"})
    EXPECT_EQ(prices.Of(&model::BrandingType::COLOR_AB, std::string(missing)).hc, 0) << missing;
}

// A pick of the item the working copy holds already changes nothing and tells nobody; another item tells once.
TEST_F(TeamBrandingSystemTest, APickOfTheItemHeldAlreadyTellsNobody) {
  struct Counter : IValueChangedListener {
    int told = 0;
    void OnValueChanged() override { ++told; }
  } counter;
  sys->_currentBranding->Subscribe(&counter);
  Select(model::BrandingType::COLOR_AB, "Red");
  Select(model::BrandingType::EMBLEM, "Fox");
  EXPECT_EQ(counter.told, 0);
  Select(model::BrandingType::COLOR_AB, "Red", false);
  EXPECT_EQ(counter.told, 1) << "colour B is another field";
  EXPECT_EQ(Working(), "Fox Red Red");
  sys->_currentBranding->Unsubscribe(&counter);
}

// The confirm button reads the price of what the team does not own yet, each colour chosen twice paid once, and
// follows the inventory: an item bought meanwhile is no longer priced.
TEST_F(TeamBrandingSystemTest, TheConfirmCaptionPricesWhatIsNotOwnedAndFollowsTheInventory) {
  Scene& scene = rt->AddScene("S");
  scene.Activate();
  Object& editor = game->Library().Instantiate("TeamBrandingEditorModal", scene.Root());
  game->Get<GlobalGameEvent>("OpenTeamBrandingEditorModal").Invoke();
  Frames(2);
  Object* text = editor.Find("Frame/Panel/Buttons/Confirm/Text");
  ASSERT_TRUE(text);
  auto caption = [&] { return text->Get<Label>()->text; };
  const std::string free = caption();
  Select(model::BrandingType::EMBLEM, "Gold");
  EXPECT_EQ(caption(), " <sprite name=HC> 80");
  Select(model::BrandingType::COLOR_AB, "Silver");
  Select(model::BrandingType::COLOR_AB, "Silver", false);
  EXPECT_EQ(caption(), " <sprite name=HC> 100");
  // A pick is priced by the field it wrote; another record, or a copy written in place with no field noted, is
  // priced whole.
  sys->_currentBranding->Set(Brand("Fox", "Silver", "Red"));
  EXPECT_EQ(caption(), " <sprite name=HC> 20");
  Select(model::BrandingType::COLOR_AB, "Silver", false);
  EXPECT_EQ(caption(), " <sprite name=HC> 20");
  auto& working = *sys->_currentBranding->Value();
  working.emblem = std::string("Gold"), working.colorB = std::string("Red");
  model::NotePictureEdit();
  sys->_currentBranding->OnChange.Invoke();
  EXPECT_EQ(caption(), " <sprite name=HC> 100");
  auto bought = std::make_shared<model::EmblemInventory>(*sys->_emblemInventory->Value());
  bought->emblems = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"Fox", "Gold"});
  sys->_emblemInventory->Set(bought);
  EXPECT_EQ(caption(), " <sprite name=HC> 20");
  bought = std::make_shared<model::EmblemInventory>(*bought);
  bought->colors = std::make_shared<std::vector<std::string>>(1, "Silver");
  sys->_emblemInventory->Set(bought);
  EXPECT_EQ(caption(), free);
}

// A pick writes the working copy where it is held: a portrait dressed in it, composed again, wears the new jersey
// pattern and colour.
TEST_F(TeamBrandingSystemTest, APortraitInTheWorkingBrandingFollowsAPick) {
  Object& face = rt->AddScene("S").Root().AddChild("Face");
  face.Add<LayeredImage>();
  auto& portrait = face.Add<PortraitFromProfilePictureSetupWI>();
  const auto setup = std::make_shared<model::ProfilePictureSetup>();
  const auto jersey = [&] {
    portrait.Set(setup, sys->_currentBranding->Value(), false, false);
    const auto& d = portrait.Layer("Jersey")->GetSpriteDefinition();
    return *d->sprite + " " + d->colorA.value_or("");
  };
  EXPECT_EQ(jersey(), "Portrait/Small/Jersey/Atlas[Jersey01] Red");
  Select(model::BrandingType::JERSEY_PATTERN, "02");
  EXPECT_EQ(jersey(), "Portrait/Small/Jersey/Atlas[Jersey02] Red");
  Select(model::BrandingType::COLOR_AB, "Silver");
  EXPECT_EQ(jersey(), "Portrait/Small/Jersey/Atlas[Jersey02] Silver");
}

// The working rows follow colours picked back and forth, colour A's taken for B and B's for A, and a colour found
// before is found again in a table put in place of the one it was found in.
TEST_F(TeamBrandingSystemTest, TheWorkingRowsFollowColoursPickedAgainAndANewTable) {
  Scene& scene = rt->AddScene("S");
  scene.Activate();
  sys->ResetBranding();
  auto& working = game->Get<BrandingPalette>("WorkingPalette");
  const auto rows = [](const std::string& table, const char* a, const char* b) {
    return QuadPalette{{PaletteIdOf(table + "Emblem_BaseColours"), PaletteIdOf(table + a), PaletteIdOf(table + b)},
                       false};
  };
  struct Pick {
    bool colorA;
    const char* colour;
    const char* a;
    const char* b;
  } picks[] = {
      {true, "Emblem_Gradient_02", "Emblem_Gradient_02", "Emblem_Gradient_05"},
      {true, "Emblem_Gradient_13", "Emblem_Gradient_13", "Emblem_Gradient_05"},
      {false, "Emblem_Gradient_13", "Emblem_Gradient_13", "Emblem_Gradient_13"},
      {true, "Emblem_Gradient_05", "Emblem_Gradient_05", "Emblem_Gradient_13"},
  };
  Select(model::BrandingType::COLOR_AB, "Emblem_Gradient_13");
  Select(model::BrandingType::COLOR_AB, "Emblem_Gradient_05", false);
  EXPECT_EQ(working.Emblem()->Rows(), rows("Emblem/", "Emblem_Gradient_13", "Emblem_Gradient_05"));
  for (const Pick& p : picks) {
    Select(model::BrandingType::COLOR_AB, p.colour, p.colorA);
    EXPECT_EQ(working.Emblem()->Rows(), rows("Emblem/", p.a, p.b)) << p.colour;
  }
  PaletteTable other;
  other.prefix = "Other/";
  other.names = {"Emblem_BaseColours", "Emblem_Gradient_02", "Emblem_Gradient_05", "Emblem_Gradient_13"};
  working._emblemColorConfig = Handle<PaletteTable>(&other);
  Select(model::BrandingType::COLOR_AB, "Emblem_Gradient_02");
  EXPECT_EQ(working.Emblem()->Rows(), rows("Other/", "Emblem_Gradient_02", "Emblem_Gradient_13"));
  // A pick of no colour leaves the rows; another record, none, and the same again are found whole.
  Select(model::BrandingType::EMBLEM, "Wolf");
  EXPECT_EQ(working.Emblem()->Rows(), rows("Other/", "Emblem_Gradient_02", "Emblem_Gradient_13"));
  const auto next = Brand("Wolf", "Emblem_Gradient_05", "Emblem_Gradient_02");
  sys->_currentBranding->Set(next);
  EXPECT_EQ(working.Emblem()->Rows(), rows("Other/", "Emblem_Gradient_05", "Emblem_Gradient_02"));
  sys->_currentBranding->Set(nullptr);
  EXPECT_EQ(working.Emblem()->Rows(), QuadPalette{});
  sys->_currentBranding->Set(next);
  EXPECT_EQ(working.Emblem()->Rows(), rows("Other/", "Emblem_Gradient_05", "Emblem_Gradient_02"));
}
