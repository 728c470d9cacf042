/*
 * Checks the JSON writer, reader, string escaper and masking against exact texts and values. Team
 * and its nested Player list their members once in Describe, and that single list drives both
 * directions: ToJson writes members in its order, while FromJson accepts them in any order and
 * leaves a member alone when the document lacks it. Failures arrive as JsonError, whose text
 * carries the path to the member at fault.
 */
#include "engine/services/json.h"
#include "engine/core/enum_members.h"

#include <gtest/gtest.h>

#include <map>

using namespace tolva;

namespace {

// The order matters to the tests: Bench is value 0, so omitDefaults drops it, and a document
// giving the number 2 for a role reads as Support.
enum class Role { Bench, Carry, Support };

struct Player {
  std::string name;
  Role role = Role::Bench;
  int rating = 0;
  void Describe(Fields& f) { f("name", name)("role", role)("rating", rating); }
};

// Holds one member for each kind of value the reader and writer handle. afterReads is left out of
// Describe, so it reaches no document and counts only calls of the hook below.
struct Team {
  std::string name;
  int64_t funds = 0;
  bool active = false;
  float morale = 0;
  double ratio = 0;
  Color color;
  Vec2 spot;
  std::optional<int> rank;
  std::vector<Player> players;
  std::map<std::string, int> prices;
  int afterReads = 0;
  void Describe(Fields& f) {
    f("name", name)("funds", funds)("active", active)("morale", morale)("ratio", ratio)("color", color);
    f("spot", spot)("rank", rank)("players", players)("prices", prices);
  }
  void OnAfterRead() { ++afterReads; }
};

}  // namespace

// The names given here are the texts a role has in a document, as in "role":"Carry". Any other
// text is refused with "unknown name".
TOLVA_ENUM_MEMBERS(Role, Bench, Carry, Support);

TEST(Json, WritesInDeclarationOrderWithOptions) {
  Team t;
  t.name = "Kites";
  // This is 2^53 + 1, the first whole number a double can't hold. Passing through a double would
  // turn it into 9007199254740992, so the exact text proves integers keep their own path.
  t.funds = 9007199254740993;
  // Widened to a double, 0.1f would print as 0.10000000149011612. The expected 0.1 requires the
  // shortest digits that still name the float.
  t.morale = 0.1f;
  t.color = Color{1, 0, 0, 1};
  t.players = {{"Ana", Role::Carry, 7}, {"", Role::Bench, 0}};
  t.prices = {{"gold", 5}};
  EXPECT_EQ(ToJson(t, {.compact = true}),
            R"({"name":"Kites","funds":9007199254740993,"active":false,"morale":0.1,"ratio":0,"color":"#ff0000ff",)"
            R"("spot":[0,0],"rank":null,"players":[{"name":"Ana","role":"Carry","rating":7},)"
            R"({"name":"","role":"Bench","rating":0}],"prices":{"gold":5}})");
  // Zeros, false, member 0 and empty optionals go; empty text and lists stay.
  EXPECT_EQ(ToJson(t, {.omitDefaults = true, .compact = true}),
            R"({"name":"Kites","funds":9007199254740993,"morale":0.1,"color":"#ff0000ff","spot":[0,0],)"
            R"("players":[{"name":"Ana","role":"Carry","rating":7},{"name":""}],"prices":{"gold":5}})");
  // Without options the text is indented by two spaces a level, and quotes and line breaks inside
  // a value are escaped.
  Player p{"A\"b\n", Role::Support, 1};
  EXPECT_EQ(ToJson(p), "{\n  \"name\": \"A\\\"b\\n\",\n  \"role\": \"Support\",\n  \"rating\": 1\n}");
}

TEST(Json, RoundTripsExactly) {
  Team t;
  t.name = "Kites \xC3\xA9";
  t.funds = -9007199254740993;
  t.active = true;
  // A third has no finite binary or decimal form, so the equality check further down holds only if
  // enough digits are written to restore the same float.
  t.morale = 1.0f / 3;
  t.ratio = 0.1 + 0.2;
  // The alpha is a whole number of 255ths because a colour is written with two hex digits a
  // channel: 128 becomes 80 and returns unchanged.
  t.color = Color::Hex(0x3ddc97, 128 / 255.f);
  t.spot = {1.5f, -2};
  // An optional holding 0 must come back as 0 and not as empty, which a test of the value's truth
  // alone would confuse.
  t.rank = 0;
  t.players = {{"Ana", Role::Support, 3}};
  t.prices = {{"a", 1}, {"b", 2}};
  Team back;
  FromJson(ToJson(t), back);
  // Comparing the two texts covers the members without a check of their own below, such as
  // players, prices and spot.
  EXPECT_EQ(ToJson(back), ToJson(t));
  EXPECT_EQ(back.funds, -9007199254740993);
  EXPECT_EQ(back.morale, t.morale);
  EXPECT_EQ(back.ratio, t.ratio);
  EXPECT_EQ(back.rank, 0);
  EXPECT_EQ(back.afterReads, 1);
}

TEST(Json, AnAppendedStringIsEscapedAndReadsBack) {
  const std::string text = "a\"b\\c\n\t\x01 \xC3\xA9";
  std::string out = "[";
  AppendJsonString(out, text);
  out += "]";
  EXPECT_EQ(out, "[\"a\\\"b\\\\c\\n\\t\\u0001 \xC3\xA9\"]");
  std::vector<std::string> back;
  FromJson(out, back);
  EXPECT_EQ(back, std::vector<std::string>{text});
}

TEST(Json, ReadsHandWrittenDocuments) {
  Team t;
  // Name and rank get values before the read, so that a reset to empty would show.
  t.name = "kept";
  t.rank = 4;
  FromJson(R"({"funds": 9007199254740993, "unknown": {"deep": [1, 2]}, "rank": null, "active": null,
               "players": [{"name": "Bo", "role": 2, "extra": true}, {"role": "Carry"}],
               "color": "#102030", "morale": 2, "spot": [3, 4.5]})",
           t);
  EXPECT_EQ(t.funds, 9007199254740993);
  EXPECT_EQ(t.name, "kept");  // missing members keep their value
  EXPECT_EQ(t.rank, 4);       // null members are ignored
  // An ASSERT, because the next lines index both players and must not run on a shorter list.
  ASSERT_EQ(t.players.size(), 2u);
  EXPECT_EQ(t.players[0].role, Role::Support);
  EXPECT_EQ(t.players[1].role, Role::Carry);
  EXPECT_EQ(t.color, Color::Hex(0x102030));
  EXPECT_EQ(t.morale, 2.f);
  EXPECT_EQ(t.spot, (Vec2{3, 4.5f}));
}

TEST(Json, ErrorsNameTheMember) {
  struct Case {
    const char* doc;
    const char* error;
  };
  // Paths join members with dots and count list elements from 0; an error at the top level has no
  // path. The numbers sit just past a limit: 3000000000 exceeds an int's 2147483647,
  // 9223372036854775808 is int64's largest plus one, and 4294967296 is 2^32, which would turn into
  // 0, a valid Bench, if cut to 32 bits.
  const Case cases[] = {
      {R"({"players": [{}, {}, {}, {"role": 5.5}]})", "players[3].role: expected an integer"},
      {R"({"players": [{"name": 3}]})", "players[0].name: expected text"},
      {R"({"players": [{"role": "Tank"}]})", "players[0].role: unknown name 'Tank'"},
      {R"({"players": [{"rating": 3000000000}]})", "players[0].rating: number out of range"},
      {R"({"funds": 9223372036854775808})", "funds: number out of range"},
      {R"({"funds": 1e300})", "funds: number out of range"},
      {R"({"morale": 1e39})", "morale: number out of range"},
      {R"({"ratio": 0e393647})", "not JSON: a number out of range"},
      {R"({"spot": [0, -3.5e38]})", "spot[1]: number out of range"},
      {R"({"players": [{"role": 4294967296}]})", "players[0].role: number out of range"},
      {R"({"prices": {"gold": "x"}})", "prices.gold: expected an integer"},
      {R"({"color": "red"})", "color: expected a colour \"#rrggbbaa\""},
      {R"({"spot": [1]})", "spot: expected a list of 2 numbers"},
      {R"([1])", "expected an object"},
      {R"({"name": )", "not JSON: incomplete JSON"},
  };
  for (auto& c : cases) {
    Team t;
    try {
      FromJson(c.doc, t);
      // Without this line a document that is wrongly accepted would pass unnoticed. ADD_FAILURE,
      // unlike FAIL, lets the loop go on to the remaining cases.
      ADD_FAILURE() << "no error for " << c.doc;
    } catch (const JsonError& e) {
      EXPECT_STREQ(e.what(), c.error);
    }
  }
}

TEST(Json, LimitsDepthAndSize) {
  std::vector<std::vector<int>> v;
  std::string deep = std::string(100, '[') + std::string(100, ']');
  EXPECT_THROW(FromJson(deep, v), JsonError);
  // Two brackets on each side of 2000 digits make 2004 bytes, about twice the limit passed below.
  std::string big = "[[" + std::string(2000, '1') + "]]";
  EXPECT_THROW(FromJson(big, v, {.maxBytes = 1000}), JsonError);
  // Reuses the vector from the two refused reads: the result must hold exactly these two lists,
  // whatever those reads left in it.
  FromJson("[[1, 2], []]", v);
  EXPECT_EQ(v, (std::vector<std::vector<int>>{{1, 2}, {}}));
}

TEST(Json, MaskingHidesNamedMembersAnywhere) {
  // Masking goes by member name at any depth and replaces the whole value, so the object under
  // "session" disappears as one "***". The text "session" as the value of "x" stays.
  EXPECT_EQ(MaskJson(R"({"user": "ana", "authId": "s3cr3t", "list": [{"session": {"a": 1}}, {"x": "session"}]})",
                     {"authId", "session"}),
            R"({"user":"ana","authId":"***","list":[{"session":"***"},{"x":"session"}]})");
  std::string broken = R"({"authId": "s3cr3t", )";
  // Members can't be told apart in a text that doesn't parse, so none of it is returned, only a
  // note with its length.
  std::string masked = MaskJson(broken, {"authId"});
  EXPECT_EQ(masked.find("s3cr3t"), std::string::npos);
  EXPECT_NE(masked.find("withheld"), std::string::npos);
  // The parser would give this back as NaN, which is not JSON either.
  std::string nan = R"({"n": 0e393647})";
  EXPECT_EQ(MaskJson(nan, {}), "(not JSON, " + std::to_string(nan.size()) + " bytes withheld)");
}

// Members are looked for first where the last one found left off: any order, gaps and names that are prefixes of
// another's still read each member once and as written.
TEST(Json, ReadsMembersInAnyOrderWithGaps) {
  // The second document is the first in reverse; all three must give the same values. In the
  // third, "nam" and "names" hold numbers, so taking either for "name" would put a number where
  // text is expected and fail.
  const char* docs[] = {
      R"({"name":"Kites","funds":7,"active":true,"morale":0.5,"rank":3,"players":[{"name":"Ana","rating":4}]})",
      R"({"players":[{"rating":4,"name":"Ana"}],"rank":3,"morale":0.5,"active":true,"funds":7,"name":"Kites"})",
      (R"({"funds":7,"x":1,"name":"Kites","nam":2,"rank":3,"active":true,"names":0,"morale":0.5,)"
       R"("players":[{"role":null,"rating":4,"name":"Ana"}]})"),
  };
  for (const char* doc : docs) {
    // A fresh Team for each document, so that a value read from an earlier one can't satisfy the
    // checks.
    Team t;
    FromJson(doc, t);
    EXPECT_EQ(t.name, "Kites") << doc;
    EXPECT_EQ(t.funds, 7) << doc;
    EXPECT_TRUE(t.active) << doc;
    EXPECT_EQ(t.morale, 0.5f) << doc;
    EXPECT_EQ(t.rank, 3) << doc;
    ASSERT_EQ(t.players.size(), 1u) << doc;
    EXPECT_EQ(t.players[0].name, "Ana") << doc;
    EXPECT_EQ(t.players[0].rating, 4) << doc;
  }
}

// The parser gives a huge exponent back as an infinity or NaN: refused where a member reads it, left with the
// members nothing reads.
TEST(Json, ANumberOutOfRangeIsRefusedWhereItIsRead) {
  Team t;
  // Team has no member "note", so the number inside it is never converted and the read succeeds.
  FromJson(R"({"name":"Kites","note":{"x":[0e393647]}})", t);
  EXPECT_EQ(t.name, "Kites");
  for (const char* doc : {R"({"spot":[0e393647, 1]})", R"({"funds":1e400})", R"({"players":[{"role":-1e400}]})"})
    EXPECT_THROW(FromJson(doc, t), JsonError) << doc;
}
