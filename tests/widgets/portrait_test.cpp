/*
 * Checks how a portrait is put together, from one layer's definition to the pictures and palette
 * rows that an image draws. The first tests call LayerDefinition directly, which turns a given
 * definition into the copy to draw. The widget tests pass a set-up, a branding or a single
 * definition to Set and read the result from the layer slots and from the image. Other tests count
 * lookups, compare pointers or read the image's revision to show that unchanged parts are kept. A
 * record edited in place is announced with NotePictureEdit before the portrait is composed again.
 */
#include <gtest/gtest.h>

#include <functional>
#include <regex>

#include "engine/core/build_paths.h"
#include "engine/gfx/palette.h"
#include "engine/gfx/sdl_renderer.h"
#include "engine/gfx/sprites.h"
#include "engine/scene/runtime.h"
#include "model/picture_edits.h"
#include "tests/engine/ui/scene_fixture.h"
#include "widgets/emblem/emblem.h"
#include "widgets/portrait/portrait.h"

using namespace tolva;
using Mode = model::ImageType;
using model::Ptr;
using model::SpriteDefinition;

namespace {
// Leaves colours A and B unset; a test that needs them calls SpriteDefinition::Make itself.
Ptr<SpriteDefinition> Def(const char* sprite, model::Str palette, Mode mode = Mode::PORTRAIT) {
  return SpriteDefinition::Make(sprite, std::move(palette), std::nullopt, std::nullopt, mode);
}
}  // namespace

TEST(PortraitLayerTest, AddressesNameTheSmallAtlasOrTheLargeSprite) {
  auto head = Def("Head_02", "Skin_01");
  // The flag picks the size: false names a sprite inside the layer's small atlas, true a large
  // sprite under its own name with no atlas.
  EXPECT_EQ(*portrait::LayerDefinition(head, Mode::PORTRAIT, "Head", false, nullptr)->sprite,
            "Portrait/Small/Head/Atlas[Head_02]");
  EXPECT_EQ(*portrait::LayerDefinition(head, Mode::PORTRAIT, "Head", true, nullptr)->sprite,
            "Portrait/Large/Head/Head_02");
  EXPECT_EQ(*head->sprite, "Head_02") << "the record given is left alone";
  // Both spellings, the bare word and the one led by the layer's name, must give no definition at
  // all, so a caller has to check for null.
  for (const char* none : {"NONE", "JerseyNONE"})
    EXPECT_EQ(portrait::LayerDefinition(Def(none, "Skin_01"), Mode::PORTRAIT, "Jersey", false, nullptr), nullptr);
  auto noPalette = Def("Hair_01", std::nullopt);
  EXPECT_EQ(*portrait::LayerDefinition(noPalette, Mode::PORTRAIT, "HairFront", false, Def("x", "Hair_Red"))->palette,
            "Hair_Red")
      << "a layer without palette inherits the one shown";
}

TEST(PortraitLayerTest, ModesAreSetOnTheCopyAndRawJerseysAndTwoPaletteLayersKeepTheirs) {
  // A raw jersey normally takes the mode of its layer, as Jersey01 does. Jersey05__Raw stays raw,
  // and a definition with two palettes keeps its own mode because the layer's would not draw both.
  struct Case {
    Ptr<SpriteDefinition> given;
    Mode layerMode, drawn;
  } cases[] = {
      {Def("Jersey01", "Cloth_White_01", Mode::RAW_IMAGE), Mode::PORTRAIT_BRANDED, Mode::PORTRAIT_BRANDED},
      {Def("Jersey05__Raw", "Cloth_White_01", Mode::RAW_IMAGE), Mode::PORTRAIT_BRANDED, Mode::RAW_IMAGE},
      {Def("Hat_01", "A,B", Mode::PORTRAIT_BICHROMATIC), Mode::PORTRAIT, Mode::PORTRAIT_BICHROMATIC},
  };
  for (auto& c : cases) {
    // Kept to show that the mode is set on the copy: the definition given may be shared and must
    // not change.
    Mode before = c.given->mode;
    EXPECT_EQ(portrait::LayerDefinition(c.given, c.layerMode, "Jersey", false, nullptr)->mode, c.drawn)
        << *c.given->sprite;
    EXPECT_EQ(c.given->mode, before);
  }
}

TEST(PortraitLayerTest, ABrandedLayerWithoutColourADrawsTwoGradientColours) {
  // Accepts 01 to 24: the first branch takes 01 to 09, the second 10 to 19 and the third 20 to 24,
  // so 00 and 25 fail.
  std::regex gradient("Emblem_Gradient_(0[1-9]|1[0-9]|2[0-4])");
  auto jersey = Def("Jersey01", "Cloth_White_01", Mode::PORTRAIT_BRANDED);
  // The colours are random, so one draw could be in range by luck; forty make a wrong bound likely
  // to show.
  for (int i = 0; i < 40; ++i) {
    auto drawn = portrait::LayerDefinition(jersey, Mode::PORTRAIT_BRANDED, "Jersey", false, nullptr);
    EXPECT_TRUE(std::regex_match(*drawn->colorA, gradient)) << *drawn->colorA;
    EXPECT_TRUE(std::regex_match(*drawn->colorB, gradient)) << *drawn->colorB;
  }
  // The colours go into the copy. Were they written into the jersey, it would have a colour A from
  // then on and would no longer be given new ones.
  EXPECT_FALSE(jersey->colorA);
}

// Puts the portrait widget and the layered image it draws into on one object. Both pointers refer
// to components that live in the runtime and are good only as long as it is.
class PortraitWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = std::make_unique<Runtime>(std::make_unique<ManualClock>());
    Object& root = rt->AddScene("S").Root().AddChild("Portrait");
    image = &root.Add<LayeredImage>();
    widget = &root.Add<PortraitFromProfilePictureSetupWI>();
  }
  // Throws for a name that is no layer, so that a misspelt name fails the test instead of reading
  // through a null pointer.
  const PortraitLayerSlot& Layer(const char* name) {
    if (auto* slot = widget->Layer(name)) return *slot;
    throw std::logic_error(name);
  }
  /// The sprite the portrait's image draws in the layer's slot.
  std::string Drawn(const char* name) {
    // A layer's place in portrait::Layers() is also its slot in the image. An image with fewer
    // slots, as after it was emptied, counts as drawing nothing there.
    for (size_t i = 0; i < 16; ++i)
      if (std::string(portrait::Layers()[i].name) == name)
        return i < image->Layers().size() ? image->Layers()[i].sprite.address : "";
    throw std::logic_error(name);
  }
  std::unique_ptr<Runtime> rt;
  LayeredImage* image = nullptr;
  PortraitFromProfilePictureSetupWI* widget = nullptr;
};

TEST_F(PortraitWidgetTest, WornItemsReplaceTheirLayersAndBrandingDressesTheJersey) {
  auto setup = std::make_shared<model::ProfilePictureSetup>();
  setup->head->sprite = "Head_01";
  setup->hairFront->sprite = "Hair_01";
  setup->hat->sprite = "Hat_01";
  auto cap = std::make_shared<model::VanityItem>();
  cap->assets = std::make_shared<std::vector<Ptr<model::SpriteOverride>>>();
  // The cap overrides three layers at once, and Tail is not among the portrait's sixteen.
  for (const char* layer : {"HairFront", "Hat", "Tail"}) {
    auto o = std::make_shared<model::SpriteOverride>();
    o->layer = layer;
    o->definition = Def("Cap_01", "Hair_Red");
    cap->assets->push_back(o);
  }
  setup->vanityitems->head = cap;
  auto branding = std::make_shared<model::Branding>();
  branding->colorA = "Emblem_Gradient_03";
  branding->jerseyPattern = "02";
  widget->Set(setup, branding, false, false);
  EXPECT_EQ(*Layer("Head").GetSpriteDefinition()->sprite, "Portrait/Small/Head/Atlas[Head_01]");
  // The override brings only the sprite's name; the folder still comes from the layer, so the same
  // Cap_01 is read from the HairFront atlas here and from the Hat atlas below.
  EXPECT_EQ(*Layer("HairFront").GetSpriteDefinition()->sprite, "Portrait/Small/HairFront/Atlas[Cap_01]");
  EXPECT_EQ(*Layer("Hat").GetSpriteDefinition()->sprite, "Portrait/Small/Hat/Atlas[Cap_01]");
  // The pattern "02" of the branding becomes the sprite Jersey02, and its colour A reaches the
  // same layer.
  EXPECT_EQ(*Layer("Jersey").GetSpriteDefinition()->sprite, "Portrait/Small/Jersey/Atlas[Jersey02]");
  EXPECT_EQ(*Layer("Jersey").GetSpriteDefinition()->colorA, "Emblem_Gradient_03");
  EXPECT_EQ(widget->vanitySlotData.size(), 16u) << "the layer outside the sixteen is skipped";
  EXPECT_EQ(Drawn("Hat"), "Portrait/Small/Hat/Atlas[Cap_01]") << "the slot of the image shows the layer";
  EXPECT_EQ(Drawn("Head"), "Portrait/Small/Head/Atlas[Head_01]");
  // A set-up is required: null is refused with an exception and does not clear the portrait.
  EXPECT_THROW(widget->Set(nullptr, branding, false, false), std::invalid_argument);
}

TEST_F(PortraitWidgetTest, AnImageDrawsItsModeThroughOneEffect) {
  auto& table = rt->assets().Create<PaletteTable>("Emblem");
  table.prefix = "Emblem/";
  table.names = {"Emblem_BaseColours", "Red", "Blue"};
  Object& icon = rt->FindScene("S")->Root().AddChild("Icon");
  icon.Add<Image>();
  // Hides the fixture's member of the same name: from here on image is the single-picture widget,
  // not the portrait's layered image.
  auto& image = icon.Add<DynamicImageFromSpriteDefinitionWI>();
  image.emblemColorConfig = Handle<PaletteTable>(&table);
  image.Set(SpriteDefinition::Make("Emblem/Icons/Atlas[Emblem_01]", std::nullopt, "Red", "Blue", Mode::EMBLEM_BRANDED),
            true);
  Image& drawn = *image.image;
  Object& o = drawn.object();
  auto* team = o.Get<PalettedTeamIcon>();
  EXPECT_EQ(drawn.sprite.address, "Emblem/Icons/Atlas[Emblem_01]");
  EXPECT_TRUE(team->Enabled() && team->greyedOut);
  // The effects for the different modes sit on the same object, so the ones not in use must be off
  // or they would compete for the image's rows.
  EXPECT_FALSE(o.Get<PalettedImage>()->Enabled() || o.Get<BichromaticPalettedImage>()->Enabled());
  EXPECT_EQ(team->basePalette + " " + team->teamColorA + " " + team->teamColorB,
            "Emblem/Emblem_BaseColours Emblem/Red Emblem/Blue");
  image.Set(
      SpriteDefinition::Make("Misc/Img_Loadingscreen_1", std::nullopt, std::nullopt, std::nullopt, Mode::RAW_IMAGE),
      true);
  // Going from a branded emblem to a raw picture must switch the old effect off and take its rows
  // away, or the raw picture would be recoloured.
  EXPECT_FALSE(team->Enabled());
  EXPECT_TRUE(drawn.palette.empty());
  EXPECT_FALSE(drawn.greyed) << "raw images never grey out";
  image.Set(nullptr);
  // A null definition hides the image, so the last picture does not stay on screen.
  EXPECT_FALSE(drawn.Enabled());
}

// A table finds a colour's row and the row's id once; names set again are found where they now stand.
TEST(PaletteTableTest, AColourFindsItsRowAndItsIdAndFollowsNamesSetAgain) {
  PaletteTable table;
  table.prefix = "Emblem/";
  table.names = {"Red", "Blue"};
  EXPECT_EQ(table.Find("Blue").row, "Emblem/Blue");
  EXPECT_EQ(table.Find("Blue").id, PaletteIdOf("Emblem/Blue"));
  // Names that the table does not list give id 0, so a reader can tell them from a found row
  // without comparing strings.
  for (const char* none : {"", "NONE", "Green"}) {
    EXPECT_EQ(table.Find(none).row, "") << none;
    EXPECT_EQ(table.Find(none).id, 0) << none;
  }
  // The counters run on across calls, so the test compares differences. Blue was found above, but
  // Red is asked for first here: its first Row costs one lookup and the second none.
  const uint64_t lookups = PaletteLookups();
  EXPECT_EQ(table.Row("Red"), "Emblem/Red");
  EXPECT_EQ(table.Row("Red"), "Emblem/Red");
  EXPECT_EQ(PaletteLookups() - lookups, 1u) << "a row's id is looked up once";
  const uint64_t hashed = PaletteTable::HashedCount();
  // Alternates between two names, so remembering just the last one asked for would not be enough
  // to keep the count still.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(table.Find(i % 2 ? "Red" : "Blue").row, i % 2 ? "Emblem/Red" : "Emblem/Blue");
  EXPECT_EQ(PaletteTable::HashedCount(), hashed) << "names asked for again are not hashed again";
  // Red moves from place 0 to place 1, Green takes its old place and Blue is gone. A place
  // remembered from the old list would answer Green for Red.
  table.names = {"Green", "Red"};
  EXPECT_EQ(table.Row("Red"), "Emblem/Red");
  EXPECT_EQ(table.Row("Green"), "Emblem/Green");
  EXPECT_EQ(table.Row("Blue"), "");
  // The names stay and only the prefix changes, yet the stored rows and ids must both be made
  // anew.
  table.prefix = "Jersey/";
  EXPECT_EQ(table.Row("Red"), "Jersey/Red");
  EXPECT_EQ(table.Find("Red").id, PaletteIdOf("Jersey/Red"));
}

// A picture recoloured by its definition carries the rows' ids as the colour table found them: once each colour
// was drawn, a recolour looks up no row by name, and the drawn quad carries the new rows.
class SpriteImageRecolourTest : public tolva::testing::SceneFixture {
 protected:
  void SetUp() override {
    renderer = SdlRenderer::Headless(540, 1080);
    // A fatal failure in SetUp keeps the test body from running, so the test never draws without a
    // renderer.
    ASSERT_TRUE(renderer);
    Renderer::SetCurrent(renderer.get());
  }
  void TearDown() override {
    // The order matters: the scene goes first, the catalogue is flushed while the renderer is
    // still current, and the current pointer is cleared before the member that owns the renderer
    // is destroyed, or it would dangle.
    SceneFixture::TearDown();
    SpriteCatalogue::Get().Flush();
    Renderer::SetCurrent(nullptr);
  }
  std::unique_ptr<SdlRenderer> renderer;
};

TEST_F(SpriteImageRecolourTest, ARecolourLooksUpNoRowByName) {
  Prepare(R"(
- name: Canvas
  canvas: {}
  anchor: fill
  children:
    - name: Icon
      size: [200, 200]
      image: {}
      DynamicImageFromSpriteDefinitionWI: {_image: "@.", _emblemColorConfig: $Colours}
)",
          "Colours: {PaletteTable: {_prefix: \"Emblem/\", _names: [Emblem_BaseColours, Red, Blue]}}\n");
  SpriteCatalogue::Get().Load((build_paths::SourceDir() / "content").string());
  Build();
  auto& image = Get<DynamicImageFromSpriteDefinitionWI>("Canvas/Icon");
  auto icon = SpriteDefinition::Make("Icons/Atlas[Coin]", std::nullopt, "Red", "Blue", Mode::EMBLEM_BRANDED);
  DrawList list;
  // Recolours the one definition in place, hands it to the widget again and runs a frame, so the
  // draw list holds what that frame shows.
  auto draw = [&](const char* a, const char* b) {
    icon->colorA = a, icon->colorB = b;
    image.Set(icon);
    Frame();
    UiSystem::Get().BuildDrawList(list);
  };
  // These two draws put each colour in both places, A and B, so that all rows are known before the
  // counting starts.
  draw("Red", "Blue");
  draw("Blue", "Red");
  // The rows in the order base, colour A, colour B, as the last draw below leaves them. They are
  // worked out before the counter is read, so that these lookups by name are not counted against
  // the widget.
  const QuadPalette expected{
      {PaletteIdOf("Emblem/Emblem_BaseColours"), PaletteIdOf("Emblem/Red"), PaletteIdOf("Emblem/Blue")}};
  const uint64_t lookups = PaletteLookups();
  draw("Red", "Blue");
  draw("Blue", "Red");
  draw("Red", "Blue");
  EXPECT_EQ(PaletteLookups(), lookups) << "no row is looked up by name";
  QuadPalette drawn;
  // Keeps the last quad that has a palette; the icon is the only picture in this scene.
  list.ForEach([&](const DrawCmd& c) {
    if (c.kind == DrawCmd::Kind::Quad && !c.quad.Palette().Empty()) drawn = c.quad.Palette();
  });
  EXPECT_EQ(drawn, expected);
}

// A portrait's layer and a single image read one table of modes: the same rows from the same colour table, in the
// order the mode's effect takes them, and the grey-out only where every row is found.
TEST_F(PortraitWidgetTest, ALayerAndAnImageDrawEachModeWithTheSameRows) {
  // Red and Blue are in both tables, so the prefix of a row tells which table it was read from.
  auto& emblem = rt->assets().Create<PaletteTable>("Emblem");
  emblem.prefix = "Emblem/";
  emblem.names = {"Emblem_BaseColours", "Red", "Blue"};
  auto& jersey = rt->assets().Create<PaletteTable>("Jersey");
  jersey.prefix = "Jersey/";
  jersey.names = {"Cloth_White_01", "Red", "Blue", "Stripes"};
  Scene& scene = *rt->FindScene("S");
  scene.Activate();  // the effects write their rows only while active
  Object& icon = scene.Root().AddChild("Icon");
  Image& drawn = icon.Add<Image>();
  auto& widget = icon.Add<DynamicImageFromSpriteDefinitionWI>();
  widget.emblemColorConfig = Handle<PaletteTable>(&emblem);
  widget.jerseyColorConfig = Handle<PaletteTable>(&jersey);
  // Empty rows mean that the picture is drawn without a palette and is not greyed although that
  // was asked for. Without colour B all three rows are dropped, not just the last. "Stripes,Red"
  // is split at the comma and keeps its order.
  struct Case {
    const char* what;
    Ptr<SpriteDefinition> d;
    std::vector<std::string> rows;
  } cases[] = {
      {"emblem",
       SpriteDefinition::Make("E", std::nullopt, "Red", "Blue", Mode::EMBLEM_BRANDED),
       {"Emblem/Emblem_BaseColours", "Emblem/Red", "Emblem/Blue"}},
      {"portrait", Def("P", "Cloth_White_01"), {"Jersey/Cloth_White_01"}},
      {"branded",
       SpriteDefinition::Make("B", "Cloth_White_01", "Blue", "Red", Mode::PORTRAIT_BRANDED),
       {"Jersey/Cloth_White_01", "Jersey/Blue", "Jersey/Red"}},
      {"branded without colour B",
       SpriteDefinition::Make("B", "Cloth_White_01", "Blue", std::nullopt, Mode::PORTRAIT_BRANDED),
       {}},
      {"two palettes, background first",
       Def("T", "Stripes,Red", Mode::PORTRAIT_BICHROMATIC),
       {"Jersey/Stripes", "Jersey/Red"}},
      {"raw", Def("R", "Cloth_White_01", Mode::RAW_IMAGE), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One widget goes through all the cases, so each also has to clear what the one before it
    // left: the case without colour B follows one with three rows.
    widget.Set(c.d, true);
    EXPECT_EQ(drawn.palette, c.rows);
    EXPECT_EQ(drawn.greyed, !c.rows.empty());
    // The same definition taken the other way, as a portrait's layer, and held to the same
    // expected rows.
    auto layer = LayerOf(*c.d, true, &emblem, &jersey);
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->sprite.address, *c.d->sprite);
    EXPECT_EQ(layer->palette, c.rows);
    EXPECT_EQ(layer->greyed, !c.rows.empty());
  }
}

// The portrait of a set-up variable draws in the frame after a change and then leaves the game idle, also while it
// has no set-up to draw (a staff member without a picture).
TEST(PortraitFromVariablesTest, DrawsAfterAChangeAndOtherwiseLeavesTheGameIdle) {
  Runtime rt(std::make_unique<ManualClock>());
  Scene& scene = rt.AddScene("S");
  scene.Activate();
  Object& root = scene.Create("Badge");
  root.SetActive(false);  // linked first, then enabled as a loaded scene would be
  auto& setup = root.Add<ProfilePictureSetupSceneVariable>();
  auto& head = root.AddChild("Head").Add<SpriteDefinitionSceneVariable>();
  auto& portrait = root.AddChild("P").Add<PortraitFromProfilePictureSetup>();
  portrait.profilePictureSetup.UseScene(&setup);
  // Place 3 is the head's layer. The other places stay without a variable, and the portrait must
  // cope with that.
  portrait.layers[3] = Handle<SpriteDefinitionSceneVariable>(&head);
  root.SetActive(true);
  // Three frames without a set-up: a portrait that kept waiting for one would still give a reason
  // for being busy.
  for (int i = 0; i < 3; ++i) rt.Frame(1 / 60.f);
  EXPECT_EQ(rt.BusyReason(), "") << "nothing to draw";
  auto s = std::make_shared<model::ProfilePictureSetup>();
  s->head = Def("Head_02", "Skin_01");
  setup.Set(s);
  // One frame must be enough for the change to reach the head's variable.
  rt.Frame(1 / 60.f);
  ASSERT_TRUE(head.Value());
  EXPECT_EQ(*head.Value()->sprite, "Portrait/Small/Head/Atlas[Head_02]");
  rt.Frame(1 / 60.f);
  EXPECT_EQ(rt.BusyReason(), "") << "drawn once, then idle";
}

// A portrait composed again keeps each layer whose definition, mode and grey-out stayed, follows one changed in
// place, composes a branded layer without colour A anew (its random colours), and draws a kept layer again into an
// image that was emptied meanwhile.
TEST_F(PortraitWidgetTest, ComposingAgainKeepsTheLayersThatStayedAndFollowsWhatChanged) {
  auto setup = std::make_shared<model::ProfilePictureSetup>();
  setup->head = Def("Head_01", "Skin_01");
  setup->jersey = Def("Jersey01", "Cloth_White_01", Mode::PORTRAIT_BRANDED);
  widget->Set(setup, nullptr, false, false);
  // Holds the definitions themselves, not just their addresses: while they are alive no new one
  // can get the same address, so comparing pointers tells a kept layer from one made again.
  const auto head = Layer("Head").GetSpriteDefinition();
  const auto jersey = Layer("Jersey").GetSpriteDefinition();
  widget->Set(setup, nullptr, false, false);
  EXPECT_EQ(Layer("Head").GetSpriteDefinition(), head) << "an unchanged layer is kept";
  EXPECT_NE(Layer("Jersey").GetSpriteDefinition(), jersey) << "random colours are drawn again";
  setup->head->palette = "Skin_03";
  // The set-up and its head are still the same objects, so this notice is what tells the portrait
  // that their content may have changed.
  model::NotePictureEdit();
  widget->Set(setup, nullptr, false, false);
  EXPECT_EQ(Layer("Head").GetSpriteDefinition()->palette.value_or(""), "Skin_03");
  // Empties the image while the layers keep their definitions. Comparing definitions alone would
  // find nothing to do and leave the portrait blank.
  widget->OnDisable();
  EXPECT_EQ(Drawn("Head"), "");
  widget->Set(setup, nullptr, false, false);
  EXPECT_EQ(Drawn("Head"), "Portrait/Small/Head/Atlas[Head_01]");
  // Composing several times must not add slots.
  EXPECT_EQ(widget->vanitySlotData.size(), 16u);
}

// A layer's names are compared eight letters at a time: a name changed in place at its first, a middle or its last
// letter, whatever its length, is followed, and the same name written again (and noted) keeps the layer.
TEST_F(PortraitWidgetTest, ANameChangedInPlaceAnywhereInItIsFollowed) {
  auto setup = std::make_shared<model::ProfilePictureSetup>();
  setup->head = Def("Head_01", "Skin_01");
  widget->Set(setup, nullptr, false, false);
  // The lengths lie just below, at and just above multiples of eight, where a comparison by eights
  // passes from whole steps to the letters left over.
  for (size_t length : {1, 7, 8, 9, 15, 16, 17, 24, 31}) {
    const std::string base(length, 'a');
    // For 8 letters these are places 0, 4 and 7; for a single letter all three are place 0.
    for (size_t at : {size_t(0), length / 2, length - 1}) {
      std::string changed = base;
      changed[at] = 'b';
      // The base is set first, so the changed name differs from the one shown by exactly one
      // letter.
      for (const std::string& palette : {base, changed}) {
        setup->head->palette = palette;
        model::NotePictureEdit();
        widget->Set(setup, nullptr, false, false);
        EXPECT_EQ(Layer("Head").GetSpriteDefinition()->palette, palette) << length << " letters, changed at " << at;
      }
      const auto kept = Layer("Head").GetSpriteDefinition();
      // An edit is noted although no name changed, so the portrait has to look again, find the
      // names equal and keep the very same definition.
      model::NotePictureEdit();
      widget->Set(setup, nullptr, false, false);
      EXPECT_EQ(Layer("Head").GetSpriteDefinition(), kept) << "the same name keeps the layer";
    }
  }
  // The old name is the start of the new one, going from 7 letters to 9, so comparing only the
  // letters they share would miss the change.
  setup->head->sprite = "Head_01__";  // a name that grows
  model::NotePictureEdit();
  widget->Set(setup, nullptr, false, false);
  EXPECT_EQ(*Layer("Head").GetSpriteDefinition()->sprite, "Portrait/Small/Head/Atlas[Head_01__]");
}

// Composed again from what it was composed of, a portrait changes nothing, the image included; it follows each way
// that can change: an edit in place once noted (a definition's name, a layer of the set-up replaced, an item worn or
// taken off, an item's override moved to another layer, the branding's jersey), another set-up, another size and
// another colour table. Each step composes twice first, so that it starts from a portrait composed already.
TEST_F(PortraitWidgetTest, ComposingWhatItWasComposedOfChangesNothingAndEveryChangeIsFollowed) {
  auto& jerseys = rt->assets().Create<PaletteTable>("Jersey");
  jerseys.prefix = "Jersey/";
  jerseys.names = {"Skin_01", "Cloth_White_01"};
  // Has the same names as the first table, so that swapping the tables at the end changes only the
  // prefix of the rows.
  auto& others = rt->assets().Create<PaletteTable>("Other");
  others.prefix = "Other/";
  others.names = jerseys.names;
  widget->jerseyColorConfig = Handle<PaletteTable>(&jerseys);
  auto setup = std::make_shared<model::ProfilePictureSetup>();
  setup->head = Def("Head_01", "Skin_01");
  setup->hat = Def("Hat_01", "Skin_01");
  auto cap = std::make_shared<model::VanityItem>();
  auto over = std::make_shared<model::SpriteOverride>();
  over->layer = "Hat";
  over->definition = Def("Cap_01", "Skin_01");
  cap->assets = std::make_shared<std::vector<Ptr<model::SpriteOverride>>>(1, over);
  auto branding = std::make_shared<model::Branding>();
  branding->colorA = "Emblem_Gradient_03";
  // The steps change this flag, the set-up and the other records through references, so each Set
  // in the loop sees their latest state.
  bool big = false;
  const auto layerOf = [&](const char* name) {
    const auto& d = Layer(name).GetSpriteDefinition();
    return d ? *d->sprite : std::string();
  };
  // The steps build on each other and their order matters. When the override moves away from the
  // hat, Hat_02 shows again because an earlier step renamed it, and the later steps keep the
  // jersey and the set-up that the ones before them left.
  struct Step {
    const char* what;
    std::function<void()> change;
    const char* layer;
    std::string shows;
    bool inPlace = true;  // an edit in place, which is noted
  } steps[] = {
      {"as it was", [] {}, "Hat", "Portrait/Small/Hat/Atlas[Hat_01]", false},
      {"a name edited in place", [&] { setup->hat->sprite = "Hat_02"; }, "Hat", "Portrait/Small/Hat/Atlas[Hat_02]"},
      {"a layer replaced in place", [&] { setup->head = Def("Head_02", "Skin_01"); }, "Head",
       "Portrait/Small/Head/Atlas[Head_02]"},
      {"an item worn", [&] { setup->vanityitems->head = cap; }, "Hat", "Portrait/Small/Hat/Atlas[Cap_01]"},
      {"an override moved", [&] { over->layer = "HairFront"; }, "Hat", "Portrait/Small/Hat/Atlas[Hat_02]"},
      {"an item taken off", [&] { setup->vanityitems->head = nullptr; }, "HairFront", ""},
      {"the branding's jersey", [&] { branding->jerseyPattern = "03"; }, "Jersey",
       "Portrait/Small/Jersey/Atlas[Jersey03]"},
      {"another set-up",
       [&] {
         // The copy is a new record that still shares its definitions with the old one. The hat is
         // therefore replaced and not edited, which would change the old set-up too.
         setup = std::make_shared<model::ProfilePictureSetup>(*setup);
         setup->hat = Def("Hat_03", "Skin_01");
       },
       "Hat", "Portrait/Small/Hat/Atlas[Hat_03]", false},
      {"another size", [&] { big = true; }, "Hat", "Portrait/Large/Hat/Hat_03", false},
  };
  for (Step& s : steps) {
    SCOPED_TRACE(s.what);
    widget->Set(setup, branding, big, false);
    widget->Set(setup, branding, big, false);
    // Taken once the portrait has settled; an equal revision after the next Set shows that the
    // image was not written at all, not merely given equal content.
    const uint64_t revision = image->Revision();
    widget->Set(setup, branding, big, false);
    EXPECT_EQ(image->Revision(), revision) << "composed again, the image is as it was";
    s.change();
    // A different set-up or size is passed to Set and must be noticed without a notice; only edits
    // inside records already seen are announced.
    if (s.inPlace) model::NotePictureEdit();
    widget->Set(setup, branding, big, false);
    EXPECT_EQ(layerOf(s.layer), s.shows);
    // Checks the image as well as the slot, since a layer could be composed correctly and not
    // reach the picture.
    EXPECT_EQ(Drawn(s.layer), s.shows) << "the image shows it";
  }
  EXPECT_EQ(image->Layers()[3].palette, std::vector<std::string>{"Jersey/Skin_01"});
  // Everything passed to Set stays the same here, so the portrait must also compare the table it
  // took its rows from.
  widget->jerseyColorConfig = Handle<PaletteTable>(&others);
  widget->Set(setup, branding, big, false);
  EXPECT_EQ(image->Layers()[3].palette, std::vector<std::string>{"Other/Skin_01"}) << "another colour table";
}
