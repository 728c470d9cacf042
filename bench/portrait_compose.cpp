// A portrait of all its layers as the game's content draws it, at 256 pixels: sixteen layers in their palettes and
// four vanity items (hat, glasses, necklace, beard) over them. Each step composes the portrait anew (every layer's
// definition and address, the items' layers over theirs, the palettes looked up), lays it out and builds the draw
// list; the layers' pictures are rasterised at 256 pixels once, before the timing, as the game keeps those it
// draws. A try-on that changes an item also rasterises the new item's layer, which the step does not measure.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/allocations.h"
#include "bench/content_scene.h"
#include "engine/scene/object.h"
#include "engine/ui/ui_system.h"
#include "model/items.h"
#include "widgets/portrait/portrait.h"

using namespace tolva;

namespace {

constexpr const char* kScene = R"(
- name: Main
  use: MainCanvas
  children:
    - {name: Face, use: Portrait, anchor: center, size: [256, 256]}
)";

model::Ptr<model::SpriteDefinition> Def(const char* sprite, const char* palette) {
  return model::SpriteDefinition::Make(sprite, palette, std::nullopt, std::nullopt, model::ImageType::PORTRAIT);
}

model::Ptr<model::VanityItem> Worn(int64_t id, model::VanitySlot slot, const char* layer, const char* sprite,
                                   const char* palette) {
  auto item = std::make_shared<model::VanityItem>();
  item->id = id;
  item->templateId = std::string(sprite);
  item->slot = slot;
  auto asset = std::make_shared<model::SpriteOverride>();
  asset->layer = std::string(layer);
  asset->definition = Def(sprite, palette);
  item->assets = std::make_shared<std::vector<model::Ptr<model::SpriteOverride>>>(1, asset);
  return item;
}

/// Every layer drawn, each in a palette of the jersey table, and a full set of items worn.
model::Ptr<model::ProfilePictureSetup> Setup() {
  auto p = std::make_shared<model::ProfilePictureSetup>();
  p->background = Def("Background_02", "Background_Star");
  p->hairBack = Def("HairBack_01", "Hair_Brown");
  p->body = Def("Body_01", "Skin_02");
  p->head = Def("Head_01", "Skin_02");
  p->face = Def("Face_01", "Skin_02");
  p->hairMid = Def("HairMid_01", "Hair_Brown");
  p->shirt = Def("Shirt_01", "Cloth_White_01");
  p->jersey = model::SpriteDefinition::Make("Jersey01", "Cloth_White_01", std::string("Emblem_Gradient_12"),
                                            std::string("Emblem_Gradient_23"), model::ImageType::PORTRAIT_BRANDED);
  p->forearms = Def("Forearms_01", "Skin_02");
  p->neckAccessory = Def("NeckAccessory_01", "Clothing_Businessman_01");
  p->vest = Def("Vest_01", "Clothing_Businessman_01");
  p->jacket = Def("Jacket_01", "Clothing_Businessman_01");
  p->faceAccessory = Def("FaceAccessory_01", "Hair_Brown");
  p->glasses = Def("Glasses_01", "Cloth_Black_01");
  p->hairFront = Def("Hair_01", "Hair_Brown");
  p->hat = Def("Hat_01", "Clothing_Businessman_01");
  using S = model::VanitySlot;
  auto& v = *p->vanityitems;
  v.head = Worn(1, S::HEAD, "Hat", "Vanity_Crown", "Emblem_Gradient_23");
  v.eye = Worn(3, S::EYE, "Glasses", "Vanity_Goggles", "Hair_Brown");
  v.neck = Worn(5, S::NECK, "NeckAccessory", "Vanity_Pearls", "Cloth_White_01");
  v.beard = Worn(7, S::BEARD, "FaceAccessory", "Vanity_Viking", "Hair_Red");
  return p;
}

void Compose(benchmark::State& state) {
  bench::ContentScene scene("Portrait", kScene, bench::ContentScene::Pictures::Rasterised);
  Object& root = scene.Populate();
  auto* portrait = root.Find("Main/SafeArea/Face")->Get<PortraitFromProfilePictureSetupWI>();
  if (!portrait) return state.SkipWithError("no portrait in the scene");
  const model::Ptr<model::ProfilePictureSetup> setup = Setup();
  DrawList list;
  // Each picture once, at the size drawn, as the game has them once the portrait is shown.
  portrait->Set(setup, nullptr, true, false);
  scene.rt->Frame(1 / 60.f);
  UiSystem::Get().BuildDrawList(list);
  if (scene.renderer) scene.renderer->Draw(list, {0, 0, 0, 1});
  const auto* hat = portrait->Layer("Hat");
  if (!hat || !hat->GetSpriteDefinition() || hat->GetSpriteDefinition()->sprite->find("Vanity_") == std::string::npos)
    return state.SkipWithError("the worn hat does not replace the hat layer");
  uint64_t before = bench::Allocations();
  for (auto _ : state) {
    portrait->Set(setup, nullptr, true, false);
    scene.rt->Frame(1 / 60.f);
    UiSystem::Get().BuildDrawList(list);
    benchmark::DoNotOptimize(list.Size());
  }
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(bench::Allocations() - before), benchmark::Counter::kAvgIterations);
  state.counters["commands"] = static_cast<double>(list.Size());
}
BENCHMARK(Compose)->Name("portrait/compose")->Unit(benchmark::kMicrosecond);

}  // namespace
