// The player values: a player's figures, the contract and the training selection, the role's texts, and the
// proficiencies' icons, infobox terms and order.
#include <gtest/gtest.h>

#include "engine/scene/runtime.h"
#include "framework/loca.h"
#include "model/model_vars.h"
#include "widgets/player/player_values.h"

using namespace tolva;
using model::Ptr;

namespace {

// Takes both strings unchecked, so a test can also make a type or a specifier that the widgets do
// not know, such as GEAR or WIZARD.
Ptr<model::PlayerProficiency> Proficiency(const char* type, const char* specifier) {
  auto p = std::make_shared<model::PlayerProficiency>();
  p->type = type;
  p->specifier = specifier;
  return p;
}

/// A top laner with perception 40 and the given proficiencies after its role.
Ptr<model::Player> MakePlayer(std::vector<Ptr<model::PlayerProficiency>> more = {}) {
  auto p = std::make_shared<model::Player>();
  // The selection test looks for this id in the training's list.
  p->playerId = 31;
  p->name = "Hexa";
  p->contractLength = 30;
  p->proficiencies = std::make_shared<std::vector<Ptr<model::PlayerProficiency>>>();
  // The role comes first, so replacing element 0 gives a player without a role proficiency, as the
  // role test does.
  p->proficiencies->push_back(Proficiency("ROLE", "TOP"));
  for (auto& m : more) p->proficiencies->push_back(m);
  p->attributes = std::make_shared<std::vector<Ptr<model::PlayerAttribute>>>();
  auto per = std::make_shared<model::PlayerAttribute>();
  per->type = "PERCEPTION";
  per->currentValue = 40;
  p->attributes->push_back(per);
  return p;
}

}  // namespace

// Each test has a runtime of its own, and Make puts each widget on a new child object. No frame is
// run, so a test calls OnValueChanged itself after changing a source, a field or the player's
// record.
class PlayerValuesTest : public ::testing::Test {
 protected:
  void SetUp() override { rt = std::make_unique<Runtime>(std::make_unique<ManualClock>()); }
  template <class V>
  V& Make() {
    return rt->AddScene("S").Root().AddChild("O").Add<V>();
  }
  // Name the widget and let the value's type be deduced: the same helper serves a proficiency
  // record and a bare role. It needs a widget whose input is called source and whose value is an
  // optional string.
  template <class V, class T>
  std::optional<std::string> Text(T value) {
    auto& v = Make<V>();
    v.source.UseConstant(std::move(value));
    v.OnValueChanged();
    return v.Value();
  }
  std::unique_ptr<Runtime> rt;
};

// Every address and term a proficiency gives, by type; a class outside the five is "Unspecified" in its icon
// and name but keeps its own word in the special infobox's keys, and a champion's id reads as a number.
TEST_F(PlayerValuesTest, AProficiencyGivesTheIconAndTheTermsOfItsType) {
  // An absent column means that the widget gives no value. A role has an icon and a title but no
  // special infobox, and GEAR, a type these widgets do not handle, has none of the four. JUNGLER
  // shows that a specifier can be shortened, here to Jng.
  struct Row {
    const char* type;
    const char* specifier;
    std::optional<std::string> address, title, specialTitle, specialContent;
  } rows[] = {
      // The class icon is named in capitals, as the atlas names it.
      {"CLASS", "MAGE", "Champions/Class/Atlas[Ico_Class_MAGE]", "Modal/Info/Proficiency/Class/Title",
       "Modal/Info/Proficiency/Class/Mage/Title", "Modal/Info/Proficiency/Class/Mage/Content"},
      {"CLASS", "WIZARD", "Champions/Class/Atlas[Ico_Class_UNSPECIFIED]", "Modal/Info/Proficiency/Class/Title",
       "Modal/Info/Proficiency/Class/Wizard/Title", "Modal/Info/Proficiency/Class/Wizard/Content"},
      {"CHAMPION", "007", "Champions/Large/Img_Champ_7", "Modal/Info/Proficiency/Champion/Title",
       "Popup/ChampionDetail/SectionTitle", "Object/Champion/7/Info"},
      {"ROLE", "JUNGLER", "Champions/Role/Atlas[Ico_Position_Jng]", "Modal/Info/Proficiency/Role/Title", std::nullopt,
       std::nullopt},
      {"GEAR", "3", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.type) + " " + row.specifier);
    // The four widgets read the same record, so a row checks them against each other as well as
    // against the table.
    auto p = Proficiency(row.type, row.specifier);
    EXPECT_EQ(Text<ProficiencyAddressFromPlayerProficiency>(p), row.address);
    EXPECT_EQ(Text<InfoboxTitleLocaFromPlayerProficiency>(p), row.title);
    EXPECT_EQ(Text<SpecialInfoTitleLocaKeyFromPlayerProficiency>(p), row.specialTitle);
    EXPECT_EQ(Text<SpecialInfoContentLocaKeyFromPlayerProficiency>(p), row.specialContent);
  }
  // A null record gives no address and must not be read through.
  EXPECT_EQ(Text<ProficiencyAddressFromPlayerProficiency>(Ptr<model::PlayerProficiency>()), std::nullopt);
  EXPECT_EQ(Text<InfoboxContentLocaFromPlayerProficiency>(Proficiency("ROLE", "MID")),
            "Modal/Info/Proficiency/Role/Content");
}

TEST_F(PlayerValuesTest, AnInfoboxNameIsTheTranslatedNameOfAProficiencyOfItsOwnTypeOnly) {
  // The keys hold the specifier in mixed case: MAGE is looked up under Mage and MID under Mid.
  Loca::BuiltIn().SetTerm("en", "Object/ChampionClass/Mage/Name", "Mage");
  Loca::BuiltIn().SetTerm("en", "Object/PlayerRole/Long/Mid", "Mid Lane");
  auto& name = Make<InfoboxLocaParamFromPlayerProficiency>();
  name.playerProficiencyType = "ROLE";
  name.proficiency.UseConstant(Proficiency("CLASS", "MAGE"));
  name.OnValueChanged();
  // The widget asks for a ROLE and is given a CLASS, so it stays without a value although the term
  // for Mage exists.
  EXPECT_EQ(name.Value(), std::nullopt);
  name.proficiency.UseConstant(Proficiency("ROLE", "MID"));
  name.OnValueChanged();
  EXPECT_EQ(name.Value(), "Mid Lane");
  // With the type switched, the same kind of proficiency that gave nothing above gives its name,
  // so it was the type that held it back and not a missing term.
  name.playerProficiencyType = "CLASS";
  name.proficiency.UseConstant(Proficiency("CLASS", "MAGE"));
  name.OnValueChanged();
  EXPECT_EQ(name.Value(), "Mage");
}

TEST_F(PlayerValuesTest, TheProficiencyListPutsClassesAndRolesBeforeChampionsInThePlayersOrder) {
  auto player = MakePlayer();
  // Drops the TOP role that MakePlayer adds, so that the list holds just the four entries below.
  player->proficiencies->clear();
  for (auto [t, s] : {std::pair{"CHAMPION", "12"}, {"ROLE", "MID"}, {"CLASS", "MAGE"}, {"CHAMPION", "4"}})
    player->proficiencies->push_back(Proficiency(t, s));
  auto& list = Make<PlayerProficiencyListFromPlayer>();
  list.player.UseConstant(player);
  list.OnValueChanged();
  auto sorted = list.Value();
  ASSERT_NE(sorted, nullptr);
  std::vector<std::string> order;
  for (const auto& p : *sorted) order.push_back(*p->specifier);
  // Within each group the player's order stays: MID comes before MAGE as it was added, and 12
  // before 4, so champions are not sorted by number.
  EXPECT_EQ(order, (std::vector<std::string>{"MID", "MAGE", "12", "4"}));
  player->proficiencies->clear();
  list.OnValueChanged();
  // An emptied list gives a null pointer, not an empty vector, so a reader has to check for null
  // before going through it.
  EXPECT_EQ(list.Value(), nullptr);
}

TEST_F(PlayerValuesTest, AttributesAreNoneWithoutAttributesAndTheModifiersIncreaseIsZeroWithoutModifiers) {
  auto player = MakePlayer();
  auto& attr = Make<AttributeFromPlayer>();
  attr.player.UseConstant(player);
  // The name must match the attribute's type exactly: a shortened name or one in small letters
  // finds nothing, and the value is then absent, not 0.
  for (auto [name, shown] : {std::pair<const char*, std::optional<int32_t>>{"PERCEPTION", 40},
                             {"PER", std::nullopt},
                             {"perception", std::nullopt},
                             {"", std::nullopt}}) {
    attr.attributeStatic = name;
    attr.OnValueChanged();
    EXPECT_EQ(attr.Value(), shown) << name;
  }
  auto& increase = Make<AttributeIncreaseFromStatMods>();
  increase.player.UseConstant(player);
  increase.attribute.UseConstant(model::PlayerAttributeType::PERCEPTION);
  increase.OnValueChanged();
  // The player has the attribute but there are no modifiers yet, so the increase is a real 0.
  EXPECT_EQ(increase.Value(), 0);
  auto mod = std::make_shared<model::StatMod>();
  // The modifier is for the perception of a top laner, which fits the TOP role and the attribute
  // of MakePlayer. A factor of 1 leaves the base of 40 as it is, so the flat 6 is the whole
  // increase.
  mod->id = proto::stats::STATID_PLAYER_TOP_ATTRIBUTE_PER;
  mod->factor = 1;
  mod->flat = 6;
  increase.statmods.UseConstant(
      std::make_shared<model::StatModMap>(std::make_shared<std::vector<Ptr<model::StatMod>>>(1, mod)));
  increase.OnValueChanged();
  EXPECT_EQ(increase.Value(), 6);

  // The modifier is still set, yet without attributes there is nothing to increase: the value
  // turns from 6 to absent, not to 0.
  player->attributes = nullptr;
  attr.attributeStatic = "PERCEPTION";
  attr.OnValueChanged();
  increase.OnValueChanged();
  EXPECT_EQ(attr.Value(), std::nullopt);
  EXPECT_EQ(increase.Value(), std::nullopt);
  EXPECT_EQ(AttributeFromPlayer::AttributeNames().size(), 10u);
}

TEST_F(PlayerValuesTest, TheContractShowsItsLengthUnlessAskedForWhatIsLeftWhichMayBeNegative) {
  auto player = MakePlayer();
  // The server time and the expiry below come from the same millisecond figure, so they lie 2 *
  // 86'400'000 ms, or two days, apart.
  const DateTime now{model::TimestampToLocal(1'700'000'000'000), DateKind::Local};
  player->contractExpireAt = 1'700'000'000'000 - 2 * 86'400'000;  // two days ago
  auto& length = Make<ContractLengthFromPlayer>();
  length.player.UseConstant(player);
  length.OnValueChanged();
  // Even the plain length, which does not depend on the time, is withheld until the server time is
  // known.
  EXPECT_EQ(length.Value(), std::nullopt) << "no server time";
  length.now.UseConstant(now);
  length.OnValueChanged();
  EXPECT_EQ(length.Value()->Days(), 30);
  length.showRemaining.UseConstant(true);
  length.OnValueChanged();
  // An expired contract counts on below zero and is not held at 0, so a reader must be ready for a
  // negative span.
  EXPECT_EQ(length.Value()->Days(), -2);
}

TEST_F(PlayerValuesTest, TheSelectionIsNoneWithoutATrainingAndFalseWithoutAPlayer) {
  auto& selected = Make<SelectionStateFromPlayer>();
  selected.player.UseConstant(MakePlayer());
  selected.OnValueChanged();
  EXPECT_EQ(selected.Value(), std::nullopt);
  auto state = std::make_shared<model::TrainingState>();
  // Holds the player's id 31 in last place, so that pop_back below takes out exactly that player
  // and leaves 4.
  state->selectedPlayerIds = std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{4, 31});
  selected.trainingState.UseConstant(state);
  selected.OnValueChanged();
  EXPECT_EQ(selected.Value(), true);
  state->selectedPlayerIds->pop_back();
  // The state was edited in place and the source still points at it, so this call alone must read
  // the ids again.
  selected.OnValueChanged();
  EXPECT_EQ(selected.Value(), false);
  selected.player.UseConstant(nullptr);
  selected.OnValueChanged();
  // A missing player is simply not selected, whereas a missing training, at the start of this
  // test, gives no answer at all.
  EXPECT_EQ(selected.Value(), false);
}

TEST_F(PlayerValuesTest, ARolesTextsAndTheFirstRoleProficiency) {
  auto& role = Make<RoleProficiencyFromPlayer>();
  role.player.UseConstant(MakePlayer());
  role.OnValueChanged();
  EXPECT_EQ(role.Value(), proto::ROLE_TOP);
  // Its only proficiency is a class, so the search for a role finds nothing and the value is
  // absent, not a default role.
  auto classOnly = MakePlayer();
  (*classOnly->proficiencies)[0] = Proficiency("CLASS", "MAGE");
  role.player.UseConstant(classOnly);
  role.OnValueChanged();
  EXPECT_EQ(role.Value(), std::nullopt);

  auto& loca = Make<LocaFromPlayerRole>();
  loca.role.UseConstant(proto::ROLE_JNG);
  loca.OnValueChanged();
  EXPECT_EQ(loca.Value(), "Object/PlayerRole/Long/Jng");
  // The switch changes only the Long part of the key to Short; the role's name at its end stays
  // Jng.
  loca.isShort = true;
  loca.OnValueChanged();
  EXPECT_EQ(loca.Value(), "Object/PlayerRole/Short/Jng");
  EXPECT_EQ(Text<StringFromPlayerRole>(proto::ROLE_JNG), "Jng");
}
