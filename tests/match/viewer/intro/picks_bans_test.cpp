// The picks-and-bans cards: which preference shows as banned, taken earlier, got or lost, and the frames.
#include "match/viewer/intro/picks_bans.h"

#include "tests/match/viewer/intro/intro_fixture.h"

using namespace tolva;
using namespace tolva::test;
using Result = PicksBansPreferenceWI::PickPreferenceResult;

namespace {

// Builds one card with three preference widgets by hand. A test gives a player proficiencies with
// Prefer, calls Set on the card for a slot, and reads the results and picture addresses.
class PicksBansTest : public SceneFixture {
 protected:
  // One preference widget with handles to its parts, kept so that tests can look at each picture
  // directly.
  struct Preference {
    Handle<PicksBansPreferenceWI> widget;
    Handle<ImageFromAddressableWI> main, taken, class1, class2, picked1, picked2;
    Object* takenBg;
  };

  void SetUp() override {
    // Creates the runtime, which every object below needs.
    SceneFixture::SetUp();
    Object& o = Child("Card");
    card = &o.Add<PicksBansPlayerWI>();
    card->_playerPower = Text("Power", &o);
    card->_playerName = Text("Name", &o);
    card->_selectionBorder = Img("Frame", &o);
    card->_banChampion = Img("Ban", &o);
    card->_pickedChampion = Img("Pick", &o);
    card->_pickBorder = Img("Border", &o);
    for (int i = 0; i < 3; ++i) {
      Object& p = Child("P" + std::to_string(i), &o);
      Preference pref;
      pref.widget = Handle<PicksBansPreferenceWI>(&p.Add<PicksBansPreferenceWI>());
      pref.main = Img("Main", &p);
      pref.takenBg = &Child("TakenBg", &p);
      // The icon is a child of its background, so switching the background off hides both.
      pref.taken = Img("Taken", pref.takenBg);
      pref.class1 = Img("C1", &p);
      pref.class2 = Img("C2", &p);
      pref.picked1 = Img("K1", &p);
      pref.picked2 = Img("K2", &p);
      pref.widget->_pickPreferenceMainImg = pref.main;
      pref.widget->_alreadyBannedIcon = pref.taken;
      pref.widget->_alreadyBannedIconBg = Handle<Object>(pref.takenBg);
      pref.widget->_classIcons = {pref.class1, pref.class2};
      pref.widget->_pickedClassIcons = {pref.picked1, pref.picked2};
      // The card and prefs hold the same widgets in the same order, so prefs[0] shows the player's
      // first preference.
      card->_pickChampionPreferences.push_back(pref.widget);
      prefs.push_back(pref);
    }
    // Champion 1 (Blue Top's pick) is a mage, champion 6 (Red Top's) an assassin.
    auto config = std::make_shared<model::GameConfigData>();
    config->champions = std::make_shared<std::vector<model::Ptr<model::ChampionConfig>>>();
    // Only the picks of the two Top slots get a class, as those are the cards whose frames the
    // tests check.
    for (auto [id, cls] : {std::pair{1, proto::CHAMPION_CLASS_MAGE}, {6, proto::CHAMPION_CLASS_ASSASSIN}}) {
      auto c = std::make_shared<model::ChampionConfig>();
      c->championId = id;
      c->championClass = cls;
      config->champions->push_back(c);
    }
    // A constant in place of a global variable: the configuration is the same in all the tests
    // here.
    card->_gameConfigData.UseConstant(config);
    Frame();
  }

  // Adds proficiencies to the team's player of this role, in the order given. The order counts, as
  // it decides which widget shows which preference. A role the team lacks changes nothing.
  void Prefer(const model::Ptr<model::Team>& team, const char* role,
              std::initializer_list<std::pair<const char*, const char*>> proficiencies) {
    for (auto& p : *team->players)
      if (p->currentRole == role)
        for (auto [type, spec] : proficiencies) p->proficiencies->push_back(Proficiency(type, spec));
  }

  PicksBansPlayerWI* card = nullptr;
  std::vector<Preference> prefs;
  std::shared_ptr<pm::MatchOutput> output = Output();
};

TEST_F(PicksBansTest, BannedPreferenceGreysWithTheBanCircleAndAGotChampionFramesGold) {
  auto team = Team("NFX");
  // Champion 15 was banned by Blue Sup; champion 1 is this card's own pick.
  Prefer(team, "TOP", {{"CHAMPION", "15"}, {"CHAMPION", "1"}, {"CLASS", "MAGE"}});
  card->Set(team, pm::ENTITY_ID_BLUE_TOP, output->picks_and_bans());

  EXPECT_EQ(prefs[0].widget->Result(), Result::Banned);
  // A banned champion keeps its own picture; only the grey and the circle mark it.
  EXPECT_EQ(Address(prefs[0].main), "Champions/Rect/Atlas[Img_Preference_Champ_15]");
  EXPECT_TRUE(prefs[0].main->IsGreyedOut());
  EXPECT_EQ(Address(prefs[0].taken), "Match/MatchUI/Atlas[Ico_Ban_Circle]");
  EXPECT_TRUE(prefs[0].takenBg->ActiveSelf());
  EXPECT_EQ(prefs[1].widget->Result(), Result::Champion);
  EXPECT_FALSE(prefs[1].main->IsGreyedOut());
  EXPECT_FALSE(prefs[1].takenBg->ActiveSelf());
  EXPECT_EQ(prefs[2].widget->Result(), Result::None) << "a class after a got champion does not count";
  EXPECT_EQ(Address(card->_pickBorder), "Match/MatchUI/Atlas[Img_FX_PickandBan_Border_Gold]");
  EXPECT_EQ(card->_pickBorder->object().Get<Image>()->type, ImageType::Sliced);
  // Blue Top is slot 0, so its ban is 0 + 11 = 11 and its pick 0 + 1 = 1.
  EXPECT_EQ(Address(card->_banChampion), "Champions/Bans/Img_Bans_Champ_11");
  EXPECT_EQ(Address(card->_pickedChampion), "Champions/Picks/Img_Picks_Champ_1");
  EXPECT_EQ(card->_playerName->text, "Player TOP");
  EXPECT_EQ(card->_playerPower->text, "<sprite name=\"AttackPower\">100");
}

TEST_F(PicksBansTest, AChampionPickedEarlierIsTakenOnePickedLaterIsNot) {
  auto team = Team("IRB");
  // Red Top is sixth in the list: Blue Mid picked 3 before it, Red Mid picks 8 after it.
  Prefer(team, "TOP", {{"CHAMPION", "3"}, {"CHAMPION", "8"}});
  // Set before the card is filled, because the power text is put together with the icon on one
  // side or the other.
  card->_isMirrored = true;
  card->Set(team, pm::ENTITY_ID_RED_TOP, output->picks_and_bans());

  EXPECT_EQ(prefs[0].widget->Result(), Result::Picked);
  EXPECT_EQ(Address(prefs[0].taken), "Match/MatchUI/Atlas[Ico_Picks_Circle]");
  EXPECT_TRUE(prefs[0].main->IsGreyedOut());
  // Champion 8 is picked by someone, but after this slot's turn, so it was still free and the
  // preference is not marked as taken.
  EXPECT_EQ(prefs[1].widget->Result(), Result::None);
  EXPECT_FALSE(prefs[1].main->IsGreyedOut());
  EXPECT_EQ(Address(card->_pickBorder), "") << "neither the champion nor its class is preferred";
  EXPECT_EQ(card->_playerPower->text, "100<sprite name=\"AttackPower\">") << "a mirrored card puts the icon after";
}

TEST_F(PicksBansTest, SeveralClassesFillEveryPreferenceAndLightThePickedClass) {
  auto team = Team("NFX");
  // The pick, champion 1, is a mage, the second class listed. So the second picked-class icon
  // lights up and the first stays empty, on all three widgets.
  Prefer(team, "TOP", {{"CLASS", "ASSASSIN"}, {"CLASS", "MAGE"}});
  card->Set(team, pm::ENTITY_ID_BLUE_TOP, output->picks_and_bans());

  EXPECT_EQ(Address(card->_pickBorder), "Match/MatchUI/Atlas[Img_FX_PickandBan_Border_Silver]");
  for (auto& p : prefs) {
    EXPECT_EQ(Address(p.main), "Champions/Silhouettes/Atlas[Img_PickandBan_Champ_Other]");
    EXPECT_EQ(Address(p.class1), "Champions/Class/Atlas[Ico_Class_ASSASSIN]");
    EXPECT_EQ(Address(p.class2), "Champions/Class/Atlas[Ico_Class_MAGE]");
    EXPECT_EQ(Address(p.picked1), "");
    EXPECT_EQ(Address(p.picked2), "Champions/Class/Atlas[Ico_Class_MAGE]");
    EXPECT_EQ(p.widget->Result(), Result::Class);
  }
}

TEST_F(PicksBansTest, TheOverlayLightsOnlyPreferencesThePlayerGot) {
  auto team = Team("NFX");
  Prefer(team, "TOP", {{"CHAMPION", "15"}, {"CHAMPION", "1"}});
  // SetUp made the card active before this variable existed, so the card has to be switched off
  // and on after the binding.
  FloatGlobalVariable& alpha = rt->assets().Create<FloatGlobalVariable>("Alpha");
  card->_pickedPreferenceOverlayAlpha.UseGlobal(&alpha);
  std::vector<CanvasGroup*> overlays;
  for (auto& p : prefs) {
    overlays.push_back(&p.widget->object().AddChild("Overlay").Add<CanvasGroup>());
    // Starts at 0, so a value above it can only come from the variable.
    overlays.back()->alpha = 0;
    p.widget->_pickSelectionOverlay = Handle<CanvasGroup>(overlays.back());
  }
  card->object().SetActive(false);
  card->object().SetActive(true);  // subscribes to the new alpha
  card->Set(team, pm::ENTITY_ID_BLUE_TOP, output->picks_and_bans());
  // Changed after Set and without a frame: the new value has to reach the overlays through the
  // card's subscription.
  alpha.Set(0.7f);
  EXPECT_EQ(overlays[0]->alpha, 0) << "banned";
  EXPECT_FLOAT_EQ(overlays[1]->alpha, 0.7f) << "got";
  // Two proficiencies for three widgets, so the last one has no preference to light.
  EXPECT_EQ(overlays[2]->alpha, 0) << "never set";
}

TEST_F(PicksBansTest, AMissingEntryOrPlayerEmptiesTheCardInsteadOfFailing) {
  auto team = Team("NFX");
  // Fills the card first, so the empty texts below show that old values are cleared and not merely
  // never written.
  card->Set(team, pm::ENTITY_ID_BLUE_TOP, output->picks_and_bans());
  // Removes Blue Top's entry from the front. The other nine move up one place, so a slot has to be
  // found by its entity and not by its position.
  output->mutable_picks_and_bans()->DeleteSubrange(0, 1);
  card->Set(team, pm::ENTITY_ID_BLUE_TOP, output->picks_and_bans());
  EXPECT_EQ(card->_playerName->text, "");
  EXPECT_EQ(Address(card->_pickedChampion), "");
  team->players->erase(team->players->begin() + 1);  // no jungler
  // The opposite case: the slot's entry is still in the list, but the team has no player for the
  // role.
  card->Set(team, pm::ENTITY_ID_BLUE_JNG, output->picks_and_bans());
  EXPECT_EQ(card->_playerName->text, "");
}

TEST(BansList, SmallPicturesOfEachSlotsBan) {
  auto output = Output();
  EXPECT_EQ(BansListWI::GetSmallChampionImage(output->picks_and_bans(), pm::ENTITY_ID_RED_SUP),
            "Champions/Small/Atlas[Img_Champ_20]");
  // The dragon is an entity without a pick or ban entry, so the address is empty.
  EXPECT_EQ(BansListWI::GetSmallChampionImage(output->picks_and_bans(), pm::ENTITY_ID_DRAGON), "");
}

}  // namespace
