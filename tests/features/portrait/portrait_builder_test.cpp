// The portrait builder: first choices drawn at random and remembered, the rows' effect on the composed portrait,
// branding and trophy, the switches, and the export of the view into the folder the path field names.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>

#include "engine/gfx/sdl_renderer.h"
#include "engine/services/files.h"
#include "features/portrait/portrait_builder.h"
#include "framework/feature_flags.h"
#include "framework/loca.h"
#include "tests/engine/ui/scene_fixture.h"

using namespace tolva;
namespace fs = std::filesystem;
using Mode = model::ImageType;

namespace {

class MemoryStore : public ISettingsStore {
 public:
  std::string GetString(const std::string& key) const override {
    auto at = values.find(key);
    return at == values.end() ? "" : at->second;
  }
  void SetString(const std::string& key, const std::string& value) override { values[key] = value; }
  void Save() override {}
  std::map<std::string, std::string> values;
};

/// A row per category, each of three dropdowns; the jersey's of four.
std::string ToolScene() {
  std::string rows;
  for (const auto& c : portrait_tool::Categories())
    rows += std::string("            - {name: ") + c.name +
            ", children: [{name: Item, Dropdown: {}}, {name: Color, Dropdown: {}}, {name: Color2, Dropdown: {}}]}\n";
  rows +=
      "            - {name: Jersey, children: [{name: Item, Dropdown: {}}, {name: Color1, Dropdown: {}},\n"
      "               {name: Color2, Dropdown: {}}, {name: Color3, Dropdown: {}}]}\n"
      "            - {name: Trophy, children: [{name: Item, Dropdown: {}}, {name: Color, Dropdown: {}},\n"
      "               {name: Color2, Dropdown: {}}]}\n";
  return R"(
- name: Canvas
  canvas: {}
  anchor: fill
  children:
    - {name: Backdrop, anchor: fill, image: {color: "#102030"}}
    # Near the top: drawn at 510 pixels it reaches past the window's edge.
    - name: View
      anchor: center
      pos: [0, 700]
      size: [510, 510]
      image: {color: "#3366cc"}
      children: [{name: PortraitView}, {name: TrophyView}]
    - name: Tool
      children:
        - {name: PortraitUI}
        - {name: TrophyUI}
        - {name: Status, label: {}}
        - {name: Path, TextField: {}}
        - name: Rows
          children:
)" + rows;
}

class PortraitBuilderTest : public tolva::testing::SceneFixture {
 protected:
  void SetUp() override {
    Load(ToolScene());
    Loca::BuiltIn().SetTerm("en", "Portrait/Export/NoFolder", "There is no folder {PATH}");
    auto& assets = rt->assets();
    big = &assets.Create<BoolGlobalVariable>("Big");
    big->Set(false);
    setup = &assets.Create<ProfilePictureSetupGlobalVariable>("Setup");
    branding = &assets.Create<BrandingGlobalVariable>("Branding");
    trophy = &assets.Create<SpriteDefinitionGlobalVariable>("Trophy");
    palettes = &assets.Create<PaletteTable>("Palettes");
    palettes->names = {"Skin_01", "Red", "Blue", "Gold"};
    data = &assets.Create<PortraitToolData>("PortraitToolData");
    for (const auto& c : portrait_tool::Categories())
      data->categories.push_back(
          {c.name, {std::string(c.name) + "_01", std::string(c.name) + "_02", std::string(c.name) + "_03"}});
    data->categories[0].items = {"HairBack_01"};  // one item: starts at "NONE"
    data->categories.push_back({"Jersey", {"Jersey01", "Jersey02", "Jersey03", "Plain"}});
    data->categories.push_back({"Background", {"Background_01"}});
    trophies = &assets.Create<TrophyData>("TrophyData");
    trophies->trophies = {"TrophyCup", "TrophyStar", "MedalSeason"};
    Open();
  }
  void TearDown() override {
    Renderer::SetCurrent(nullptr);
    SceneFixture::TearDown();
  }

  /// Makes a builder on the tool's object and runs its start; a second call opens the scene anew.
  void Open() {
    if (builder) {
      rt->RemoveScene(*rt->FindScene("Test"));
      lib->Populate(rt->AddScene("Test"), "Test");
    }
    Object& tool = *Find("Canvas/Tool");
    builder = &tool.Add<PortraitBuilder>();
    builder->portraitRect = Handle<Object>(Find("Canvas/View"));
    builder->isBig = Handle<BoolGlobalVariable>(big);
    builder->pictureSetup = Handle<ProfilePictureSetupGlobalVariable>(setup);
    builder->branding = Handle<BrandingGlobalVariable>(branding);
    builder->trophy = Handle<SpriteDefinitionGlobalVariable>(trophy);
    builder->jerseyColors = Handle<PaletteTable>(palettes);
    builder->portraitInterface = Handle<Object>(Find("Canvas/Tool/PortraitUI"));
    builder->trophyInterface = Handle<Object>(Find("Canvas/Tool/TrophyUI"));
    builder->portraitView = Handle<Object>(Find("Canvas/View/PortraitView"));
    builder->trophyView = Handle<Object>(Find("Canvas/View/TrophyView"));
    builder->rows = Handle<Object>(Find("Canvas/Tool/Rows"));
    builder->toolData = Handle<PortraitToolData>(data);
    builder->trophyData = Handle<TrophyData>(trophies);
    builder->exportPath = Handle<TextField>(&Get<TextField>("Canvas/Tool/Path"));
    builder->status = Handle<Label>(&Get<Label>("Canvas/Tool/Status"));
    builder->backgrounds = {{"Background_01", "Background_Rookie"},
                            {"Background_02", "Background_Pro"},
                            {"Background_01", "Background_Star"},
                            {"Background_03", "Background_Legend"}};
    builder->store = &store;
    Frame();
  }
  Dropdown& At(const std::string& path) { return Get<Dropdown>("Canvas/Tool/Rows/" + path); }
  model::SpriteDefinition& Layer(model::Ptr<model::SpriteDefinition> model::ProfilePictureSetup::* layer) {
    return *(setup->Value().get()->*layer);
  }
  void UseRenderer() {
    renderer = SdlRenderer::Headless(540, 1080);
    ASSERT_TRUE(renderer);
    Renderer::SetCurrent(renderer.get());
  }
  float ViewSize() { return Find("Canvas/View")->transform().sizeDelta.x; }
  Vec3 ViewPosition() { return Find("Canvas/View")->transform().position; }

  MemoryStore store;
  PortraitBuilder* builder = nullptr;
  BoolGlobalVariable* big = nullptr;
  ProfilePictureSetupGlobalVariable* setup = nullptr;
  BrandingGlobalVariable* branding = nullptr;
  SpriteDefinitionGlobalVariable* trophy = nullptr;
  PaletteTable* palettes = nullptr;
  PortraitToolData* data = nullptr;
  TrophyData* trophies = nullptr;
  std::unique_ptr<SdlRenderer> renderer;
};

/// A folder of its own for a test's exports, removed with it.
struct TempFolder {
  fs::path path;
  TempFolder() {
    path = fs::temp_directory_path() /
           ("tolva-export-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
            std::to_string(::getpid()));
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempFolder() { fs::remove_all(path); }
  std::set<std::string> Files() const {
    std::set<std::string> out;
    for (auto& e : fs::recursive_directory_iterator(path)) out.insert(fs::relative(e.path(), path).string());
    return out;
  }
};

}  // namespace

TEST_F(PortraitBuilderTest, AFirstVisitDrawsChoicesBetweenTheFirstAndTheLastAndTheNextVisitRestoresThem) {
  std::map<std::string, int> first;
  for (const auto& c : portrait_tool::Categories()) {
    std::string name = c.name;
    Dropdown& item = At(name + "/Item");
    ASSERT_EQ(item.Option(item.OptionCount() - 1), "NONE") << name;
    if (name == "HairBack") {
      EXPECT_EQ(item.Selected(), "NONE") << "one item and NONE start at NONE";
    } else {
      EXPECT_GE(item.Index(), 1) << name;
      EXPECT_LE(item.Index(), item.OptionCount() - 2) << name;
    }
    EXPECT_EQ(At(name + "/Color2").Selected(), "NONE") << name;
    EXPECT_EQ(Layer(c.layer).sprite.value_or(""), item.Selected()) << name;
    for (const char* part : {"", "Color", "Color2"}) {
      Dropdown& d = At(name + "/" + (*part ? part : "Item"));
      ASSERT_EQ(store.GetInt(name + part), d.Index()) << name << part;
      first[name + part] = d.Index();
    }
  }
  EXPECT_EQ(store.GetInt("Jersey"), At("Jersey/Item").Index());
  EXPECT_EQ(store.GetInt("TrophyColor2"), At("Trophy/Color2").Index());

  // Other choices are stored, then the scene opens again on the same store.
  At("Head/Item").Forward();
  first["Head"] = At("Head/Item").Index();
  auto before = store.values;
  Open();
  EXPECT_EQ(store.values, before) << "a restoring visit draws nothing new";
  for (auto& [key, index] : first) {
    std::string row = key, part = "Item";
    for (const char* suffix : {"Color2", "Color"})
      if (key.ends_with(suffix) && key != suffix) {
        row = key.substr(0, key.size() - std::string(suffix).size());
        part = suffix;
        break;
      }
    EXPECT_EQ(At(row + "/" + part).Index(), index) << key;
  }
  EXPECT_EQ(Layer(&model::ProfilePictureSetup::head).sprite.value_or(""), At("Head/Item").Selected());
}

TEST_F(PortraitBuilderTest, AStoredIndexOutsideTheOptionsSelectsTheNearestOne) {
  store.SetInt("Face", 40);
  store.SetInt("FaceColor", -3);
  Open();
  EXPECT_EQ(At("Face/Item").Selected(), "NONE");
  EXPECT_EQ(At("Face/Color").Index(), 0);
}

TEST_F(PortraitBuilderTest, TwoColoursMakeABichromaticLayerAndOneAPlainOne) {
  struct Case {
    const char *c1, *c2, *palette;
    Mode mode;
  } cases[] = {
      {"Red", "Blue", "Red,Blue", Mode::PORTRAIT_BICHROMATIC},
      {"Red", "NONE", "Red", Mode::PORTRAIT},
      {"NONE", "Gold", "Gold", Mode::PORTRAIT},
      {"NONE", "NONE", "NONE", Mode::PORTRAIT},
  };
  for (auto& c : cases) {
    At("Vest/Color").SetIndex(*At("Vest/Color").Find(c.c1));
    At("Vest/Color2").SetIndex(*At("Vest/Color2").Find(c.c2));
    auto& vest = Layer(&model::ProfilePictureSetup::vest);
    EXPECT_EQ(vest.palette.value_or(""), c.palette) << c.c1 << " " << c.c2;
    EXPECT_EQ(vest.mode, c.mode) << c.c1 << " " << c.c2;
    EXPECT_EQ(store.GetInt("VestColor2"), At("Vest/Color2").Index());
  }
  At("Vest/Color2").options.clear();
  model::SpriteDefinition layer;
  layer.mode = Mode::PORTRAIT_BICHROMATIC;
  EXPECT_EQ(builder->GetPalette(*builder->Row("Vest"), layer), "NONE") << "a dropdown without options";
  EXPECT_EQ(layer.mode, Mode::PORTRAIT_BICHROMATIC) << "leaves the mode";
}

TEST_F(PortraitBuilderTest, TheJerseyNamesItsPatternWithoutItsPrefixAndItsColoursDressTheClub) {
  At("Jersey/Item").SetIndex(*At("Jersey/Item").Find("Jersey02"));
  EXPECT_EQ(branding->Value()->jerseyPattern.value_or(""), "02");
  EXPECT_EQ(Layer(&model::ProfilePictureSetup::jersey).sprite.value_or(""), "Jersey02");
  At("Jersey/Item").SetIndex(*At("Jersey/Item").Find("NONE"));
  EXPECT_EQ(branding->Value()->jerseyPattern.value_or(""), "NONE");
  At("Jersey/Item").SetIndex(*At("Jersey/Item").Find("Plain"));
  EXPECT_EQ(branding->Value()->jerseyPattern.value_or(""), "Plain") << "a name of six letters or fewer is a pattern";
  At("Jersey/Color1").SetIndex(*At("Jersey/Color1").Find("Gold"));
  At("Jersey/Color2").SetIndex(*At("Jersey/Color2").Find("Red"));
  At("Jersey/Color3").SetIndex(*At("Jersey/Color3").Find("Blue"));
  auto b = branding->Value();
  EXPECT_EQ(b->jerseyBaseColor.value_or(""), "Gold");
  EXPECT_EQ(b->colorA.value_or(""), "Red");
  EXPECT_EQ(b->colorB.value_or(""), "Blue");
  EXPECT_EQ(Layer(&model::ProfilePictureSetup::jersey).colorB.value_or(""), "Blue");
  EXPECT_EQ(store.GetInt("JerseyColor3"), At("Jersey/Color3").Index());
}

TEST_F(PortraitBuilderTest, ATrophyWithoutItemIsNotWrittenAndItsPaletteKeepsANone) {
  At("Trophy/Item").SetIndex(*At("Trophy/Item").Find("TrophyStar"));
  At("Trophy/Color").SetIndex(*At("Trophy/Color").Find("NONE"));
  At("Trophy/Color2").SetIndex(*At("Trophy/Color2").Find("Gold"));
  auto written = trophy->Value();
  EXPECT_EQ(written->sprite.value_or(""), "ShowcaseItems/Atlas[TrophyStar]");
  EXPECT_EQ(written->palette.value_or(""), "NONE,Gold");
  EXPECT_EQ(written->mode, Mode::PORTRAIT_BICHROMATIC);
  At("Trophy/Item").SetIndex(*At("Trophy/Item").Find("NONE"));
  At("Trophy/Color2").SetIndex(*At("Trophy/Color2").Find("Red"));
  EXPECT_EQ(trophy->Value()->sprite.value_or(""), "ShowcaseItems/Atlas[TrophyStar]");
  EXPECT_EQ(trophy->Value()->palette.value_or(""), "NONE,Gold") << "no item: the trophy stays as it was";
  EXPECT_EQ(store.GetInt("TrophyColor2"), At("Trophy/Color2").Index());
}

TEST_F(PortraitBuilderTest, FivePressesOfTheBackgroundRunThroughTheFourAndRemoveIt) {
  const char* palettesSeen[] = {"Background_Rookie", "Background_Pro", "Background_Star", "Background_Legend"};
  for (const char* palette : palettesSeen) {
    builder->ToggleBackground();
    EXPECT_EQ(setup->Value()->background->palette.value_or(""), palette);
  }
  builder->ToggleBackground();
  EXPECT_EQ(setup->Value()->background, nullptr);
  EXPECT_EQ(builder->CurrentBackground(), 0);
}

TEST_F(PortraitBuilderTest, SteppingWrapsAroundAndTheSwitchesFlipTheirState) {
  Dropdown& glasses = At("Glasses/Item");
  glasses.SetIndex(0);
  builder->OnBack(&glasses);
  EXPECT_EQ(glasses.Selected(), "NONE");
  EXPECT_EQ(Layer(&model::ProfilePictureSetup::glasses).sprite.value_or(""), "NONE");
  builder->OnForward(&glasses);
  EXPECT_EQ(glasses.Index(), 0);
  EXPECT_EQ(store.GetInt("Glasses"), 0);

  builder->TogglePortraitMode();
  EXPECT_EQ(big->Value(), true);
  builder->ToggleToolMode();
  EXPECT_FALSE(Find("Canvas/Tool/PortraitUI")->ActiveSelf());
  EXPECT_TRUE(Find("Canvas/Tool/TrophyUI")->ActiveSelf());
  EXPECT_FALSE(Find("Canvas/View/PortraitView")->ActiveSelf());
  EXPECT_TRUE(Find("Canvas/View/TrophyView")->ActiveSelf());
}

TEST_F(PortraitBuilderTest, ClearingLeavesTheDefaultFaceAndEverythingElseAtNone) {
  builder->resetHead = "Head_02";
  builder->resetFace = "Face_03";
  builder->resetBody = "Body_01";
  builder->resetColor = "Skin_01";
  builder->ClearPortrait();
  auto s = setup->Value();
  EXPECT_EQ(s->head->sprite.value_or(""), "Head_02");
  EXPECT_EQ(s->face->sprite.value_or(""), "Face_03");
  EXPECT_EQ(s->body->palette.value_or(""), "Skin_01");
  EXPECT_EQ(s->hat->sprite.value_or(""), "NONE");
  EXPECT_EQ(s->hat->palette.value_or(""), "NONE");
  EXPECT_EQ(At("Jersey/Color2").Selected(), "NONE");
  EXPECT_EQ(At("Trophy/Item").Selected(), "NONE");
  EXPECT_EQ(store.GetInt("Hat"), At("Hat/Item").Index()) << "the reset is remembered";
}

// A file picked in the path field stands for its folder: the export lands beside it (used as a folder, the write
// failed), and the view is back at its size after every export.
TEST_F(PortraitBuilderTest, AnExportFromAPickedFileGoesBesideItAndTheViewReturnsToItsSize) {
  UseRenderer();
  TempFolder folder;
  fs::path picked = folder.path / "notes.txt";
  files::WriteAtomic(picked, "kept");
  builder->exportPath->SetText(picked.string());
  builder->SavePortraitImage();
  ASSERT_EQ(builder->LastExport(), folder.path / "Portrait0.png");
  EXPECT_EQ(files::ReadText(picked), "kept");
  EXPECT_EQ(ViewSize(), PortraitBuilder::kViewSize);
  EXPECT_EQ(ViewPosition(), (Vec3{0, 700, 0})) << "the view is back in its place";

  std::string bytes = files::ReadBytes(builder->LastExport());
  auto image = DecodeImage(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 510) << "half a pixel a unit: the view is drawn at 1020 units for 510 pixels";
  EXPECT_EQ(image->height, 510);
  // The capture is the view's rectangle, moved into the window: its colour from corner to corner, none of the
  // backdrop around it.
  for (auto [x, y] : {std::pair{0, 0}, {509, 0}, {0, 509}, {509, 509}, {255, 255}})
    EXPECT_EQ(image->Pixel(x, y), 0x3366ccffu) << x << "," << y;

  // Again into the same folder, then from the trophy interface; large exports take what the window holds.
  builder->SavePortraitImage();
  EXPECT_EQ(builder->LastExport(), folder.path / "Portrait1.png");
  builder->ToggleToolMode();
  big->Set(true);
  builder->exportPath->SetText(folder.path.string());
  builder->SavePortraitImage();
  EXPECT_EQ(builder->LastExport(), folder.path / "Trophy0.png");
  EXPECT_EQ(ViewSize(), PortraitBuilder::kViewSize);
  EXPECT_EQ((folder.Files()), (std::set<std::string>{"notes.txt", "Portrait0.png", "Portrait1.png", "Trophy0.png"}));
}

TEST_F(PortraitBuilderTest, AnExportIntoAFolderThatIsNotThereSaysSoAndWritesNothing) {
  UseRenderer();
  TempFolder folder;
  for (fs::path path : {folder.path / "missing", folder.path / "missing" / "file.png"}) {
    builder->exportPath->SetText(path.string());
    builder->SavePortraitImage();
    EXPECT_TRUE(builder->LastExport().empty()) << path;
    EXPECT_NE(builder->status->text.find("missing"), std::string::npos) << builder->status->text;
    EXPECT_EQ(ViewSize(), PortraitBuilder::kViewSize);
  }
  EXPECT_TRUE(folder.Files().empty());
  std::string error;
  EXPECT_EQ(portrait_tool::ExportFolder("", folder.path, error), folder.path) << "the data folder by default";
}

// A folder nothing may be written into, even by the system's administrator: the export says it failed there.
TEST_F(PortraitBuilderTest, AnExportIntoAFolderThatTakesNoFilesSaysItFailedAndTheViewReturnsToItsSize) {
  UseRenderer();
  Loca::BuiltIn().SetTerm("en", "Portrait/Export/Failed", "The export into {PATH} failed");
  Loca::BuiltIn().SetTerm("en", "Portrait/Export/NotWritable", "The folder {PATH} cannot be written to");
  builder->exportPath->SetText("/proc/self");
  builder->SavePortraitImage();
  EXPECT_TRUE(builder->LastExport().empty());
  // Refused before the capture where the system says so, else when the file cannot be made.
  const std::string said = builder->status->text;
  EXPECT_TRUE(said == "The folder /proc/self cannot be written to" || said == "The export into /proc/self failed")
      << said;
  EXPECT_EQ(ViewSize(), PortraitBuilder::kViewSize);
}

TEST_F(PortraitBuilderTest, AnExportWithNothingToDrawWithSaysItFailedAndWritesNothing) {
  Loca::BuiltIn().SetTerm("en", "Portrait/Export/Failed", "The export into {PATH} failed");
  TempFolder folder;
  builder->exportPath->SetText(folder.path.string());
  builder->SavePortraitImage();
  EXPECT_TRUE(builder->LastExport().empty());
  EXPECT_EQ(builder->status->text, "The export into " + folder.path.string() + " failed");
  EXPECT_TRUE(folder.Files().empty());
  EXPECT_EQ(ViewSize(), PortraitBuilder::kViewSize);
}
