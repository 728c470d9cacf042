// Generated portraits: every look the generator names has its art, and players come out varied but coherent.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/core/build_paths.h"
#include "server/config.h"
#include "server/game/team_maker.h"

namespace tolva::server {
namespace {

// Checks the portrait word lists against the art on disk, then the portraits a maker draws from
// the same data. The fixture loads the real content folder, so a look added to the lists without
// its SVG fails here. Its members initialise in the order they are declared, and each needs the
// one before: the folder finds the configuration, which yields the maker's data.
struct TeamMakerPortraitTest : ::testing::Test {
  std::filesystem::path content = tolva::build_paths::SourceDir() / "content";
  ServerConfig config = ServerConfig::Load(content / "server/config.json");
  const MakerData& data = MakerData::For(config.folder, config.clientDocument);
};

TEST_F(TeamMakerPortraitTest, EveryDrawnLookHasItsArt) {
  const PortraitWords& w = data.words.portrait;
  for (const auto* list : {&w.background, &w.body, &w.face, &w.head, &w.hair, &w.hairBack, &w.hairMid, &w.shirt,
                           &w.forearms, &w.neckAccessory, &w.vest, &w.jacket, &w.faceAccessory, &w.glasses, &w.hat}) {
    EXPECT_FALSE(list->empty());
    // NONE stands for a layer left off and has no file.
    for (const std::string& name : *list)
      if (name != "NONE") EXPECT_TRUE(std::filesystem::exists(content / "art/portrait" / (name + ".svg"))) << name;
  }
}

TEST_F(TeamMakerPortraitTest, PlayersWearVariedLooksInOneSkinAndOneHairColour) {
  TeamMaker maker(data, 5);
  std::map<std::string, std::set<std::string>> worn;
  // One maker draws all eighty players, and the sets gather each layer's looks across them.
  for (int i = 0; i < 80; ++i) {
    auto p = maker.MakePlayer(i + 1, "TOP", true, 40, 10)->profilePicture;
    // The body's palette is the reference for skin, and the front hair's for hair; each other part
    // is compared with it.
    EXPECT_EQ(p->head->palette, p->body->palette);
    EXPECT_EQ(p->face->palette, p->body->palette);
    EXPECT_EQ(p->forearms->palette, p->body->palette);
    EXPECT_EQ(p->hairBack->palette, p->hairFront->palette);
    EXPECT_EQ(p->hairMid->palette, p->hairFront->palette);
    // Only layers that may be left off are gathered. Each is dereferenced, so a layer left off
    // must still be present, with NONE as its sprite.
    for (auto& [name, layer] :
         std::map<std::string, model::Ptr<model::SpriteDefinition>>{{"hairBack", p->hairBack},
                                                                    {"hairMid", p->hairMid},
                                                                    {"shirt", p->shirt},
                                                                    {"forearms", p->forearms},
                                                                    {"neckAccessory", p->neckAccessory},
                                                                    {"vest", p->vest},
                                                                    {"jacket", p->jacket},
                                                                    {"faceAccessory", p->faceAccessory},
                                                                    {"glasses", p->glasses},
                                                                    {"hat", p->hat}})
      worn[name].insert(layer->sprite.value_or(""));
  }
  for (auto& [layer, sprites] : worn) {
    EXPECT_TRUE(sprites.count("NONE")) << layer << " is sometimes left off";
    // NONE is itself in the set, so three entries mean two real looks.
    EXPECT_GE(sprites.size(), 3u) << layer << " shows at least two looks";
  }
}

}  // namespace
}  // namespace tolva::server
