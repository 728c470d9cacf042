// The bundled server's club identity: the name, tag, coach and nationality the player typed, trimmed and checked
// in characters; branding items bought for hard currency, each once, and worn only once owned or free; and the
// refusals that change nothing, another club's session included.
#include <gtest/gtest.h>

#include "server/db.h"
#include "server_fixture.h"

namespace tolva::server::test {
namespace {

namespace bj = boost::json;

class IdentityTest : public ServerTest {
 protected:
  bj::object Full(const Signed& who) { return Json(Post("/state/get", "", who.session)); }
  bj::object Ok(std::string path, std::string body, Signed& who) {
    Answer a = Post(path, body, who);
    EXPECT_EQ(a.status, 200) << path << " " << body.substr(0, 80) << ": " << a.body;
    if (a.status != 200) return {};
    auto o = Json(a);
    who.version = std::string(o["stateVersion"].as_string());
    return o;
  }
  /// The reason of a refusal, which the client turns into its message.
  std::string Refused(std::string path, std::string body, const Signed& who, int status = 400) {
    Answer a = Post(path, body, who);
    EXPECT_EQ(a.status, status) << path << " " << body.substr(0, 80) << ": " << a.body.substr(0, 80);
    if (a.status < 400) return "";
    return std::string(Json(a).at("error").as_string());
  }
  /// A "/setup/team" body: the team's branding as it is, with the given texts.
  static std::string SetupBody(const bj::object& state, std::string_view name, std::string_view tag,
                               std::string_view coach = "Coach K", std::string_view country = "DE",
                               const bj::object* branding = nullptr) {
    bj::object body;
    body["name"] = name;
    body["tag"] = tag;
    body["coachName"] = coach;
    body["nationalityId"] = country;
    body["branding"] = branding ? *branding : state.at("team").at("branding");
    return bj::serialize(body);
  }
  static std::string Identity(const bj::object& s) {
    const auto& t = s.at("team").as_object();
    return bj::serialize(t.at("name")) + bj::serialize(t.at("tag")) + bj::serialize(t.at("coachName")) +
           bj::serialize(t.at("nationalityId")) + bj::serialize(t.at("branding")) + "/" +
           std::to_string(t.at("hc").as_int64()) + bj::serialize(s.at("emblemInventory"));
  }
  void SetHc(int hc) {
    Db(dir.path / "data" / "server.db")
        .Prepare("UPDATE game_teams SET body = json_set(body, '$.hc', ?1)")
        .Bind(hc)
        .Run();
  }
  static bool Lists(const bj::object& s, std::string_view list, std::string_view id) {
    for (auto& v : s.at("emblemInventory").at(list).as_array())
      if (v.as_string() == id) return true;
    return false;
  }
};

TEST_F(IdentityTest, TheTextsAreTrimmedAndKeptAndTheInventoryListsWhatTheClubWears) {
  Signed me = Login("identity-texts");
  auto s = Full(me);
  const auto& b = s.at("team").at("branding").as_object();
  EXPECT_TRUE(Lists(s, "emblems", b.at("emblem").as_string()));
  EXPECT_TRUE(Lists(s, "colors", b.at("colorA").as_string()));
  // A right-to-left name and accented letters are names like any other; spaces around the texts go.
  auto after = Ok("/setup/team",
                  SetupBody(s, "  \xD9\x81\xD8\xB1\xD9\x8A\xD9\x82 \xD8\xA7\xD9\x84\xD9\x86\xD8\xAC\xD9\x88\xD9\x85 ",
                            " \xC3\x89T\xC3\x89 ", " Jos\xC3\xA9 ", "FR"),
                  me);
  const auto& t = after.at("team").as_object();
  EXPECT_EQ(t.at("name").as_string(),
            "\xD9\x81\xD8\xB1\xD9\x8A\xD9\x82 \xD8\xA7\xD9\x84\xD9\x86\xD8\xAC\xD9\x88\xD9\x85");
  EXPECT_EQ(t.at("tag").as_string(), "\xC3\x89T\xC3\x89");
  EXPECT_EQ(t.at("coachName").as_string(), "Jos\xC3\xA9");
  EXPECT_EQ(t.at("nationalityId").as_string(), "FR");
  // The answer's league table names the club anew, for the table to follow at once.
  int named = 0;
  for (auto& r : after.at("league").at("rankings").as_array()) named += r.at("name") == t.at("name");
  EXPECT_EQ(named, 1);
  // Thirty-two characters of two bytes each are a name of the longest length.
  std::string longest;
  for (int i = 0; i < 32; ++i) longest += "\xC3\xA9";
  EXPECT_EQ(Ok("/setup/team", SetupBody(s, longest, "\xC2\xA7\x42P"), me).at("team").at("name").as_string(), longest);
}

// Each text the player may type, refused with the reason the client explains; the identity stays as it was.
TEST_F(IdentityTest, BadTextsAreRefusedWithTheirReasonAndChangeNothing) {
  Signed me = Login("identity-bad");
  auto s = Full(me);
  Ok("/setup/team", SetupBody(s, "Night Owls", "NOWL"), me);
  s = Full(me);
  const std::string kept = Identity(s);
  struct Case {
    std::string name, tag, coach, country, reason;
  };
  const Case cases[] = {
      {"Fire \xF0\x9F\x94\xA5 Owls", "FO", "Coach K", "DE", "name.characters"},  // an emoji
      {"Owls \xE2\x9A\xBD", "FO", "Coach K", "DE", "name.characters"},           // a dingbat-like symbol
      {"\xE2\x80\xAEslwO", "FO", "Coach K", "DE", "name.characters"},            // a mark that turns the text round
      {"<b>Owls</b>", "FO", "Coach K", "DE", "name.characters"},
      {"Owls\nUnited", "FO", "Coach K", "DE", "name.characters"},
      {std::string(200, 'O'), "FO", "Coach K", "DE", "name.length"},
      {"     ", "FO", "Coach K", "DE", "name.length"},
      {"Ow", "FO", "Coach K", "DE", "name.length"},
      {"Night Owls", "O", "Coach K", "DE", "tag.length"},
      {"Night Owls", "OWLS5", "Coach K", "DE", "tag.length"},
      {"Night Owls", "<i>", "Coach K", "DE", "tag.characters"},
      {"Night Owls", "   ", "Coach K", "DE", "tag.length"},
      {"Night Owls", "NOWL", "   ", "DE", "coach.length"},
      {"Night Owls", "NOWL", std::string(200, 'k'), "DE", "coach.length"},
      {"Night Owls", "NOWL", "K\x07", "DE", "coach.characters"},
      {"Night Owls", "NOWL", "Coach K", "de", "nationality.unknown"},
      {"Night Owls", "NOWL", "Coach K", "DEU", "nationality.unknown"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Refused("/setup/team", SetupBody(s, c.name, c.tag, c.coach, c.country), me), c.reason)
        << c.name.substr(0, 40) << " " << c.tag << " " << c.coach.substr(0, 20) << " " << c.country;
    EXPECT_EQ(Identity(Full(me)), kept) << c.name.substr(0, 40);
  }
}

// A branding item for hard currency is bought once, with the price taken once, and only then worn; what is not
// for sale, what the club cannot afford, what it owns already and ids the catalogue lacks change nothing.
TEST_F(IdentityTest, ALockedItemIsWornOnlyOnceBoughtAndABuyTheClubCannotPayChargesNothing) {
  Signed me = Login("identity-buy");
  SetHc(100);
  // Free colours, so that the one fans award is worn by nobody.
  Db(dir.path / "data" / "server.db")
      .Prepare(
          "UPDATE game_teams SET body = json_set(body, '$.branding.colorA', 'Emblem_Gradient_01', "
          "'$.branding.colorB', 'Emblem_Gradient_02')")
      .Run();
  auto s = Full(me);
  bj::object priced = s.at("team").at("branding").as_object();
  priced["emblem"] = "Emblem_11";  // 80 hard currency
  EXPECT_EQ(Refused("/setup/team", SetupBody(s, "Night Owls", "NOWL", "Coach K", "DE", &priced), me, 409),
            "branding.locked");
  const std::string kept = Identity(Full(me));
  const std::string buy = R"({"items":[{"id":"Emblem_11","type":"EMBLEM"}]})";
  SetHc(79);
  EXPECT_EQ(Refused("/emblem/buy", buy, me, 409), "emblem.funds") << "one short of the price";
  SetHc(100);
  s = Full(me);
  const std::string rich = Identity(s);
  EXPECT_EQ(Refused("/emblem/buy", R"({"items":[{"id":"Emblem_12","type":"EMBLEM"}]})", me, 409), "emblem.notForSale");
  EXPECT_EQ(Refused("/emblem/buy", R"({"items":[{"id":"Emblem_Gradient_24","type":"COLOR_AB"}]})", me, 409),
            "emblem.notForSale");
  EXPECT_EQ(Refused("/emblem/buy", R"({"items":[{"id":"Emblem_01","type":"EMBLEM"}]})", me, 409), "emblem.notForSale")
      << "a free item";
  EXPECT_EQ(Refused("/emblem/buy", R"({"items":[{"id":"Emblem_11","type":"COLOR_AB"}]})", me), "emblem.unknown");
  EXPECT_EQ(Refused("/emblem/buy",
                    R"({"items":[{"id":"Emblem_11","type":"EMBLEM"},{"id":"Emblem_11","type":"EMBLEM"}]})", me),
            "emblem.repeated");
  // Two items together cost more than the club has: neither is bought.
  EXPECT_EQ(Refused("/emblem/buy",
                    R"({"items":[{"id":"Emblem_11","type":"EMBLEM"},{"id":"Emblem_Gradient_23","type":"COLOR_AB"}]})",
                    me, 409),
            "emblem.funds");
  EXPECT_EQ(Identity(Full(me)), rich);
  auto bought = Ok("/emblem/buy", buy, me);
  EXPECT_EQ(bought.at("team").at("hc").as_int64(), 20);
  EXPECT_TRUE(Lists(bought, "emblems", "Emblem_11"));
  EXPECT_EQ(Refused("/emblem/buy", buy, me, 409), "emblem.owned");
  auto saved = Ok("/setup/team", SetupBody(s, "Night Owls", "NOWL", "Coach K", "DE", &priced), me);
  EXPECT_EQ(saved.at("team").at("branding").at("emblem").as_string(), "Emblem_11");
  EXPECT_EQ(Full(me).at("team").at("hc").as_int64(), 20) << "charged once";
  EXPECT_NE(kept, Identity(Full(me)));
}

// A new club's drawn branding is its own, priced or not: worn off for a free item, it can be worn again for nothing.
TEST_F(IdentityTest, TheDrawnBrandingStaysTheClubsAfterAChange) {
  Signed me = Login("identity-drawn");
  SetHc(100);
  Db(dir.path / "data" / "server.db")
      .Prepare(
          "UPDATE game_teams SET body = json_set(body, '$.branding.emblem', 'Emblem_11', '$.branding.colorA', "
          "'Emblem_Gradient_24', '$.branding.colorB', 'Emblem_Gradient_02')")
      .Run();
  auto s = Full(me);
  const bj::object drawn = s.at("team").at("branding").as_object();
  bj::object plain = drawn;
  plain["emblem"] = "Emblem_01";
  plain["colorA"] = "Emblem_Gradient_01";
  Ok("/setup/team", SetupBody(s, "Night Owls", "NOWL", "Coach K", "DE", &plain), me);
  auto after = Full(me);
  EXPECT_TRUE(Lists(after, "emblems", "Emblem_11"));
  EXPECT_TRUE(Lists(after, "colors", "Emblem_Gradient_24"));
  auto back = Ok("/setup/team", SetupBody(s, "Night Owls", "NOWL", "Coach K", "DE", &drawn), me);
  if (back.empty()) return;
  EXPECT_EQ(back.at("team").at("branding").at("emblem").as_string(), "Emblem_11");
  EXPECT_EQ(back.at("team").at("branding").at("colorA").as_string(), "Emblem_Gradient_24");
  EXPECT_EQ(Full(me).at("team").at("hc").as_int64(), 100) << "nothing charged";
}

// Two clubs of one league never share a name, whatever the case; a club keeps its own name with a new tag.
TEST_F(IdentityTest, ANameAnotherClubOfTheLeagueHasIsRefused) {
  Signed me = Login("identity-unique");
  auto s = Full(me);
  const auto& rankings = s.at("league").at("rankings").as_array();
  std::string other, own = std::string(s.at("team").at("name").as_string());
  for (auto& r : rankings)
    if (r.at("teamId") != s.at("team").at("teamId")) other = std::string(r.at("name").as_string());
  ASSERT_FALSE(other.empty());
  std::string shouted = other;
  for (auto& c : shouted) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(Refused("/setup/team", SetupBody(s, shouted, "NOWL"), me, 409), "name.taken");
  EXPECT_EQ(Ok("/setup/team", SetupBody(s, own, "NEW"), me).at("team").at("tag").as_string(), "NEW");
}

// Hostile bodies get a 4xx and change nothing; another club's session changes only its own identity, also with
// this club's state version.
TEST_F(IdentityTest, HostileBodiesAndAnotherClubsSessionChangeNothing) {
  Signed me = Login("identity-hostile");
  SetHc(500);
  auto s = Full(me);
  me.version = std::string(s["stateVersion"].as_string());
  const std::string kept = Identity(s);
  const std::string huge = "{\"name\":\"" + std::string(1 << 20, 'A') + "\",\"tag\":\"AB\"}";
  bj::object unknown = s.at("team").at("branding").as_object();
  unknown["colorA"] = "Emblem_Gradient_99";
  bj::object wrongType = s.at("team").at("branding").as_object();
  wrongType["emblem"] = 5;
  bj::object missing = s.at("team").at("branding").as_object();
  missing.erase("emblem");
  const std::vector<std::string> setup = {"{}",
                                          "[]",
                                          "5",
                                          "not json",
                                          huge,
                                          R"({"name":5,"tag":"AB"})",
                                          R"({"name":["Owls"],"tag":"AB"})",
                                          R"({"name":null,"tag":"AB"})",
                                          SetupBody(s, "Night Owls", "NOWL", "Coach K", "DE", &unknown),
                                          SetupBody(s, "Night Owls", "NOWL", "Coach K", "DE", &wrongType),
                                          SetupBody(s, "Night Owls", "NOWL", "Coach K", "DE", &missing),
                                          std::string(64, '[') + std::string(64, ']')};
  const std::vector<std::string> buy = {
      "{}",
      "[]",
      R"({"items":[]})",
      R"({"items":{}})",
      R"({"items":[5]})",
      R"({"items":[{"id":5,"type":"EMBLEM"}]})",
      R"({"items":[{"id":"Emblem_11","type":-1}]})",
      R"({"items":[{"id":"Emblem_11"}]})",
      R"({"items":[{"id":"Nope","type":"EMBLEM"}]})",
      R"({"items":[{"id":"Emblem_11","type":"emblem"}]})",
      "{\"items\":[{\"id\":\"" + std::string(1 << 20, 'E') + "\",\"type\":\"EMBLEM\"}]}"};
  for (auto& [path, bodies] :
       std::vector<std::pair<std::string, std::vector<std::string>>>{{"/setup/team", setup}, {"/emblem/buy", buy}})
    for (auto& body : bodies) {
      Answer a = Post(path, body, me);
      EXPECT_GE(a.status, 400) << path << " " << body.substr(0, 60);
      EXPECT_LT(a.status, 500) << path << " " << body.substr(0, 60);
      EXPECT_EQ(Identity(Full(me)), kept) << path << " " << body.substr(0, 60);
    }
  Signed theirs = Login("identity-hostile-theirs");
  for (const std::string* version : {&theirs.version, &me.version}) {
    Post("/setup/team", SetupBody(Full(theirs), "Their Owls", "THO"), theirs.session, *version);
    Post("/emblem/buy", R"({"items":[{"id":"Emblem_11","type":"EMBLEM"}]})", theirs.session, *version);
    EXPECT_EQ(Identity(Full(me)), kept);
  }
  EXPECT_EQ(Full(theirs).at("team").at("name").as_string(), "Their Owls");
}

}  // namespace
}  // namespace tolva::server::test
