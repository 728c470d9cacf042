/*
 * Checks the champions, the monster and the tower drawn on the match map, and the spacing that
 * keeps crowded champions and their names apart. The first half loads one scene, sets the
 * variables a replay would animate and reads the alphas, scales, active flags and drawing orders
 * that come out. The second half calls the spacing functions directly with lists of positions, and
 * a last test runs the same spacing as a component in a small scene of its own. Positions lie in
 * the x/z plane, and y plays no part in the distances.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "framework/loca.h"
#include "match/viewer/map/map_entities.h"
#include "model/model_vars.h"
#include "tests/engine/ui/scene_fixture.h"

using namespace tolva;
using namespace tolva::match;
using proto::matchcalc::EntityId;
using tolva::testing::kMapScene;
using tolva::testing::SceneFixture;

namespace {

// Variables the replay would animate, a colour set, and the match records.
const char* kAssets = R"(
Alpha: {FloatGlobalVariable: {}}
Hp: {FloatGlobalVariable: {}}
MapAlpha: {FloatGlobalVariable: {}}
HighAlpha: {FloatGlobalVariable: {}}
Death: {FloatGlobalVariable: {}}
Attack: {FloatGlobalVariable: {}}
Border: {IntGlobalVariable: {}}
Play: {PlayLogGlobalVariable: {}}
Output: {MatchOutputGlobalVariable: {}}
Meta: {MatchMetadataGlobalVariable: {}}
XP: {IntGlobalVariable: {}}
Colours: {ContextualColorConfig: {Positive: "#00ff00", Neutral: "#ffff00", Negative: "#ff0000"}}
)";

// A Red jungler with a portrait for each rule under test, the dragon, and a tower.
const std::string kScene = kMapScene + R"(
        - name: Champ
          PlayerEntityWI:
            _entityId: RedJng
            _alpha: $Alpha
            _hp: $Hp
            _mapWorldAlpha: $MapAlpha
            _highlightWorldAlpha: $HighAlpha
            _deathFXAnimPercent: $Death
            _combatFXAnimPercent: $Attack
            _matchOutput: $Output
            _matchMetaData: $Meta
            _currentPlay: $Play
            _xp: $XP
            _playerLevelText: "@Canvas/Map/Champ/Level"
            _healthbarColours: $Colours
            _championSprite: "@Canvas/Map/Champ/Portrait"
            spriteConfigs:
              - {sprite: "@Canvas/Map/Champ/Portrait", alphaConfig: {playAlpha: true, highlightAlpha: MapOnly}}
              - {sprite: "@Canvas/Map/Champ/Ghost", alphaConfig: {particpatingAlpha: NotParticpatingOnly}}
              - {sprite: "@Canvas/Map/Champ/Alive", alphaConfig: {aliveAlpha: AliveOnly}}
              - {sprite: "@Canvas/Map/Champ/Dead", alphaConfig: {aliveAlpha: DeadOnly}}
            deathAnim: "@Canvas/Map/Champ/Cross"
            _highlightHealthBar: "@Canvas/Map/Champ/BigBar"
            _mapHealthBar: "@Canvas/Map/Champ/Bar"
            combatFXList: ["@Canvas/Map/Champ/Fx/Sword", "@Canvas/Map/Champ/Fx/Bullet"]
            combatFXParent: "@Canvas/Map/Champ/Fx"
            combatFXFireParent: "@Canvas/Map/Champ/Fx/Fire"
            combatFXProjectileParent: "@Canvas/Map/Champ/Fx/Projectile"
            combatFXHitParent: "@Canvas/Map/Champ/Fx/Hit"
          children:
            - {name: Portrait, worldSprite: {}, SpriteFromAddressableWI: {}}
            - {name: Level, worldText: {}}
            - {name: Ghost, worldSprite: {}}
            - {name: Alive, worldSprite: {}}
            - {name: Dead, worldSprite: {}}
            - {name: BigBar, worldSprite: {}}
            - {name: Bar, worldSprite: {}}
            - name: Cross
              MapEntityDeathWI: {_deathXASprite: "@Canvas/Map/Champ/Cross/Moving", _deathXFinalSprite: "@Canvas/Map/Champ/Cross/Rest", _alphaCurve: linear}
              children:
                - {name: Moving, worldSprite: {}}
                - {name: Rest, worldSprite: {}}
            - name: Fx
              children:
                - {name: Sword, combatFx: {_fxType: Sword}}
                - {name: Bullet, combatFx: {_fxType: Bullet}}
                - {name: Fire}
                - {name: Projectile}
                - {name: Hit}
        - name: Dragon
          MonsterEntityWI: {_entityId: Dragon, _deathBorderSide: $Border, _deathBorderWI: "@Canvas/Map/Dragon/Ring", _deathBorderHighlightWI: "@Canvas/Map/Dragon/BigRing"}
          children:
            - {name: Ring, worldSprite: {}, SpriteFromAddressableWI: {}}
            - {name: BigRing, worldSprite: {}, SpriteFromAddressableWI: {}}
        - name: Tower
          TowerEntityWI:
            _entityId: TowerB11
            _hp: $Hp
            spriteConfigs:
              - {sprite: "@Canvas/Map/Tower/Whole", alphaConfig: {damagedAlpha: UndamagedChampionOnly}}
              - {sprite: "@Canvas/Map/Tower/Cracked", alphaConfig: {damagedAlpha: DamagedOnly}}
          children:
            - {name: Whole, worldSprite: {}}
            - {name: Cracked, worldSprite: {}}
)";

}  // namespace

// The champion and the tower share the Hp variable, so a change of health reaches both. Variables
// a test does not set stay as loaded, and some checks count on that, such as the default strike
// without metadata.
class MapEntitiesTest : public SceneFixture {
 protected:
  void SetUp() override { Load(kScene, kAssets); }
  void SetFloat(const char* name, float v) { Named<FloatGlobalVariable>(name).Set(v); }
  // The entities write their computed alpha into the sprite's tint, so this is the product of all
  // rules on that sprite.
  float AlphaOf(const char* path) { return Get<WorldSprite>(path).tint.a; }
  PlayerEntityWI& champ() { return Get<PlayerEntityWI>("Canvas/Map/Champ"); }

  /// A successful play at B21 whose fight holds `participants`, or none without a fight.
  static std::shared_ptr<proto::matchcalc::PlayLog> Play(std::vector<EntityId> participants, bool fight) {
    auto play = std::make_shared<proto::matchcalc::PlayLog>();
    play->set_location(proto::matchcalc::LOCATION_B21);
    // Asking for the success data marks the play as successful even when nothing is added to it.
    auto* success = play->mutable_success_data();
    // The combat record is only created inside the loop, so `fight` with an empty list leaves the
    // play without a fight, just as `fight` false does. With `fight` false the list is ignored.
    if (fight)
      for (EntityId id : participants) success->mutable_combat()->add_participants()->set_id(id);
    return play;
  }
};

// The portrait carries two rules, play alpha and map look, which multiply: 0.5 * 0.6 = 0.3. A rule
// such as AliveOnly contributes 1 or 0.
TEST_F(MapEntitiesTest, AlphaMultipliesTheRulesOfEachSprite) {
  SetFloat("Alpha", 0.5f);
  SetFloat("MapAlpha", 0.6f);
  EXPECT_FLOAT_EQ(AlphaOf("Canvas/Map/Champ/Portrait"), 0.3f) << "play alpha times the map look";

  struct Case {
    float hp;
    float alive, dead;
  } cases[] = {{0, 0, 1}, {0.01f, 1, 0}, {1, 1, 0}};
  // Only a health of exactly 0 counts as dead; 0.01 is fully alive, with no fading in between.
  for (auto& c : cases) {
    SetFloat("Hp", c.hp);
    EXPECT_EQ(AlphaOf("Canvas/Map/Champ/Alive"), c.alive) << "hp " << c.hp;
    EXPECT_EQ(AlphaOf("Canvas/Map/Champ/Dead"), c.dead) << "hp " << c.hp;
  }
}

TEST_F(MapEntitiesTest, TheLevelBadgeSaysWhatItCounts) {
  // The term has to be known before XP changes, since the badge's text is made from it. The number
  // is shown as it was set, 2 giving "Lv 2".
  Loca::BuiltIn().SetTerm("en", "Match/Map/Level", "Lv {LEVEL}");
  Named<IntGlobalVariable>("XP").Set(2);
  EXPECT_EQ(Get<WorldText>("Canvas/Map/Champ/Level").text, "Lv 2");
}

// The ghost sprite is drawn only for a champion outside the play, so its alpha reads in reverse: 0
// means taking part, 0.35 means left out. A fight's participant list decides first, then the
// places at the play's start, and a cancelled play leaves everybody out.
TEST_F(MapEntitiesTest, ParticipationFollowsThePlayOnScreen) {
  const char* ghost = "Canvas/Map/Champ/Ghost";
  auto& play = Named<PlayLogGlobalVariable>("Play");
  EXPECT_EQ(AlphaOf(ghost), 0) << "with no play every champion takes part";

  play.Set(Play({proto::matchcalc::ENTITY_ID_BLUE_TOP}, true));
  EXPECT_FLOAT_EQ(AlphaOf(ghost), 0.35f) << "not in the fight: dimmed";
  play.Set(Play({proto::matchcalc::ENTITY_ID_RED_JNG}, true));
  EXPECT_EQ(AlphaOf(ghost), 0) << "in the fight";

  // Without a fight, the champion's place at the play's start decides; a missing entry is not a failure.
  auto quiet = Play({}, false);
  // The play has neither a fight nor an entry for the champion, which counts as not taking part.
  play.Set(quiet);
  EXPECT_FLOAT_EQ(AlphaOf(ghost), 0.35f);
  auto* state = quiet->mutable_success_data()->add_players_at_start();
  state->set_entity_id(proto::matchcalc::ENTITY_ID_RED_JNG);
  state->set_location(proto::matchcalc::LOCATION_B21);
  // `quiet` is already in the variable, and editing it in place announces nothing. Setting a copy
  // hands the widgets a new record.
  play.Set(std::make_shared<proto::matchcalc::PlayLog>(*quiet));
  EXPECT_EQ(AlphaOf(ghost), 0) << "on the play's spot";

  auto cancelled = std::make_shared<proto::matchcalc::PlayLog>();
  cancelled->mutable_canceled_data();
  play.Set(cancelled);
  EXPECT_FLOAT_EQ(AlphaOf(ghost), 0.35f) << "a cancelled play has no participants";
}

// The cases sit close to the two limits: 0.65 and 0.3 are both still Neutral, 0.66 is Positive and
// 0.29 is Negative. The colours come from the Colours asset, not from the widget.
TEST_F(MapEntitiesTest, HealthBarsTakeColourAndLengthFromHealth) {
  struct Case {
    float hp;
    Color colour;
  } cases[] = {{0.66f, {0, 1, 0, 1}}, {0.65f, {1, 1, 0, 1}}, {0.3f, {1, 1, 0, 1}}, {0.29f, {1, 0, 0, 1}}};
  for (auto& c : cases) {
    SetFloat("Hp", c.hp);
    EXPECT_EQ(Get<WorldSprite>("Canvas/Map/Champ/Bar").tint, c.colour) << "hp " << c.hp;
  }
  // The two bars have different lengths for the same health, as the highlight look uses the longer
  // one.
  SetFloat("Hp", 0.5f);
  EXPECT_FLOAT_EQ(Find("Canvas/Map/Champ/BigBar")->transform().scale.x, 11.875f);
  EXPECT_FLOAT_EQ(Find("Canvas/Map/Champ/Bar")->transform().scale.x, 7.875f);
}

// Below 0 no stage shows. From 0 the fire and the projectile show together, and at exactly 1 the
// hit replaces the projectile while the fire stays.
TEST_F(MapEntitiesTest, AttackStagesFollowTheEffectsProgress) {
  struct Case {
    float x;
    bool fire, projectile, hit;
  } cases[] = {{-1, false, false, false}, {0, true, true, false}, {0.99f, true, true, false}, {1, true, false, true}};
  for (auto& c : cases) {
    SetFloat("Attack", c.x);
    EXPECT_EQ(Active("Canvas/Map/Champ/Fx/Fire"), c.fire) << c.x;
    EXPECT_EQ(Active("Canvas/Map/Champ/Fx/Projectile"), c.projectile) << c.x;
    EXPECT_EQ(Active("Canvas/Map/Champ/Fx/Hit"), c.hit) << c.x;
  }
  // The limit for the highlight look lies above 0.4, and 0.5 already passes it. The common parent
  // is switched, so the stages and the chosen weapon need no change of their own.
  SetFloat("HighAlpha", 0.4f);
  EXPECT_FALSE(Active("Canvas/Map/Champ/Fx")) << "effects show only in the highlight look";
  SetFloat("HighAlpha", 0.5f);
  EXPECT_TRUE(Active("Canvas/Map/Champ/Fx"));
  // No metadata, so no player and no class: the default strike.
  EXPECT_TRUE(Active("Canvas/Map/Champ/Fx/Sword"));
  EXPECT_FALSE(Active("Canvas/Map/Champ/Fx/Bullet"));
}

// The champion finds its player by team and role: RedJng matches the Red team's JUNGLER. The
// player's CLASS proficiency then picks the combat effect, and the pick with the same entity gives
// the champion.
TEST_F(MapEntitiesTest, ClassPickAndPlayerComeFromTheMatchRecords) {
  auto meta = std::make_shared<model::MatchMetadata>();
  meta->teamRed = std::make_shared<model::Team>();
  auto player = std::make_shared<model::Player>();
  player->name = "Vex";
  player->currentRole = "JUNGLER";
  auto prof = std::make_shared<model::PlayerProficiency>();
  prof->type = "CLASS";
  prof->specifier = "MARKSMAN";
  // The vector is built from a count and a value, so it holds one shared pointer to `prof`.
  player->proficiencies = std::make_shared<std::vector<model::Ptr<model::PlayerProficiency>>>(1, prof);
  meta->teamRed->players = std::make_shared<std::vector<model::Ptr<model::Player>>>(1, player);
  Named<MatchMetadataGlobalVariable>("Meta").Set(meta);
  auto output = std::make_shared<proto::matchcalc::MatchOutput>();
  auto* pick = output->add_picks_and_bans();
  pick->set_entity(proto::matchcalc::ENTITY_ID_RED_JNG);
  pick->set_picked_champion(static_cast<proto::ChampionId>(7));
  Named<MatchOutputGlobalVariable>("Output").Set(output);

  // The records were set after the scene was loaded, so the champion is switched off and on to
  // look them up afresh.
  Find("Canvas/Map/Champ")->SetActive(false);
  Find("Canvas/Map/Champ")->SetActive(true);
  // Compares pointers: the champion must return the very player of the metadata, not an equal
  // copy.
  EXPECT_EQ(champ().GetPlayer(), player);
  EXPECT_TRUE(Active("Canvas/Map/Champ/Fx/Bullet")) << "a marksman shoots";
  EXPECT_FALSE(Active("Canvas/Map/Champ/Fx/Sword"));
  EXPECT_EQ(champ().PickedChampion(), static_cast<proto::ChampionId>(7));

  auto play = Play({}, false);
  // The play names the same champion as the pick above, and that match is what makes the entity
  // the active champion.
  play->set_active_champion_id(static_cast<proto::ChampionId>(7));
  Named<PlayLogGlobalVariable>("Play").Set(play);
  EXPECT_TRUE(champ().IsActiveChampion());
}

// The cross changes over only when the death animation is complete: at 0.99 the moving part has
// alpha 0.99 and the resting one 0, and at 1 the resting one is fully visible.
TEST_F(MapEntitiesTest, DeathShowsTheRestingCrossAndSinksTheDrawingOrder) {
  SetFloat("Hp", 0);
  SetFloat("Death", 0.99f);
  EXPECT_EQ(AlphaOf("Canvas/Map/Champ/Cross/Rest"), 0);
  EXPECT_FLOAT_EQ(AlphaOf("Canvas/Map/Champ/Cross/Moving"), 0.99f);
  // Health is already 0 here, yet the order is that of a living champion. The progress of the
  // death animation decides, so the figure does not drop behind the others while it is still
  // falling.
  EXPECT_EQ(champ().SortingOrder(), 20) << "alive Red jungler: 18 + 0 + 2";
  SetFloat("Death", 1);
  EXPECT_EQ(AlphaOf("Canvas/Map/Champ/Cross/Rest"), 1);
  EXPECT_EQ(champ().SortingOrder(), 10) << "dead Red jungler: 8 + 0 + 2";
  EXPECT_EQ(Get<WorldSprite>("Canvas/Map/Champ/Portrait").order, 10) << "every sprite of the champion";

  // The entity is changed directly on the field, and setting Death afterwards has the order
  // computed again. Health is still 0, so Death at 0 alone makes this champion count as alive.
  champ()._entityId = proto::matchcalc::ENTITY_ID_BLUE_SUP;
  SetFloat("Death", 0);
  EXPECT_EQ(champ().SortingOrder(), 28) << "alive Blue support";
}

// Side 1 gives the player's border and 2 the opponent's. Another number or no side gives an empty
// address.
TEST_F(MapEntitiesTest, MonsterBorderAndTowerDamage) {
  EXPECT_EQ(MonsterEntityWI::DeathBorderAddress(1), "Match/MatchWorld/Atlas[Img_MatchVis_Objective_BorderDeathPlayer]");
  EXPECT_EQ(MonsterEntityWI::DeathBorderAddress(2),
            "Match/MatchWorld/Atlas[Img_MatchVis_Objective_BorderDeathOpponent]");
  EXPECT_EQ(MonsterEntityWI::DeathBorderAddress(3), "");
  EXPECT_EQ(MonsterEntityWI::DeathBorderAddress(std::nullopt), "");

  // The variable is cleared rather than set to 0, because a tower without a known health must not
  // look damaged. Any loss, even down to 0.99, then swaps the whole sprite for the cracked one.
  Named<FloatGlobalVariable>("Hp").Set(std::nullopt);
  EXPECT_EQ(AlphaOf("Canvas/Map/Tower/Whole"), 1) << "no health counts as whole";
  EXPECT_EQ(AlphaOf("Canvas/Map/Tower/Cracked"), 0);
  SetFloat("Hp", 0.99f);
  EXPECT_EQ(AlphaOf("Canvas/Map/Tower/Whole"), 0);
  EXPECT_EQ(AlphaOf("Canvas/Map/Tower/Cracked"), 1);
}

// ---- spacing --------------------------------------------------------------------------------------------------------

namespace {

// Ignores y, so a difference in height does not count as distance.
float PlaneDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

/// The smallest distance between the shifted centres of the discs with a radius.
float Closest(const std::vector<Vec3>& at, const std::vector<Vec3>& shift, const std::vector<float>& radius) {
  // This start value is returned when fewer than two discs have a radius, so a lower bound holds
  // for such input without a special case.
  float closest = 1e9f;
  for (size_t i = 0; i < at.size(); ++i)
    for (size_t j = i + 1; j < at.size(); ++j)
      if (radius[i] > 0 && radius[j] > 0)
        closest = std::min(closest, PlaneDistance(at[i] + shift[i], at[j] + shift[j]));
  return closest;
}

}  // namespace

TEST(MapChampionSpacingShifts, PartsOverlappingDiscsWithinTheirLimit) {
  struct Case {
    const char* name;
    std::vector<Vec3> at;
    std::vector<float> radius;
    // Counted in radii of the disc: 1.2 lets a disc of radius 30 move at most 36.
    float maxShift;
    float closest;  // the least distance of two discs with a radius afterwards
  } cases[] = {
      {"two fighters on one spot part until their rings touch", {{5, 0, 5}, {5, 0, 5}}, {30, 30}, 1, 60},
      {"a melee pair 7 apart", {{0, 0, 0}, {7, 0, 0}}, {30, 30}, 1, 60},
      {"a side of five on its waiting spot no longer covers half of a neighbour",
       {{0, 0, 0}, {1, 0, 1}, {-1, 0, 1}, {1, 0, -1}, {-2, 0, 0}},
       {30, 30, 30, 30, 30},
       1.2f,
       30},
      {"both sides of a fight, five each a few units apart, part until no ring covers another",
       {{0, 0, 0},
        {1, 0, 1},
        {-1, 0, 1},
        {1, 0, -1},
        {-2, 0, 0},
        {30, 0, 0},
        {31, 0, 1},
        {29, 0, 1},
        {31, 0, -1},
        {28, 0, 0}},
       std::vector<float>(10, 30),
       3,
       60},
      {"discs already apart stay", {{0, 0, 0}, {80, 0, 0}}, {30, 30}, 1, 80},
  };
  // Two discs of radius 30 touch at 60. On one spot with a limit of 1, each moves its full 30 and
  // they just reach it; 7 apart, they need 26.5 each. Five on nearly one spot with a limit of 36
  // cannot all get 60 apart, since a circle of that radius leaves neighbours about 42 apart, so
  // that case asks for 30.
  for (const auto& c : cases) {
    std::vector<Vec3> shift = MapChampionSpacing::Shifts(c.at, c.radius, c.maxShift);
    ASSERT_EQ(shift.size(), c.at.size()) << c.name;
    // The small tolerance allows for a result that only approaches touching; the limit on the next
    // check is held much more tightly.
    EXPECT_GE(Closest(c.at, shift, c.radius), c.closest - 0.05f) << c.name;
    for (size_t i = 0; i < shift.size(); ++i) {
      EXPECT_LE(std::hypot(shift[i].x, shift[i].z), c.maxShift * c.radius[i] + 1e-3f) << c.name << " disc " << i;
      // The spacing works on the ground plane and must never lift a champion.
      EXPECT_EQ(shift[i].y, 0) << c.name;
    }
  }
  // Apart already: nothing moves at all.
  for (Vec3 s : MapChampionSpacing::Shifts({{0, 0, 0}, {80, 0, 0}}, {30, 30}, 1)) EXPECT_EQ(s, (Vec3{}));
}

// A radius of 0 takes a disc out of the spacing. The second disc stays put although the first lies
// only 2 away, well inside its radius of 30.
TEST(MapChampionSpacingShifts, AHiddenOrFallenChampionNeitherMovesNorPushes) {
  std::vector<Vec3> shift = MapChampionSpacing::Shifts({{0, 0, 0}, {2, 0, 0}}, {0, 30}, 1);
  EXPECT_EQ(shift[0], (Vec3{}));
  EXPECT_EQ(shift[1], (Vec3{}));
  // A tight limit holds even where the discs still overlap.
  shift = MapChampionSpacing::Shifts({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {30, 30, 30}, 0.25f);
  // The limit is 0.25 * 30 = 7.5. Three discs on one spot would need far more to part, and the
  // limit wins over parting them.
  for (Vec3 s : shift) EXPECT_LE(std::hypot(s.x, s.z), 7.5f + 1e-3f);
}

// A close-up's names: around tokens that the spacing has already parted (rings about touching), each name about as
// wide as two tokens. No two names overlap, none covers a token, all stay inside the view.
TEST(MapChampionSpacingNames, NamesOfACrowdKeepApartOffTheTokensAndInsideTheView) {
  using Name = MapChampionSpacing::NameToPlace;
  // Gives each token a radius of 34 and each name the same width and a height of 20, so the cases
  // differ only in positions and width.
  auto crowd = [](std::vector<Vec3> at, float width) {
    std::vector<Name> names;
    for (Vec3 p : at) names.push_back({p, 34, {width, 20}});
    return names;
  };
  // Spans -300 to 300 in x and -200 to 200 in z; the rectangle's y stands for the world's z.
  const Rect view{-300, -200, 600, 400};
  struct Case {
    const char* name;
    std::vector<Name> names;
    std::optional<Rect> bounds;
  } cases[] = {
      {"two side by side, whose names under them would meet", crowd({{0, 0, 0}, {72, 0, 0}}, 110), view},
      {"a fight of five v five in two lines",
       crowd({{-144, 0, 40},
              {-72, 0, 40},
              {0, 0, 40},
              {72, 0, 40},
              {144, 0, 40},
              {-144, 0, -60},
              {-72, 0, -60},
              {0, 0, -60},
              {72, 0, -60},
              {144, 0, -60}},
             100),
       view},
      {"a knot of five", crowd({{0, 0, 0}, {70, 0, 0}, {-70, 0, 0}, {0, 0, 70}, {0, 0, -70}}, 110), std::nullopt},
      {"at the view's left and bottom edges", crowd({{-290, 0, -190}, {-220, 0, -190}, {-290, 0, -120}}, 120), view},
  };
  // In the first case the tokens are 72 apart and the names 110 wide, so names centred under their
  // tokens would overlap by 38. At least one has to go elsewhere.
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts empty and is filled by the first call. Passing it in again lets the placement
    // remember where each name went, so the caller must keep it between calls.
    std::vector<int> choice;
    std::vector<Vec3> at = MapChampionSpacing::PlaceNames(c.names, c.bounds, choice);
    ASSERT_EQ(at.size(), c.names.size());
    // PlaceNames returns the centres of the names; this turns a centre into a rectangle with its
    // corner at the lower left.
    auto rect = [&](size_t i) {
      return Rect{at[i].x - c.names[i].extent.x / 2, at[i].z - c.names[i].extent.y / 2, c.names[i].extent.x,
                  c.names[i].extent.y};
    };
    for (size_t i = 0; i < at.size(); ++i) {
      const Rect r = rect(i);
      if (c.bounds)
        EXPECT_TRUE(r.x >= c.bounds->x && r.Right() <= c.bounds->Right() && r.y >= c.bounds->y &&
                    r.Top() <= c.bounds->Top())
            << "name " << i << " is cut at the view's edge";
      // Runs over all tokens, the name's own included, while the overlap of two names is only
      // tested for j > i so that each pair is checked once. Names whose edges just touch do not
      // count as overlapping.
      for (size_t j = 0; j < at.size(); ++j) {
        const Rect o = rect(j);
        if (j > i)
          EXPECT_FALSE(r.x < o.Right() && o.x < r.Right() && r.y < o.Top() && o.y < r.Top())
              << "names " << i << " and " << j << " overlap";
        const Vec3 t = c.names[j].token;
        // Clamping the token's centre into the rectangle gives the nearest point of the name. If
        // that point is at least 34 away, the name does not reach into the token's disc.
        float dx = t.x - std::clamp(t.x, r.x, r.Right()), dz = t.z - std::clamp(t.z, r.y, r.Top());
        EXPECT_GE(dx * dx + dz * dz, 34.f * 34.f) << "name " << i << " covers token " << j;
      }
    }
    // The same scene again: every name keeps its place.
    std::vector<int> before = choice;
    // Exact equality is required, as a name that shifted slightly from call to call would jitter
    // on a still scene.
    EXPECT_EQ(MapChampionSpacing::PlaceNames(c.names, c.bounds, choice), at);
    EXPECT_EQ(choice, before);
  }
  // A champion beyond the view's right edge: its name stays out of view whole, not pulled in to name nobody.
  std::vector<int> choice;
  Vec3 out = MapChampionSpacing::PlaceNames(crowd({{310, 0, 0}}, 100), view, choice)[0];
  // The name is 100 wide, so its left edge is 50 before its centre. The token's centre lies 10
  // past the view's edge at 300, and the name must start at 300 or later.
  EXPECT_GE(out.x - 50, view.Right());
}

namespace {

// The initial values make the champions visible and alive or fallen from the first frame, without
// a test setting them. B has a health variable of its own, so it can fall while A lives on.
const char* kSpacingAssets = R"(
Alpha: {FloatGlobalVariable: {_hasInitialValue: true, _initialValue: 1}}
Hp: {FloatGlobalVariable: {_hasInitialValue: true, _initialValue: 1}}
HpB: {FloatGlobalVariable: {_hasInitialValue: true, _initialValue: 1}}
DeadHp: {FloatGlobalVariable: {_hasInitialValue: true, _initialValue: 0}}
)";

// Two living champions on one spot and a fallen one beside them.
const char* kSpacingScene = R"(
- name: Entities
  MapChampionSpacing: {_portraitSize: 40, _spacing: 1, _easeRate: 1000}
  children:
    - name: A
      pos: [10, 0, 10]
      PlayerEntityWI: {_entityId: BlueTop, _alpha: $Alpha, _hp: $Hp, _championScaleParent: "@Entities/A/Scale"}
      children: [{name: Scale}]
    - name: B
      pos: [10, 0, 10]
      PlayerEntityWI: {_entityId: RedTop, _alpha: $Alpha, _hp: $HpB, _championScaleParent: "@Entities/B/Scale"}
      children: [{name: Scale}]
    - name: C
      pos: [12, 0, 10]
      PlayerEntityWI: {_entityId: RedMid, _alpha: $Alpha, _hp: $DeadHp, _championScaleParent: "@Entities/C/Scale"}
      children: [{name: Scale}]
)";

}  // namespace

// Uses the base fixture because it loads its own scene instead of the large one above.
TEST_F(SceneFixture, MapChampionSpacingMovesOnlyTheDrawnPartsOfCrowdedChampions) {
  Load(kSpacingScene, kSpacingAssets);
  // The high ease rate lets the shifts settle within a few frames, so the test can compare final
  // positions.
  Frame(3);
  Vec3 a = Find("Entities/A/Scale")->transform().position, b = Find("Entities/B/Scale")->transform().position;
  // The positions read are those of the Scale children relative to their champions. Both champions
  // stand on the same spot, so the distance between the two shifts is also the distance between
  // the portraits: two radii of 20, half the portrait size of 40 each.
  EXPECT_NEAR(PlaneDistance(a, b), 40, 0.1f) << "the two living portraits part until their rings touch";
  // C stands only 2 away from the pair, so it would have been pushed if it were alive.
  EXPECT_EQ(Find("Entities/C/Scale")->transform().position, (Vec3{})) << "the fallen one keeps its place";
  // Only the child is moved. Shifting the champion's own object would mix the spacing into the
  // position that the replay controls.
  EXPECT_EQ(Find("Entities/A")->transform().position, (Vec3{10, 0, 10})) << "where the champion stands is the replay's";
  // Once one of them falls the other eases back onto its own spot.
  rt->assets().Find<FloatGlobalVariable>("HpB")->Set(0);
  Frame(3);
  // The comparison is exact, so the easing has to end on zero and not leave a small rest.
  EXPECT_EQ(Find("Entities/A/Scale")->transform().position, (Vec3{}));
}
