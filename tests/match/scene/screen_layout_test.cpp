// The picks, the play choice and the map of the shipped match scene in windows of every shape: their parts stand
// one below the other and above the way home, and the map shows whole between header and footer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/gfx/text.h"
#include "engine/world/camera.h"
#include "engine/world/transform_math.h"
#include "engine/world/world_objects.h"
#include "framework/loca.h"
#include "tests/match/scene/match_cycles.h"

using namespace tolva;
using namespace tolva::match::testing;

namespace {

/// The window pixels that the visible pieces under `prefix` cover, if any.
std::optional<Rect> Covered(const std::vector<VisibleItem>& items, const std::string& prefix) {
  std::optional<Rect> all;
  for (auto& item : items) {
    if (item.path.rfind(prefix, 0) != 0) continue;
    if (!all) {
      all = item.rect;
      continue;
    }
    float x0 = std::min(all->x, item.rect.x), y0 = std::min(all->y, item.rect.y);
    float x1 = std::max(all->Right(), item.rect.Right());
    float y1 = std::max(all->y + all->h, item.rect.y + item.rect.h);
    all = Rect{x0, y0, x1 - x0, y1 - y0};
  }
  return all;
}

/// Checks, in windows of four shapes, that the visible pieces under `at` + each of `stack` stand one below the
/// other, and above the way home.
void ExpectStacked(Runtime& rt, const std::string& at, const std::vector<std::string>& stack) {
  for (Vec2 window : {Vec2{540, 1080}, Vec2{360, 640}, Vec2{1920, 1080}, Vec2{1080, 1920}}) {
    SCOPED_TRACE(::testing::Message() << window.x << " x " << window.y);
    UiSystem::Get().SetViewport(window);
    rt.Frame(0.05f);
    auto items = UiSystem::Get().Visible();
    float above = 0;
    for (auto& name : stack) {
      auto r = Covered(items, at + name);
      ASSERT_TRUE(r) << name << " shows nothing";
      EXPECT_GE(r->y, above) << name << " starts above the bottom of what stands over it";
      above = r->y + r->h;  // window pixels run downwards
    }
    auto home = Covered(items, "Controls/Leave");
    ASSERT_TRUE(home);
    EXPECT_LT(above, home->y) << stack.back() << " runs into the way home";
  }
}

TEST(MatchScreenLayout, ThePicksStackWithoutOverlapInTallAndShortWindows) {
  MatchCycles cycles;
  // The countdown's words, so that it is as wide as the player sees it.
  Loca::BuiltIn().LoadCsvFile((tolva::build_paths::SourceDir() / "content/loca/match_intro.csv").string());
  Runtime& rt = cycles.runtime();
  auto* shown = rt.assets().Find<BoolGlobalVariable>("ShowPicksAndBans");
  ASSERT_TRUE(cycles.PlayUntil(CycleMatch(3), 3, [&] { return shown->Value().value_or(false); }));
  rt.Frame(0.05f);
  ExpectStacked(rt, "Sections/SafeArea/",
                {"PicksAndBansHeader", "PicksAndBans/RowsArea/Rows/Titles", "PicksAndBans/RowsArea/Rows/Top",
                 "PicksAndBans/Bans"});
  // The title heads its rows: a tall window's room lies around both, not between them.
  for (Vec2 window : {Vec2{540, 1080}, Vec2{1080, 1920}}) {
    SCOPED_TRACE(::testing::Message() << window.x << " x " << window.y);
    UiSystem::Get().SetViewport(window);
    rt.Frame(0.05f);
    auto items = UiSystem::Get().Visible();
    auto title = Covered(items, "Sections/SafeArea/PicksAndBans/RowsArea/Rows/Titles");
    auto row = Covered(items, "Sections/SafeArea/PicksAndBans/RowsArea/Rows/Top");
    ASSERT_TRUE(title && row);
    EXPECT_LT(row->y - (title->y + title->h), 60 * UiSystem::Get().Scale()) << "an empty band under the title";
  }
  // The countdown between the two teams' halves (their tinted panels) keeps clear of both.
  for (Vec2 window : {Vec2{540, 1080}, Vec2{360, 640}, Vec2{1920, 1080}}) {
    SCOPED_TRACE(::testing::Message() << window.x << " x " << window.y);
    UiSystem::Get().SetViewport(window);
    rt.Frame(0.05f);
    auto items = UiSystem::Get().Visible();
    const std::string at = "Sections/SafeArea/PicksAndBansHeader/";
    auto countdown = Covered(items, at + "Middle/Countdown"), blue = Covered(items, at + "BlueGlow"),
         red = Covered(items, at + "RedGlow");
    ASSERT_TRUE(countdown) << "no countdown";
    auto shown = std::find_if(items.begin(), items.end(), [&](auto& i) { return i.path == at + "Middle/Countdown"; });
    EXPECT_NE(shown->text.find("Match starts in"), std::string::npos) << shown->text;
    ASSERT_TRUE(blue && red);
    const float gap = 8 * UiSystem::Get().Scale();
    EXPECT_GE(countdown->x, blue->Right() + gap) << "the countdown runs into the own team's half";
    EXPECT_LE(countdown->Right(), red->x - gap) << "the countdown runs into the opponent's half";
  }
}

TEST(MatchScreenLayout, ThePlayChoiceStacksWithoutOverlapInTallAndShortWindows) {
  MatchCycles cycles;
  Runtime& rt = cycles.runtime();
  auto* shown = rt.assets().Find<BoolGlobalVariable>("ShowPlaySelect");
  ASSERT_TRUE(cycles.PlayUntil(CycleMatch(3), 3, [&] { return shown->Value().value_or(false); }));
  Object* select = rt.FindScene("MatchvisV3")->Root().Find("Sections/SafeArea/PlaySelect");
  ASSERT_TRUE(select && select->ActiveInHierarchy());
  // The cards and the map's champions come in with the choice's timeline; here they are shown at once.
  for (const char* path : {"Selection/Cards", "Selection/Map/Champions"})
    if (auto* group = select->Find(path)->Get<CanvasGroup>()) group->alpha = 1;
  // Top to bottom; the map's piece holds its two tactics and the emblem between them.
  ExpectStacked(rt, "Sections/SafeArea/PlaySelect/Selection/",
                {"Prompt", "Advantage", "Timeline", "Map", "Cards", "Transmission"});

  // The variant cards of every kind of play stand on the map apart from each other, so that no card (nor the ring
  // on its champion) covers another's words.
  Object* map = select->Find("Selection/Map");
  const Vec2 mapSize = map->transform().sizeDelta;
  // Nor does a card cover a tower: the towers' squares on the map picture, where the match map's towers stand
  // (map units from -512 to 512, Blue's base lower left), each about 28 units wide.
  std::vector<std::pair<std::string, Rect>> towers;
  for (auto& entity :
       rt.FindScene("MatchvisV3")->Root().Find("Sections/SafeArea/Map/MatchMap/World/Entities")->Children()) {
    if (!entity->name.starts_with("Tower")) continue;
    const Vec3 at = entity->transform().position;
    const float x = (at.x + 512) / 1024 * mapSize.x, y = (at.z + 512) / 1024 * mapSize.y, half = 14;
    towers.emplace_back(entity->name, Rect{x - half, y - half, 2 * half, 2 * half});
  }
  ASSERT_EQ(towers.size(), 18u);
  // Nor a monster, outside the monster play's own cards.
  for (const char* monster : {"Hydra", "Dragon"}) {
    Object* m = map->Find(std::string("Monsters/") + monster);
    ASSERT_TRUE(m) << monster;
    towers.emplace_back(monster, m->transform().InParent(mapSize));
  }
  for (const char* mode : {"OwnChampionCards", "EnemyChampionCards", "LaneCards", "MonsterCards"}) {
    SCOPED_TRACE(mode);
    Object* cards = map->Find(mode);
    ASSERT_TRUE(cards && cards->ChildCount() > 1);
    std::vector<std::pair<std::string, Rect>> placed;
    for (auto& card : cards->Children()) {
      const Rect r = card->transform().InParent(mapSize);
      EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.Right() <= mapSize.x && r.Top() <= mapSize.y) << card->name;
      for (auto& [tower, t] : towers) {
        if (std::string_view(mode) == "MonsterCards" && !tower.starts_with("Tower")) continue;
        EXPECT_FALSE(r.x < t.Right() && t.x < r.Right() && r.y < t.Top() && t.y < r.Top())
            << card->name << " covers " << tower;
      }
      for (auto& [other, o] : placed)
        EXPECT_FALSE(r.x < o.Right() && o.x < r.Right() && r.y < o.Top() && o.y < r.Top())
            << card->name << " overlaps " << other;
      placed.emplace_back(card->name, r);
    }
  }
}

// Once a choice has gone out, the screen names what was sent while the phase intro shows each side's opening play:
// the two stand apart in windows of every shape, so neither card covers the words above it.
TEST(MatchScreenLayout, ThePhaseIntroStandsClearOfTheOrdersSent) {
  MatchCycles cycles;
  Runtime& rt = cycles.runtime();
  auto* intro = rt.assets().Find<FloatGlobalVariable>("PhaseTransitionState");
  CanvasGroup* sent = nullptr;
  ASSERT_TRUE(cycles.PlayUntil(CycleMatch(3), 3, [&] {
    if (!sent) sent = rt.FindScene("MatchvisV3")->Root().Find("Transitions/PlayTransmission")->Get<CanvasGroup>();
    return sent->alpha > 0.9f && intro->Value().value_or(0) > 0.9f;
  })) << "the orders sent and the phase intro never show together";
  for (Vec2 window : {Vec2{540, 1080}, Vec2{360, 640}, Vec2{1920, 1080}, Vec2{1080, 1920}}) {
    SCOPED_TRACE(::testing::Message() << window.x << " x " << window.y);
    UiSystem::Get().SetViewport(window);
    rt.Frame(0.05f);
    auto items = UiSystem::Get().Visible();
    auto cards = Covered(items, "PhaseIntro/Plays");
    ASSERT_TRUE(cards) << "the phase intro shows nothing";
    for (const char* words : {"Transitions/PlayTransmission/Icon", "Transitions/PlayTransmission/Title",
                              "Transitions/PlayTransmission/Sent", "Transitions/PlayTransmission/Body"}) {
      auto r = Covered(items, words);
      if (!r) continue;  // an empty line draws nothing
      EXPECT_FALSE(r->x < cards->Right() && cards->x < r->Right() && r->y < cards->y + cards->h &&
                   cards->y < r->y + r->h)
          << words << " lies under the phase intro";
    }
  }
}

/// The window pixels of a UI object's last layout.
Rect Pixels(const Object& o) {
  const Rect& r = o.WorldRect();
  Vec2 a = UiSystem::Get().ToPixels({r.x, r.y + r.h}), b = UiSystem::Get().ToPixels({r.x + r.w, r.y});
  return {a.x, a.y, b.x - a.x, b.y - a.y};
}

// The plain map and a fight's close-up, each in windows of four shapes, the match started in that window: the
// whole map, and every champion's token on it, stand inside the column between the header and the footer (the
// fight panel over the champion strip), with no wide empty band under the header; in the close-up the header with
// the score stays.
TEST(MatchScreenLayout, TheMapShowsWholeBetweenHeaderAndFooterAndCloseUpsKeepTheScore) {
  const char* const kChampions[] = {"BlueTop", "BlueJng", "BlueMid", "BlueBot", "BlueSup",
                                    "RedTop",  "RedJng",  "RedMid",  "RedBot",  "RedSup"};
  for (Vec2 window : {Vec2{540, 1080}, Vec2{360, 640}, Vec2{1920, 1080}, Vec2{1080, 1920}}) {
    SCOPED_TRACE(::testing::Message() << window.x << " x " << window.y);
    MatchCycles cycles;
    Runtime& rt = cycles.runtime();
    UiSystem::Get().SetViewport(window);
    auto* map = rt.assets().Find<BoolGlobalVariable>("ShowMap");
    auto* highlight = rt.assets().Find<FloatGlobalVariable>("HighlightWorldAlpha");
    ASSERT_TRUE(cycles.PlayUntil(CycleMatch(3), 3, [&] { return map->Value().value_or(false); }));
    Object& root = rt.FindScene("MatchvisV3")->Root();
    Object* header = root.Find("Sections/SafeArea/MatchHeader");
    Object* footer = root.Find("Sections/SafeArea/MatchTimeline");
    Object* world = root.Find("Sections/SafeArea/Map/MatchMap/World");
    Camera* eye = world->Find("Camera")->Get<Camera>();
    const float unit = UiSystem::Get().Scale();
    const float left = (window.x - 1080 * unit) / 2, right = window.x - left;

    auto expectInside = [&](const char* look) {
      SCOPED_TRACE(look);
      rt.Frame(0.05f);
      EXPECT_TRUE(header->ActiveInHierarchy()) << "the header with the score shows";
      EXPECT_TRUE(footer->ActiveInHierarchy());
      const Rect top = Pixels(*header), bottom = Pixels(*footer);
      EXPECT_LE(top.y + top.h, bottom.y) << "header and footer stand apart";
      const float below = top.y + top.h, above = bottom.y;
      auto within = [=](Vec3 at, float radius, const std::string& what) {
        Vec2 p = eye->WorldToScreen(at);
        float r = radius * eye->PixelsPerUnit(eye->Target());
        EXPECT_GE(p.x - r, left - 0.5f) << what << " is cut at the left";
        EXPECT_LE(p.x + r, right + 0.5f) << what << " is cut at the right";
        EXPECT_GE(p.y - r, below - 0.5f) << what << " runs under the header";
        EXPECT_LE(p.y + r, above + 0.5f) << what << " runs under the footer";
      };
      return within;
    };

    // The plain map: run on until no close-up shows.
    auto* plain = rt.assets().Find<FloatGlobalVariable>("MapWorldAlpha");
    for (int frame = 0; frame < 6000 && (highlight->Value().value_or(0) > 0 || plain->Value().value_or(0) < 1); ++frame)
      rt.Frame(0.05f);
    {
      auto within = expectInside("the plain map");
      for (Vec3 corner : {Vec3{-512, 0, -512}, Vec3{512, 0, -512}, Vec3{-512, 0, 512}, Vec3{512, 0, 512}})
        within(corner, 0, "a corner of the map");
      const Rect top = Pixels(*header);
      EXPECT_LT(eye->WorldToScreen({0, 0, 512}).y - (top.y + top.h), 100 * unit) << "an empty band under the header";
      EXPECT_LT(Pixels(*footer).y - eye->WorldToScreen({0, 0, -512}).y, 100 * unit) << "an empty band under the map";
      for (const char* name : kChampions) {
        Object* token = world->Find(std::string("Entities/") + name + "/Scale");
        within(LocalToAncestor(*token, world, {}), 31 * ScaleToAncestor(*token, world).x, name);
      }
      // The footer's rows stand one under the other from its top, the fight panel's place (empty between fights)
      // under the plays: the room a tall window gives the footer lies under them, not between the play order and
      // the plays. The fight panel stays clear of the way home.
      const Rect order = Pixels(*footer->Find("Strip/Champions")), plays = Pixels(*footer->Find("Strip/Plays"));
      const Rect fight = Pixels(*footer->Find("Fight")), home = Pixels(*root.Find("Controls/Leave"));
      EXPECT_GE(plays.y, order.y + order.h) << "the plays run into the play order";
      EXPECT_LT(plays.y - (order.y + order.h), 60 * unit) << "an empty band between the play order and the plays";
      EXPECT_GE(fight.y, plays.y + plays.h) << "the fight panel runs into the plays";
      const Rect foot = Pixels(*footer);
      EXPECT_LE(fight.y + fight.h, foot.y + foot.h + 0.5f) << "the fight panel runs out of the footer";
      EXPECT_FALSE(fight.x < home.Right() && home.x < fight.Right() && fight.y < home.y + home.h &&
                   home.y < fight.y + fight.h)
          << "the fight panel covers the way home";
      // Where the window's height is what limits the map (the map with its ground narrower than the column), the
      // footer takes no more than its rows: under the fight panel's place it keeps only the way home's margin, and
      // the room it leaves is the map's.
      const float mapWidth = eye->WorldToScreen({576, 0, 0}).x - eye->WorldToScreen({-576, 0, 0}).x;
      if (mapWidth < right - left - 1)
        EXPECT_LE(foot.y + foot.h - (fight.y + fight.h), 32 * unit + 0.5f) << "room under the fight panel's place";
    }
    // A fight's close-up: run on until one shows.
    bool closeUp = false;
    for (int frame = 0; frame < 6000 && !closeUp; ++frame) {
      rt.Frame(0.05f);
      closeUp = highlight->Value().value_or(0) >= 1;
    }
    ASSERT_TRUE(closeUp) << "no close-up came";
    expectInside("a close-up");
    // The close-up's names, as wide as they are drawn: no two overlap, and none is cut at the column's edges (the
    // name of a champion out of view stays out of it).
    std::vector<std::pair<std::string, Rect>> names;
    for (const char* name : kChampions) {
      WorldText* text = world->Find(std::string("Entities/") + name + "/Name")->Get<WorldText>();
      if (text->color.a <= 0 || text->text.empty()) continue;
      TextStyle st;
      st.face = text->font;
      st.size = text->size * eye->PixelsPerUnit(eye->Target());
      TextBox box;
      box.wrap = false;
      const Vec2 size = TextEngine::Get().Layout(text->text, st, box, false)->size;
      const Vec2 at = eye->WorldToScreen(LocalToAncestor(text->object(), world, {}));
      const Rect r{at.x - size.x / 2, at.y - size.y / 2, size.x, size.y};
      if (r.Right() <= left || r.x >= right) continue;  // a champion out of view, its name with it
      EXPECT_GE(r.x, left - 0.5f) << name << "'s name is cut at the left";
      EXPECT_LE(r.Right(), right + 0.5f) << name << "'s name is cut at the right";
      for (auto& [other, o] : names)
        EXPECT_FALSE(r.x < o.Right() && o.x < r.Right() && r.y < o.y + o.h && o.y < r.y + r.h)
            << name << "'s name overlaps " << other << "'s";
      names.emplace_back(name, r);
    }
    EXPECT_GE(names.size(), 2u) << "a close-up names its fighters";
    // A close-up names each champion under its token, where the map shows the level badge: the badge gives way.
    for (const char* name : kChampions)
      EXPECT_EQ(world->Find(std::string("Entities/") + name + "/Scale/Level")->Get<WorldSprite>()->tint.a, 0)
          << name << "'s level badge covers its name";
  }
}

/// The window pixels a map sprite covers (its rotation aside).
Rect SpritePixels(const WorldSprite& s, const Object* world, const Camera& eye) {
  const Vec2 lo{-s.pivot.x * s.size.x, -s.pivot.y * s.size.y},
      hi{(1 - s.pivot.x) * s.size.x, (1 - s.pivot.y) * s.size.y};
  const Vec2 a = eye.WorldToScreen(LocalToAncestor(s.object(), world, {lo.x, 0, lo.y}));
  const Vec2 b = eye.WorldToScreen(LocalToAncestor(s.object(), world, {hi.x, 0, hi.y}));
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// On the plain map a champion's level badge stays readable: no part of a neighbouring token, nor a tower or any
// other entity, that overlaps it draws over it, and its number draws over the badge.
TEST(MatchScreenLayout, APlainMapLevelBadgeDrawsOverTheTokensAroundIt) {
  MatchCycles cycles;
  Runtime& rt = cycles.runtime();
  UiSystem::Get().SetViewport({540, 1080});
  auto* map = rt.assets().Find<BoolGlobalVariable>("ShowMap");
  ASSERT_TRUE(cycles.PlayUntil(CycleMatch(3), 3, [&] { return map->Value().value_or(false); }));
  Object* world = rt.FindScene("MatchvisV3")->Root().Find("Sections/SafeArea/Map/MatchMap/World");
  Object* entities = world->Find("Entities");
  const Camera& eye = *world->Find("Camera")->Get<Camera>();
  auto* plain = rt.assets().Find<FloatGlobalVariable>("MapWorldAlpha");
  int overlaps = 0;
  for (int frame = 0; frame < 2400; ++frame) {
    rt.Frame(0.05f);
    if (plain->Value().value_or(0) < 1 || frame % 10) continue;
    for (auto& champion : entities->Children()) {
      Object* level = champion->Find("Scale/Level");
      if (!level) continue;
      auto* badge = level->Get<WorldSprite>();
      if (!level->ActiveInHierarchy() || badge->tint.a <= 0) continue;
      const Rect at = SpritePixels(*badge, world, eye);
      EXPECT_GE(level->Find("Value")->Get<WorldText>()->order, badge->order) << champion->name;
      for (auto& other : entities->Children()) {
        if (other.get() == champion.get()) continue;
        std::vector<WorldSprite*> sprites;
        other->GetAllInChildren(sprites, false);
        for (WorldSprite* s : sprites) {
          if (s->tint.a <= 0) continue;
          const Rect r = SpritePixels(*s, world, eye);
          if (!(r.x < at.Right() && at.x < r.Right() && r.y < at.y + at.h && at.y < r.y + r.h)) continue;
          ++overlaps;
          EXPECT_LT(s->order, badge->order)
              << s->object().name << " of " << other->name << " covers " << champion->name << "'s level badge";
        }
      }
    }
  }
  EXPECT_GT(overlaps, 0) << "no token came near a level badge";
}

/// Whether `a`, grown by `gap` on every side, meets `b`.
bool Near(const Rect& a, const Rect& b, float gap) {
  return a.x - gap < b.Right() && b.x < a.Right() + gap && a.y - gap < b.y + b.h && b.y < a.y + a.h + gap;
}

// The lane play's targets name their lane and its boost on a label under the laner's token: in windows of every
// shape each label keeps a gap from the towers' squares of the map picture (where the match map's towers stand,
// map units from -512 to 512, the squares 30 of the picture's 1024 across).
TEST(MatchScreenLayout, TheLaneTargetsLabelsStandClearOfTheTowers) {
  MatchCycles cycles;
  Runtime& rt = cycles.runtime();
  auto* shown = rt.assets().Find<BoolGlobalVariable>("ShowPlaySelect");
  ASSERT_TRUE(cycles.PlayUntil(CycleMatch(3), 3, [&] { return shown->Value().value_or(false); }));
  Object& root = rt.FindScene("MatchvisV3")->Root();
  Object* map = root.Find("Sections/SafeArea/PlaySelect/Selection/Map");
  ASSERT_TRUE(map && map->ActiveInHierarchy());
  map->Find("LaneCards")->SetActive(true);
  std::vector<std::pair<std::string, Vec2>> towers;
  for (auto& entity : root.Find("Sections/SafeArea/Map/MatchMap/World/Entities")->Children())
    if (entity->name.starts_with("Tower"))
      towers.emplace_back(entity->name, Vec2{entity->transform().position.x, entity->transform().position.z});
  ASSERT_EQ(towers.size(), 18u);
  for (Vec2 window : {Vec2{540, 1080}, Vec2{360, 640}, Vec2{1920, 1080}}) {
    SCOPED_TRACE(::testing::Message() << window.x << " x " << window.y);
    UiSystem::Get().SetViewport(window);
    rt.Frame(0.05f);
    ASSERT_TRUE(map->Find("LaneCards")->ActiveInHierarchy());
    const Rect picture = Pixels(*map);
    const float half = 15.0f / 1024 * picture.w, gap = 12 * UiSystem::Get().Scale();
    for (const char* lane : {"Top", "Mid", "Bot"}) {
      const Rect label = Pixels(*map->Find(std::string("LaneCards/") + lane + "/Panel"));
      for (auto& [tower, at] : towers) {
        const Vec2 c{picture.x + (at.x + 512) / 1024 * picture.w, picture.y + (512 - at.y) / 1024 * picture.h};
        EXPECT_FALSE(Near(label, Rect{c.x - half, c.y - half, 2 * half, 2 * half}, gap))
            << lane << " lane's label at " << label.x << "," << label.y << " " << label.w << "x" << label.h
            << " comes near " << tower << " at " << c.x << "," << c.y;
      }
    }
  }
}

// On the plain map a champion's level pill keeps off the health bar of every other champion whose ring stands
// clear of its own: where the fighters crowd, the pill of one token above another leaves the lower one's bar whole.
// (Rings that cover each other, in the moment the spacing eases tokens apart, are the spacing's to part.) Several
// seeded matches, so that tokens stand close at every angle.
TEST(MatchScreenLayout, APlainMapLevelPillLeavesTheHealthBarsAroundItWhole) {
  auto ring = [](Object& champion, const Object* world, const Camera& eye) {
    const Rect r = SpritePixels(*champion.Find("Scale/Ring")->Get<WorldSprite>(), world, eye);
    return std::pair{Vec2{r.x + r.w / 2, r.y + r.h / 2}, r.w / 2};
  };
  int near = 0;
  for (uint64_t seed : {3u, 5u, 8u}) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    MatchCycles cycles;
    Runtime& rt = cycles.runtime();
    UiSystem::Get().SetViewport({540, 1080});
    auto* map = rt.assets().Find<BoolGlobalVariable>("ShowMap");
    ASSERT_TRUE(cycles.PlayUntil(CycleMatch(seed), seed, [&] { return map->Value().value_or(false); }));
    Object* world = rt.FindScene("MatchvisV3")->Root().Find("Sections/SafeArea/Map/MatchMap/World");
    Object* entities = world->Find("Entities");
    const Camera& eye = *world->Find("Camera")->Get<Camera>();
    auto* plain = rt.assets().Find<FloatGlobalVariable>("MapWorldAlpha");
    int covered = 0;
    for (int frame = 0; frame < 2400; ++frame) {
      rt.Frame(0.05f);
      if (plain->Value().value_or(0) < 1 || frame % 5) continue;
      for (auto& champion : entities->Children()) {
        Object* level = champion->Find("Scale/Level");
        if (!level) continue;
        auto* pill = level->Get<WorldSprite>();
        if (!level->ActiveInHierarchy() || pill->tint.a <= 0) continue;
        const Rect at = SpritePixels(*pill, world, eye);
        const auto [centre, radius] = ring(*champion, world, eye);
        for (auto& other : entities->Children()) {
          Object* bar = other.get() == champion.get() ? nullptr : other->Find("Scale/BarBack");
          if (!bar || !bar->ActiveInHierarchy() || bar->Get<WorldSprite>()->tint.a <= 0) continue;
          const auto [otherCentre, otherRadius] = ring(*other, world, eye);
          if (std::hypot(otherCentre.x - centre.x, otherCentre.y - centre.y) < radius + otherRadius) continue;
          const Rect b = SpritePixels(*bar->Get<WorldSprite>(), world, eye);
          near += Near(at, b, at.h);
          if (!Near(at, b, 0)) continue;
          if (++covered <= 5)
            ADD_FAILURE() << champion->name << "'s level pill lies over " << other->name << "'s health bar at frame "
                          << frame;
        }
      }
    }
    EXPECT_EQ(covered, 0);
  }
  EXPECT_GT(near, 0) << "no health bar came near a level pill";
}

}  // namespace
