// The play row, the running play derived from the replay's numbers, the champion slots and the map marker.
#include "match/viewer/intro/play_list.h"

#include "model/model_vars.h"
#include "tests/match/viewer/intro/intro_fixture.h"

using namespace tolva;
using namespace tolva::test;

namespace {

/// Two phases: the first with three plays (the second cancelled), the second with one.
std::shared_ptr<pm::MatchOutput> PhasedOutput() {
  // The tests below rely on these exact records. In phase 0, play 0 is Blue's power play made by
  // Red Mid, play 1 is Red's cancelled play made by Blue Top, and play 2 is Blue's, made by Blue
  // Sup. A playmaker here need not belong to the side of the play.
  auto o = Output();
  auto* phase = o->mutable_match()->add_phases();
  for (int i = 0; i < 3; ++i) {
    auto* play = phase->add_plays();
    play->set_side(i == 1 ? proto::SIDE_RED : proto::SIDE_BLUE);
    play->set_name(proto::PLAY_NAME_INVADE);
    play->set_duration(2);
    play->set_is_power_play(i == 0);
    play->set_play_nr(i);
    play->set_playmaker(i == 1 ? pm::ENTITY_ID_BLUE_TOP : i == 2 ? pm::ENTITY_ID_BLUE_SUP : pm::ENTITY_ID_RED_MID);
    // Asking for the mutable sub-message already creates it, so has_canceled_data() turns true
    // although no reason is set.
    if (i == 1) play->mutable_canceled_data();
  }
  // Nothing is set on this play, so its name reads PLAY_NAME_UNSPECIFIED, and the test of late
  // plays recognises phase 1 by that.
  o->mutable_match()->add_phases()->add_plays();
  return o;
}

// Tests drive the widgets through shared global variables instead of calling them. `current` works
// out the running play from the phase number, the play number and the output, so setting one of
// the three can change its value. The raw pointers own nothing; the runtime's assets hold the
// variables.
class PlayListTest : public SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    outputVar = &rt->assets().Create<MatchOutputGlobalVariable>("Output");
    phaseNr = &rt->assets().Create<IntGlobalVariable>("Phase");
    playNr = &rt->assets().Create<IntGlobalVariable>("Play");
    black = &rt->assets().Create<FloatGlobalVariable>("Black");
    canceled = &rt->assets().Create<FloatGlobalVariable>("Canceled");
    current = &rt->assets().Create<CurrentPlayFromPlayNumber>("CurrentPlay");
    current->_currentPhaseNr.UseGlobal(phaseNr);
    current->_currentPlayNr.UseGlobal(playNr);
    current->_matchOutput.UseGlobal(outputVar);
    // The output is set here while both numbers stay unset, so a test starts with no running play
    // until it sets them.
    outputVar->Set(PhasedOutput());
  }
  // Builds one entry of the row with its whole set of images. The object stays inactive until
  // every handle and variable is bound, so that activating the component finds nothing unbound.
  // The object's own Image serves as the background and must be added before the handle to it is
  // taken.
  PlayListEntryWI& Entry(const std::string& name) {
    Object& o = Child(name);
    o.SetActive(false);
    o.Add<Image>();
    auto& e = o.Add<PlayListEntryWI>();
    e._canvasGroup = Handle<CanvasGroup>(&o.Add<CanvasGroup>());
    e._blackOverlay = Handle<Image>(&Child("Black", &o).Add<Image>());
    e._backgroundImage = Handle<Image>(o.Get<Image>());
    e._playImage = Img("Icon", &o);
    e._border = Img("Border", &o);
    e._canceledImage = Img("Stamp", &o);
    // The stamp gets a canvas group of its own, so its alpha can change apart from that of the
    // whole entry.
    e._canceledImageCanvasGroup = Handle<CanvasGroup>(&e._canceledImage->object().Add<CanvasGroup>());
    e._currentPlay.UseGlobal(current);
    e._blackOverlayAlpha.UseGlobal(black);
    e._canceledAnimation.UseGlobal(canceled);
    o.SetActive(true);
    return e;
  }
  // Builds a row over the given number of entries. The entries are complete and active before the
  // list is activated, and one frame runs before the caller sees it. The list knows the phase but
  // not the play number; the entries learn the running play through `current`.
  PlayListWI& List(int entries) {
    Object& o = Child("List");
    o.SetActive(false);
    auto& list = o.Add<PlayListWI>();
    for (int i = 0; i < entries; ++i)
      list._playListEntriesWI.push_back(Handle<PlayListEntryWI>(&Entry("E" + std::to_string(i))));
    list._matchOutput.UseGlobal(outputVar);
    list._currentPhaseNumber.UseGlobal(phaseNr);
    o.SetActive(true);
    Frame();
    return list;
  }
  float Alpha(PlayListEntryWI& e) { return e._canvasGroup->alpha; }
  // The alpha of the black overlay: 0 leaves the entry bright, and higher values darken it.
  float Dim(PlayListEntryWI& e) { return e._blackOverlay->color.a; }

  MatchOutputGlobalVariable* outputVar = nullptr;
  IntGlobalVariable *phaseNr = nullptr, *playNr = nullptr;
  FloatGlobalVariable *black = nullptr, *canceled = nullptr;
  CurrentPlayFromPlayNumber* current = nullptr;
};

TEST_F(PlayListTest, TheRunningPlayIsNullOutsideTheListsAndKeepsItsOutputAlive) {
  struct Case {
    std::optional<int> phase, play;
    bool found;
  } cases[] = {{0, 0, true},   {0, 2, true},  {1, 0, true},   {0, 3, false},
               {-1, 0, false}, {6, 0, false}, {0, -1, false}, {std::nullopt, 0, false}};
  // Phase 0 holds plays 0 to 2 and phase 1 only play 0, so {0, 3} is one past the end and {6, 0}
  // names no phase. Negative and unset numbers must also give null. An unset number prints as -99
  // in the failure text.
  for (auto& c : cases) {
    if (c.phase)
      phaseNr->Set(*c.phase);
    else
      phaseNr->Set(std::nullopt);
    playNr->Set(c.play);
    EXPECT_EQ(current->Value() != nullptr, c.found) << c.phase.value_or(-99) << "/" << c.play.value_or(-99);
  }
  phaseNr->Set(0);
  playNr->Set(1);
  // SetUp passed the output on as a temporary, so after the variable is replaced below, `held` is
  // the only pointer to the old records that this test has.
  auto held = current->Value();
  outputVar->Set(std::make_shared<pm::MatchOutput>());  // the next answer replaces the output
  ASSERT_TRUE(held);
  EXPECT_TRUE(held->has_canceled_data()) << "the held play still reads its own output";
  // The numbers are still 0 and 1, but the new output has no phases, so the same lookup now finds
  // nothing.
  EXPECT_EQ(current->Value(), nullptr);
}

// Five entries meet the three plays of phase 0: entries 0 to 2 are filled, while 3 and 4 get a
// null play and alpha 0. Entry 0 also shows the gold border, its play being the power play.
TEST_F(PlayListTest, APhaseWithFewerPlaysLeavesTheRestEmptyAndTransparent) {
  auto& list = List(5);
  phaseNr->Set(0);
  auto* e0 = list._playListEntriesWI[0].get();
  EXPECT_EQ(Alpha(*e0), 1);
  EXPECT_EQ(Address(e0->_playImage), "Match/MatchUI/Atlas[Ico_Play_Invade]");
  EXPECT_EQ(Address(e0->_border), "Match/MatchUI/Atlas[Img_FX_Border_PickandBan_Gold]");
  EXPECT_EQ(Address(list._playListEntriesWI[1]->_canceledImage), "Match/MatchUI/Atlas[Ico_Play_Canceled]");
  EXPECT_EQ(list._playListEntriesWI[1]->_backgroundImage->color, list._playListEntriesWI[1]->_redSideColor);
  for (int i = 3; i < 5; ++i) {
    EXPECT_EQ(list._playListEntriesWI[i]->Play(), nullptr);
    EXPECT_EQ(Alpha(*list._playListEntriesWI[i]), 0);
  }
  // A phase with too few plays empties the surplus entries, but a phase that does not exist must
  // clear nothing.
  phaseNr->Set(6);  // out of range: the row stays as it was
  EXPECT_NE(e0->Play(), nullptr);
}

// The replay names the next phase while its choice is made; that phase's plays come with a later answer.
TEST_F(PlayListTest, TheRowFillsWhenThePlaysOfItsPhaseArrive) {
  auto first = Output();
  first->mutable_match()->add_phases()->add_plays()->set_name(proto::PLAY_NAME_WARD);
  outputVar->Set(first);
  auto& list = List(3);
  phaseNr->Set(0);
  ASSERT_NE(list._playListEntriesWI[0]->Play(), nullptr);
  phaseNr->Set(1);
  EXPECT_EQ(list._playListEntriesWI[0]->Play()->name(), proto::PLAY_NAME_WARD) << "phase 1 is not there yet";
  // Only the output changes here, the phase number staying at 1. The row therefore has to react to
  // the output as well, or it would keep showing phase 0.
  outputVar->Set(PhasedOutput());
  ASSERT_NE(list._playListEntriesWI[0]->Play(), nullptr);
  EXPECT_EQ(list._playListEntriesWI[0]->Play()->name(), proto::PLAY_NAME_UNSPECIFIED) << "the plays of phase 1";
  // The new output has three plays in phase 0 but one in phase 1, so an empty second entry
  // confirms which phase was read.
  EXPECT_EQ(list._playListEntriesWI[1]->Play(), nullptr);
}

// Dimming has three cases: no overlay while no play runs, the animated value of `black` on the
// running play's entry, and a fixed 0.6 on the others. With `black` at 0.25 and play 0 running,
// entry 0 reads 0.25 and entry 1 reads 0.6.
TEST_F(PlayListTest, OnlyTheVeryRunningRecordIsUndimmed) {
  auto& list = List(3);
  phaseNr->Set(0);
  black->Set(0.25f);
  for (auto& e : list._playListEntriesWI) EXPECT_EQ(Dim(*e), 0) << "no play runs yet";
  playNr->Set(0);
  EXPECT_FLOAT_EQ(Dim(*list._playListEntriesWI[0]), 0.25f);
  EXPECT_FLOAT_EQ(Dim(*list._playListEntriesWI[1]), 0.6f);
  // An equal copy of the running play is another record, so it does not count as running.
  auto& twin = Entry("Twin");
  Frame();
  twin.Set(std::make_shared<pm::PlayLog>(*current->Value()));
  EXPECT_FALSE(twin.IsCurrentPlay());
  EXPECT_TRUE(list._playListEntriesWI[0]->IsCurrentPlay());
  EXPECT_FLOAT_EQ(Dim(twin), 0.6f);
}

// One progress value drives both effects: from 0 to 1 the stamp's alpha goes from 0 to 1 while its
// scale goes from 1 to 0.5. Entry 1 is used because its play is the cancelled one.
TEST_F(PlayListTest, TheCancelStampFadesInAndShrinksOnlyForAPlayThatLasted) {
  auto& list = List(3);
  phaseNr->Set(0);
  playNr->Set(1);
  auto* e = list._playListEntriesWI[1].get();
  canceled->Set(0);
  EXPECT_EQ(e->_canceledImageCanvasGroup->alpha, 0);
  EXPECT_EQ(e->_canceledImage->object().transform().scale.x, 1);
  canceled->Set(1);
  EXPECT_EQ(e->_canceledImageCanvasGroup->alpha, 1);
  EXPECT_FLOAT_EQ(e->_canceledImage->object().transform().scale.x, 0.5f);
  // The change is made on a copy and then set, because an edit inside the shared record would not
  // tell the widgets anything.
  auto instant = std::make_shared<pm::MatchOutput>(*outputVar->Value());
  instant->mutable_match()->mutable_phases(0)->mutable_plays(1)->set_duration(0);
  outputVar->Set(instant);
  phaseNr->Set(0);
  canceled->Set(1);
  EXPECT_EQ(e->_canceledImageCanvasGroup->alpha, 0) << "a cancelled play of no duration never shows the stamp";
}

// Two timelines share the same variables, so each later change of the play number reaches the live
// one and would reach the tutorial one too if it were still subscribed.
TEST_F(PlayListTest, TheTimelineFollowsPlaysAndHidesInTheTutorialWithoutSubscribing) {
  auto metadata = std::make_shared<model::MatchMetadata>();
  auto& metaVar = rt->assets().Create<MatchMetadataGlobalVariable>("Metadata");
  metaVar.Set(metadata);
  using Slot = PlaySelectionAspectsTimelinePlayerWI;
  // Returns the timeline still inactive, so the caller decides what the metadata says when it is
  // activated. Activation gives the slots their entities, Blue Top in slot 0 through Red Sup in
  // slot 9.
  auto make = [&](const char* name) -> std::pair<PlayListTimelineWI*, std::vector<Slot*>> {
    Object& o = Child(name);
    o.SetActive(false);
    auto& t = o.Add<PlayListTimelineWI>();
    std::vector<Slot*> slots;
    for (int i = 0; i < 10; ++i) {
      slots.push_back(&Child("S" + std::to_string(i), &o).Add<Slot>());
      slots.back()->_matchOutput.UseGlobal(outputVar);
      slots.back()->_currentPhaseNr.UseGlobal(phaseNr);
      t._championWidgets.push_back(Handle<Slot>(slots.back()));
    }
    t._matchOutput.UseGlobal(outputVar);
    t._matchMetadata.UseGlobal(&metaVar);
    t._currentPhaseNr.UseGlobal(phaseNr);
    t._currentPlayNr.UseGlobal(playNr);
    return {&t, slots};
  };
  phaseNr->Set(0);
  auto [live, slots] = make("Live");
  live->object().SetActive(true);
  auto scale = [](Slot* s) { return s->object().transform().scale.x; };
  EXPECT_EQ(slots[0]->entityId, pm::ENTITY_ID_BLUE_TOP);
  EXPECT_EQ(slots[9]->entityId, pm::ENTITY_ID_RED_SUP);
  playNr->Set(2);  // Blue Sup makes the third play
  EXPECT_FLOAT_EQ(scale(slots[4]), 1.3f);
  EXPECT_FLOAT_EQ(scale(slots[0]), 1);
  playNr->Set(3);  // beyond the phase's plays: the slots stay as they were
  EXPECT_FLOAT_EQ(scale(slots[4]), 1.3f);

  // The record is edited in place without setting the variable again, so the live timeline is not
  // told. The second one reads the new id when it is activated.
  metadata->matchId = -1;  // the tutorial match
  auto [tutorial, tutorialSlots] = make("Tutorial");
  tutorial->object().SetActive(true);
  EXPECT_FALSE(tutorial->object().ActiveSelf());
  EXPECT_EQ(tutorialSlots[0]->entityId, pm::ENTITY_ID_BLUE_TOP) << "the slots are set before hiding";
  playNr->Set(1);  // Blue Top makes the second play
  // The same step enlarges slot 0 of the live timeline, so the scale of 1 here is not due to a
  // play that went unnoticed.
  EXPECT_FLOAT_EQ(scale(tutorialSlots[0]), 1) << "a hidden timeline holds no subscription";
  EXPECT_FLOAT_EQ(scale(slots[0]), 1.3f);
}

TEST_F(PlayListTest, SlotsSetUpBeforeTheNextPhaseArrivedMarkThatPhasesPowerPlay) {
  auto metadata = std::make_shared<model::MatchMetadata>();
  auto& metaVar = rt->assets().Create<MatchMetadataGlobalVariable>("Metadata");
  metaVar.Set(metadata);
  // The slots read the phase the match built, the row the phase on screen: the strip shows again when the choice
  // is sent, while the built phase is still the one before.
  auto& builtPhase = rt->assets().Create<IntGlobalVariable>("Built");
  using Slot = PlaySelectionAspectsTimelinePlayerWI;
  Object& o = Child("Strip");
  o.SetActive(false);
  auto& strip = o.Add<PlayListTimelineWI>();
  std::vector<Slot*> slots;
  for (int i = 0; i < 10; ++i) {
    slots.push_back(&Child("S" + std::to_string(i), &o).Add<Slot>());
    slots.back()->_matchOutput.UseGlobal(outputVar);
    slots.back()->_currentPhaseNr.UseGlobal(&builtPhase);
    strip._championWidgets.push_back(Handle<Slot>(slots.back()));
  }
  strip._matchOutput.UseGlobal(outputVar);
  strip._matchMetadata.UseGlobal(&metaVar);
  strip._currentPhaseNr.UseGlobal(phaseNr);
  strip._currentPlayNr.UseGlobal(playNr);

  // Dropping the last phase leaves phase 0 alone, so the strip's phase number 1 points past the
  // output while the slots can still read phase 0.
  auto onePhase = std::make_shared<pm::MatchOutput>(*outputVar->Value());
  onePhase->mutable_match()->mutable_phases()->RemoveLast();
  outputVar->Set(onePhase);
  builtPhase.Set(0);
  phaseNr->Set(1);
  // No play runs yet, so the power play seen below comes from setting up the slots and not from a
  // change of play.
  playNr->Set(-1);
  o.SetActive(true);  // Red Mid made the first phase's power play
  EXPECT_TRUE(slots[7]->hasPowerPlay);

  // The next phase arrives and is built; in it Blue Sup opens with a power play.
  auto twoPhases = std::make_shared<pm::MatchOutput>(*onePhase);
  auto* next = twoPhases->mutable_match()->add_phases()->add_plays();
  next->set_side(proto::SIDE_BLUE);
  next->set_playmaker(pm::ENTITY_ID_BLUE_SUP);
  next->set_is_power_play(true);
  next->set_total_initiative(7);
  // The other nine champions are listed; Blue Sup, who makes the running play, is not, and its
  // slot must still read Normal.
  for (pm::EntityId e : {pm::ENTITY_ID_BLUE_TOP, pm::ENTITY_ID_BLUE_JNG, pm::ENTITY_ID_BLUE_MID, pm::ENTITY_ID_BLUE_BOT,
                         pm::ENTITY_ID_RED_TOP, pm::ENTITY_ID_RED_JNG, pm::ENTITY_ID_RED_MID, pm::ENTITY_ID_RED_BOT,
                         pm::ENTITY_ID_RED_SUP})
    next->add_remaining_playlist_at_start()->set_playmaker(e);
  // The strip stays active through these three changes, so the mark has to move from slot 7 to
  // slot 4 without a new activation.
  outputVar->Set(twoPhases);
  builtPhase.Set(1);
  playNr->Set(0);
  EXPECT_TRUE(slots[4]->hasPowerPlay) << "the power play of the phase on screen";
  EXPECT_FALSE(slots[7]->hasPowerPlay) << "not the one of the phase before";
  EXPECT_EQ(slots[4]->State(), Slot::ChampionState::Normal);
  EXPECT_FLOAT_EQ(slots[4]->object().transform().scale.x, 1.3f);
}

TEST_F(PlayListTest, TheMarkerTakesTheSideColourAndStaysInvisibleWithTheMapFadedOut) {
  Object& o = Child("Marker");
  o.SetActive(false);
  auto& marker = o.Add<PlayLocationOnMapWI>();
  auto& circle = Child("Circle", &o).Add<WorldSprite>();
  auto& name = Child("Name", &o).Add<WorldText>();
  marker._circleSprite = Handle<WorldSprite>(&circle);
  marker._playNameText = Handle<WorldText>(&name);
  marker._alphaCurve = Curve{{0, 0}, {1, 1}};
  marker._scaleCurve = Curve{{0, 2}, {1, 1}};
  // The text curve is 1 throughout, so the name can only become invisible through the map's alpha.
  marker._textAlphaCurve = Curve{{0, 1}, {1, 1}};
  auto& anim = rt->assets().Create<FloatGlobalVariable>("Anim");
  auto& mapAlpha = rt->assets().Create<FloatGlobalVariable>("MapAlpha");
  marker._currentPlay.UseGlobal(current);
  marker._playLocationOnMapAnimPercent.UseGlobal(&anim);
  marker._mapWorldAlpha.UseGlobal(&mapAlpha);
  o.SetActive(true);
  phaseNr->Set(0);
  playNr->Set(1);  // a Red play at no location
  // Play 1 has no location, so a marker that moved anyway would lose this hand-set position.
  o.EditTransform().position = {5, 0, 7};
  marker.PlayChanged();
  EXPECT_EQ(circle.tint.r, marker._circleRedColour.r);
  EXPECT_EQ(o.transform().position.x, 5) << "an unspecified location leaves the marker where it is";
  // At progress 1 the circle's own curve gives full alpha, so the zeros below come from the map
  // factor alone.
  mapAlpha.Set(0);
  anim.Set(1);
  EXPECT_EQ(circle.tint.a, 0);
  EXPECT_EQ(name.color.a, 0);
  mapAlpha.Set(1);
  anim.Set(0.5f);
  // Halfway, the alpha curve from 0 to 1 gives 0.5, times a map alpha of 1; the scale curve from 2
  // to 1 gives 1.5.
  EXPECT_FLOAT_EQ(circle.tint.a, 0.5f);
  EXPECT_FLOAT_EQ(circle.object().transform().scale.x, 1.5f);
}

}  // namespace
