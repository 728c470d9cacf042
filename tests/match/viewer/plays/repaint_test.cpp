// An entry of the phase details painted for one play and then for another shows what a fresh entry painted for
// the second play shows: every object's state, text, picture, colour and place. The phase details reuse their
// entries from one phase to the next, so nothing a painter leaves as it is may carry the earlier play's look.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/content/library.h"
#include "engine/scene/deferred_children.h"
#include "engine/ui/layered_image.h"
#include "engine/ui/ui_system.h"
#include "match/viewer/plays/initiated_play.h"
#include "model/string_enums.h"
#include "tests/match/viewer/plays/plays_fixture.h"

using namespace tolva;
namespace pm = proto::matchcalc;

namespace {

std::string Rgba(const Color& c) {
  std::ostringstream s;
  s << c.r << "," << c.g << "," << c.b << "," << c.a;
  return s.str();
}

/// One line for each object that could show: whether it is switched on and, when it is, its rectangle relative
/// to the entry, its pictures, colours and text; below an object switched off nothing shows.
void Describe(const Object& o, const Rect& origin, const std::string& path, std::vector<std::string>& out) {
  std::ostringstream s;
  s << path << (o.ActiveSelf() ? "" : " off");
  if (o.ActiveSelf()) {
    const Rect& r = o.WorldRect();
    s << " @" << r.x - origin.x << "," << r.y - origin.y << " " << r.w << "x" << r.h;
    if (auto* image = o.Get<Image>())
      s << " image[" << image->Enabled() << " " << image->sprite.address << " " << Rgba(image->color) << " "
        << image->fillAmount << " " << int(image->type) << " " << int(image->gradient) << " " << Rgba(image->to) << " "
        << image->greyed << " " << image->palette.size() << "]";
    if (auto* layered = o.Get<LayeredImage>())
      for (const auto& layer : layered->Layers())
        if (!layer.sprite.empty()) s << " layer[" << layer.sprite.address << " " << layer.greyed << "]";
    if (auto* label = o.Get<Label>()) s << " text[" << label->Shown() << " " << Rgba(label->color) << "]";
  }
  out.push_back(s.str());
  if (!o.ActiveSelf()) return;
  for (const auto& child : o.Children()) Describe(*child, origin, path + "/" + child->name, out);
}

/// A player's picture that draws.
model::Ptr<model::ProfilePictureSetup> Picture() {
  auto setup = std::make_shared<model::ProfilePictureSetup>();
  setup->head->sprite = "Head_01";
  setup->hairFront->sprite = "Hair_01";
  return setup;
}

class RepaintTest : public test::PlaysScene {
 protected:
  void SetUp() override {
    PlaysScene::SetUp();
    Loca::BuiltIn().SetTerm(Loca::Current().CurrentLanguage(), "Match/PlayConsequence/DefenseGroup/Wall", "the wall");
    UiSystem::Get().SetViewport({1080, 2160});
    list = &At(Make("PhaseDetailsModal"), "Frame/Panel/Scroll/Content");
    // The teams of the first play have pictures; those of the second do not.
    pictured = std::make_shared<model::MatchMetadata>(*metadata);
    pictured->teamBlue = test::TaggedTeam(1, "OWN");
    pictured->teamRed = test::TaggedTeam(2, "OPP");
    for (const auto& team : {pictured->teamBlue, pictured->teamRed})
      for (const auto& player : *team->players) player->profilePicture = Picture();
  }
  void SetMetadata(const model::Ptr<model::MatchMetadata>& m) {
    game->Get<MatchMetadataGlobalVariable>("MatchSummaryMetadata").Set(m);
  }
  std::vector<std::string> Look(Object& entry) {
    Frame();
    UiSystem::Get().LayoutNow();
    std::vector<std::string> out;
    Describe(entry, entry.WorldRect(), entry.name, out);
    return out;
  }
  /// Paints an entry of the template for `a` and then `b`, and a fresh one for `b`; the differences, at most five.
  template <class Paint>
  std::vector<std::string> Differences(const char* templateName, Paint paint) {
    Object& reused = game->Library().Instantiate(templateName, *list);
    Object& fresh = game->Library().Instantiate(templateName, *list);
    SetMetadata(pictured);
    paint(reused, true);
    Frame();
    SetMetadata(metadata);
    paint(reused, false);
    paint(fresh, false);
    const std::vector<std::string> got = Look(reused), expected = Look(fresh);
    std::vector<std::string> differences;
    for (size_t i = 0; i < std::max(got.size(), expected.size()) && differences.size() < 5; ++i) {
      std::string g = i < got.size() ? got[i] : "(none)", e = i < expected.size() ? expected[i] : "(none)";
      if (g != e) differences.push_back("reused " + g + "\n  fresh " + e);
    }
    reused.DestroyImmediate();
    fresh.DestroyImmediate();
    return differences;
  }

  Object* list = nullptr;
  model::Ptr<model::MatchMetadata> pictured;
};

pm::CombatParticipant& Fighter(pm::PlayLog& play, pm::EntityId id, proto::Side side) {
  auto* p = play.mutable_success_data()->mutable_combat()->add_participants();
  p->set_id(id);
  p->set_side(side);
  return *p;
}

TEST_F(RepaintTest, AnEntryPaintedOverAnotherPlayShowsWhatAFreshOneShows) {
  auto output = test::CalculatedMatch(11);
  SetOutput(output);
  std::vector<pm::PlayLog> initiated, canceled;
  std::vector<int> phaseOf;
  for (int k = 0; k < output->match().phases_size(); ++k)
    for (const auto& play : output->match().phases(k).plays()) {
      if (play.has_success_data()) {
        initiated.push_back(play);
        phaseOf.push_back(k);
      }
      if (play.has_canceled_data()) canceled.push_back(play);
    }
  ASSERT_GE(initiated.size(), 6u);
  ASSERT_GE(canceled.size(), 2u);
  int fight = -1;
  for (size_t i = 0; i < initiated.size() && fight < 0; ++i)
    if (initiated[i].success_data().has_combat()) fight = static_cast<int>(i);
  ASSERT_GE(fight, 0);

  // Plays that leave parts of an entry to the template: no own structure card on the right of the second row,
  // an outcome that names no winner, a consequence without a group the terms know.
  pm::PlayLog allCards = initiated[fight], keepsACard = initiated[fight];
  allCards.mutable_success_data()->mutable_combat()->clear_participants();
  keepsACard.mutable_success_data()->mutable_combat()->clear_participants();
  for (auto [id, side] : {std::pair{pm::ENTITY_ID_BLUE_MINIONWAVE, proto::SIDE_BLUE},
                          {pm::ENTITY_ID_RED_MINIONWAVE, proto::SIDE_RED},
                          {pm::ENTITY_ID_TOWER_R21, proto::SIDE_RED},
                          {pm::ENTITY_ID_BLUE_TOP, proto::SIDE_BLUE}})
    Fighter(allCards, id, side);
  for (auto [id, side] : {std::pair{pm::ENTITY_ID_BLUE_MINIONWAVE, proto::SIDE_BLUE},
                          {pm::ENTITY_ID_TOWER_B11, proto::SIDE_BLUE},
                          {pm::ENTITY_ID_RED_TOP, proto::SIDE_RED}})
    Fighter(keepsACard, id, side);
  pm::PlayLog grouped = initiated[fight], ungrouped = initiated[fight], unknown = initiated[fight];
  // Two lines of it: a hand-written consequence may stand in place of the first.
  for (pm::PlayLog* play : {&grouped, &ungrouped}) {
    play->mutable_success_data()->clear_consequences();
    for (int i = 0; i < 2; ++i) {
      auto* c = play->mutable_success_data()->add_consequences();
      c->set_consequence(pm::PLAY_CONSEQUENCE_SELF_BUFF);
      c->set_group(play == &grouped ? "Wall" : "Moat");
    }
  }
  unknown.mutable_success_data()->mutable_dice_roll()->set_outcome(pm::DICE_ROLL_OUTCOME_UNSPECIFIED);

  struct Pair {
    std::string what;
    pm::PlayLog a, b;
    int phase;
  };
  std::vector<Pair> pairs = {{"every wave and structure card, then one left to the template", allCards, keepsACard, 0},
                             {"a won roll, then one without an outcome", initiated[fight], unknown, 0},
                             {"a consequence's group, then one the terms do not know", grouped, ungrouped, 0}};
  // Each play of the match over the one before it.
  for (size_t i = 1; i < initiated.size(); ++i)
    pairs.push_back({"play " + std::to_string(i), initiated[i - 1], initiated[i], phaseOf[i]});
  for (const Pair& pair : pairs) {
    const pm::PhaseLog& phase = output->match().phases(pair.phase);
    const proto::MetaPhase meta = model::MatchPhase::ToMetaPhase(model::MatchPhase::FromOrderIndex(pair.phase));
    auto diff = Differences("InitiatedPlay", [&](Object& entry, bool first) {
      entry.Get<InitiatedPlayWI>()->Set(first ? pair.a : pair.b, phase, meta);
    });
    EXPECT_TRUE(diff.empty()) << pair.what << ":\n" << ::testing::PrintToString(diff);
  }
  for (size_t i = 1; i < canceled.size(); ++i) {
    auto diff = Differences("FailedPlay", [&](Object& entry, bool first) {
      entry.Get<FailedPlayWI>()->Set(first ? canceled[i - 1] : canceled[i]);
    });
    EXPECT_TRUE(diff.empty()) << "cancelled play " << i << ":\n" << ::testing::PrintToString(diff);
  }
}

}  // namespace
