#pragma once
// Small scenes for the intro, play-list and end-screen widgets: objects made in code, match records made by hand.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/scene/runtime.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "proto/match.h"
#include "widgets/images/image_widgets.h"

namespace tolva::test {

namespace pm = proto::matchcalc;

inline model::Ptr<model::PlayerProficiency> Proficiency(const char* type, const char* specifier) {
  auto p = std::make_shared<model::PlayerProficiency>();
  p->type = type;
  p->specifier = specifier;
  return p;
}

inline model::Ptr<model::Player> Player(const char* role, int condition = 100) {
  auto p = std::make_shared<model::Player>();
  p->currentRole = role;
  p->name = std::string("Player ") + role;
  p->condition = condition;
  p->rarity = proto::RARITY_PRO;
  p->proficiencies = std::make_shared<std::vector<model::Ptr<model::PlayerProficiency>>>();
  // Ten attributes of 10: every aspect is 20 and the power level with timing and creativity 100.
  p->attributes = std::make_shared<std::vector<model::Ptr<model::PlayerAttribute>>>();
  for (const char* a : {"PERCEPTION", "POSITIONING", "PRECISION", "SURVIVAL", "AGGRESSION", "DISCIPLINE", "KNOWLEDGE",
                        "LEADERSHIP", "TIMING", "CREATIVITY"})
    p->attributes->push_back(std::make_shared<model::PlayerAttribute>(model::PlayerAttribute{a, 10}));
  return p;
}

/// A team of five players, one a role; none of them has a proficiency.
inline model::Ptr<model::Team> Team(const char* tag) {
  auto t = std::make_shared<model::Team>();
  t->tag = tag;
  t->players = std::make_shared<std::vector<model::Ptr<model::Player>>>();
  for (const char* role : {"TOP", "JUNGLER", "MID", "BOTTOM", "SUPPORT"}) t->players->push_back(Player(role));
  return t;
}

/// An output whose ten slots picked champions 1 to 10 (Blue Top 1 ... Red Sup 10) and banned 11 to 20.
inline std::shared_ptr<pm::MatchOutput> Output() {
  auto o = std::make_shared<pm::MatchOutput>();
  for (int i = 0; i < 10; ++i) {
    auto* e = o->add_picks_and_bans();
    e->set_entity(static_cast<pm::EntityId>(pm::ENTITY_ID_BLUE_TOP + i));
    e->set_picked_champion(static_cast<proto::ChampionId>(i + 1));
    e->set_banned_champion(static_cast<proto::ChampionId>(i + 11));
  }
  return o;
}

class SceneFixture : public ::testing::Test {
 protected:
  void SetUp() override { rt = std::make_unique<Runtime>(std::make_unique<ManualClock>()); }
  void TearDown() override { rt.reset(); }
  Object& Root() {
    if (!root_) {
      Scene& scene = rt->AddScene("S");
      scene.Activate();
      root_ = &scene.Root().AddChild("Root");
    }
    return *root_;
  }
  Object& Child(const std::string& name, Object* parent = nullptr) {
    return (parent ? *parent : Root()).AddChild(name);
  }
  /// An image widget on an image of its own object.
  Handle<ImageFromAddressableWI> Img(const std::string& name, Object* parent = nullptr) {
    Object& o = Child(name, parent);
    o.Add<Image>();
    return Handle<ImageFromAddressableWI>(&o.Add<ImageFromAddressableWI>());
  }
  Handle<Label> Text(const std::string& name, Object* parent = nullptr) {
    return Handle<Label>(&Child(name, parent).Add<Label>());
  }
  void Frame() { rt->Frame(0.02f); }
  static std::string Address(const Handle<ImageFromAddressableWI>& image) { return image->LastUsedAddress(); }

  std::unique_ptr<Runtime> rt;

 private:
  Object* root_ = nullptr;
};

}  // namespace tolva::test
