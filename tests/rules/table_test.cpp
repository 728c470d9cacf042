// The reader the rule tables share: column paths, rows, value parsers and the failures that stop a table.
#include "rules/table.h"

#include <gtest/gtest.h>

#include <functional>

#include "recording_logger.h"

using namespace tolva;
using namespace tolva::rules;

namespace {

// Cells are written as they stand, without quoting, so a cell given here must hold no tab, line
// break or quote. An empty cell still gets its tab: {"a", "", "b"} becomes "a", two tabs and "b".
std::string Tsv(std::initializer_list<std::vector<std::string>> rows) {
  std::string text;
  for (auto& row : rows) {
    for (size_t i = 0; i < row.size(); ++i) text += (i ? "\t" : "") + row[i];
    text += "\n";
  }
  return text;
}

// The order of the list is kept, so a comparison with the result also checks the order. An empty
// list gives "".
std::string Roles(const std::vector<Role>& roles) {
  std::string s;
  for (Role r : roles) s += (s.empty() ? "" : ",") + proto::TextName(r);
  return s;
}

}  // namespace

TEST(CsvParser, JoinsHeaderRowsIntoPathsAndReadsTheRightmostOfTwoEqualPaths) {
  test::RecordingLogger logger;
  // A column's path is read downwards through the three header rows, and an empty header cell
  // still adds its slash: the first column holds CHAMPION, ID and nothing, which gives
  // "CHAMPION/ID/", and the third gives "//TEAM".
  std::string text = Tsv({{"CHAMPION", "ID", "", "", "dup"},
                          {"ID", "", "", "TEAM", "x"},
                          {"", "", "TEAM", "", "x"},
                          {"a", "b", "c", "d", "e"},
                          {"d2", "", "", "", "d3"}});
  CsvParser csv(text, "T.tsv", &logger);
  for (int i = 0; i < 3; ++i) csv.ReadHeaderRow();
  csv.EndHeader();
  ASSERT_TRUE(csv.NextRow());
  EXPECT_EQ(csv.RequiredText("CHAMPION/ID/"), "a");
  EXPECT_EQ(csv.RequiredText("ID//"), "b");
  EXPECT_EQ(csv.RequiredText("//TEAM"), "c");
  EXPECT_EQ(csv.RequiredText("/TEAM/"), "d");
  EXPECT_EQ(csv.RequiredText("dup/x/x"), "e");
  // A path must match to its last slash. Two levels do not find a column whose path has three,
  // even where the third is empty.
  EXPECT_THROW(csv.RequiredText("CHAMPION/ID"), TableLoadError);
  ASSERT_TRUE(csv.NextRow());
  EXPECT_EQ(csv.RequiredText("dup/x/x"), "d3");
  EXPECT_FALSE(csv.NextRow());
  EXPECT_TRUE(logger.lines.empty());
}

TEST(CsvParser, SkipsEmptyAndBlankRowsAndKeepsQuotedCells) {
  // By source line: 1 is the header, 2 to 4 are empty or hold only tabs or spaces, 5 opens a row
  // whose quoted cell runs on into 6, 7 is empty, and 8 holds a quoted empty cell. Skipped lines
  // still count towards the place of a row.
  CsvParser csv("H\tN\r\n\r\n\t\t\n   \n\"a\tb\"\t\"say \"\"hi\"\"\nthere\"\r\n\n\"\"\t\n", "T.tsv", nullptr);
  csv.ReadHeaderRow();
  csv.EndHeader();
  ASSERT_TRUE(csv.NextRow());
  EXPECT_EQ(csv.RowPlace().line, 5);
  EXPECT_EQ(csv.RequiredText("H"), "a\tb");
  EXPECT_EQ(csv.RequiredText("N"), "say \"hi\"\nthere");
  ASSERT_TRUE(csv.NextRow());  // a quoted empty cell is not a blank row
  EXPECT_EQ(csv.RowPlace().line, 8);
  EXPECT_EQ(csv.RequiredText("H"), "");
  EXPECT_FALSE(csv.NextRow());
}

TEST(CsvParser, FailsWithThePlaceOfTheFault) {
  struct Case {
    std::string text;
    std::function<void(CsvParser&)> read;
    std::string what;
  };
  // NextRow's result is dropped here because a faulty first data row already throws inside this
  // helper, as the text after a closing quote does. The unclosed quote sits in the second data
  // row, so that case calls NextRow once more.
  auto header = [](CsvParser& csv) {
    csv.ReadHeaderRow();
    csv.EndHeader();
    csv.NextRow();
  };
  // The expected text starts with file, line and column. Columns count from 1, and 0 stands where
  // no single cell is at fault, such as the end of the file or a column that does not exist. A row
  // that is too short is reported at the column it fails to reach: one cell under N and M gives
  // column 2.
  Case cases[] = {
      {"", [](CsvParser& csv) { csv.SkipRow(); }, "T.tsv:1:0: Cannot skip row, reached end of file already"},
      {"\n\n", [](CsvParser& csv) { csv.ReadHeaderRow(); },
       "T.tsv:3:0: Cannot read header row, reached end of file already"},
      {"A\tB\nA\tB\tC\n", [](CsvParser& csv) { csv.ReadHeaderRow(), csv.ReadHeaderRow(); },
       "T.tsv:2:3: header row has more cells than the first header row"},
      {"N\n\n7\n\"cut", [&](CsvParser& csv) { header(csv), csv.NextRow(); }, "T.tsv:4:1: quote not closed"},
      {"N\n\"a\"b\n", header, "T.tsv:2:1: text after a closing quote"},
      {"N\tM\n1\t2x\n", [&](CsvParser& csv) { header(csv), csv.RequiredInt("M"); },
       "T.tsv:2:2: M: '2x' is not an integer"},
      {"N\tM\n1\t99999999999\n", [&](CsvParser& csv) { header(csv), csv.RequiredInt("M"); },
       "T.tsv:2:2: M: '99999999999' is not an integer"},
      {"N\tM\n1\t1.5.2\n", [&](CsvParser& csv) { header(csv), csv.RequiredFloat("M"); },
       "T.tsv:2:2: M: '1.5.2' is not a number"},
      {"N\tM\n1\n", [&](CsvParser& csv) { header(csv), csv.OptionalText("M"); },
       "T.tsv:2:2: row ends before column M (1 cells)"},
      {"N\n1\n", [&](CsvParser& csv) { header(csv), csv.RequiredText("Q"); },
       "T.tsv:2:0: required column Q does not exist"},
  };
  for (auto& c : cases) {
    CsvParser csv(c.text, "T.tsv", nullptr);
    // A read that returns normally is a failure too. Only TableLoadError is caught, so an
    // exception of another type fails the test instead of passing for the expected fault.
    try {
      c.read(csv);
      ADD_FAILURE() << "no failure for " << c.what;
    } catch (const TableLoadError& e) {
      EXPECT_EQ(std::string(e.what()), c.what);
    }
  }
  // Asking for a row before the header has been read and ended is a mistake of the caller, not of
  // the table, hence logic_error and not TableLoadError.
  CsvParser early("N\n1\n", "T.tsv", nullptr);
  EXPECT_THROW(early.NextRow(), std::logic_error);
}

TEST(CsvParser, RequiredNumbersUseTheInvariantFormat) {
  // Spaces around the number and a leading plus are accepted, but an integer takes no decimal
  // point, even where the fraction is zero.
  EXPECT_EQ(ParseTableInt(" -12 "), -12);
  EXPECT_EQ(ParseTableInt("+7"), 7);
  EXPECT_EQ(ParseTableInt("1.0"), std::nullopt);
  EXPECT_EQ(ParseTableFloat("0.5"), 0.5f);
  EXPECT_EQ(ParseTableFloat("1,000.25"), 1000.25f);
  EXPECT_EQ(ParseTableFloat("-2e-1"), -0.2f);
  // The comma is dropped without a check of the group's length, so "0,5" is read as 05.
  EXPECT_EQ(ParseTableFloat("0,5"), 5.f);  // the comma is a thousands separator, never a decimal point
  // "1e99" is well formed but beyond the range of a float, and it gives no value rather than
  // infinity.
  for (const char* bad : {"", "inf", "nan", "0x10", "1e99", "--1", "1.2.3"})
    EXPECT_EQ(ParseTableFloat(bad), std::nullopt) << bad;
}

TEST(CsvParser, ValueParsersGiveTheirFallbackAndSayWhy) {
  // Every parser is wrapped to return text, so that parsers of different result types can share
  // one table of cases.
  struct Case {
    std::function<std::string(const Cell&)> parse;
    std::string text;
    std::string value;
    std::string logged;  // after "CSV Error: Invalid F in T.tsv"
  };
  auto roles = [](const Cell& c) { return Roles(ListOfRoles(c)); };
  // A null result becomes "none", which keeps it apart from a location with an empty list of
  // roles.
  auto located = [](const Cell& c) {
    auto r = RolesAtLocationOrNull(c);
    return r ? Roles(r->roles) + "@" + proto::TextName(r->location) : "none";
  };
  auto boolean = [](const Cell& c) { return std::string(BoolOrFalse(c) ? "true" : "false"); };
  // Despite its name this parser does not throw on a bad cell: it logs and gives Unspecified. A
  // blank cell is logged as well, whereas EnumOrDefault takes a blank silently.
  auto tactic = [](const Cell& c) { return proto::TextName(ParseRequiredEnum<TacticId>(c)); };
  auto mutation = [](const Cell& c) { return proto::TextName(EnumOrDefault<PlayMutation>(c)); };
  auto number = [](const Cell& c) { return std::to_string(IntOrZero(c)); };
  auto maybeFloat = [](const Cell& c) {
    auto f = FloatOrNull(c);
    return f ? std::to_string(*f) : "none";
  };
  // An empty last field means that nothing may be logged. Only the exact text TRUE is true, and
  // other words are false without a message. Enum names match whatever their case and underscores,
  // so map_play and MapPlay are the same member.
  Case cases[] = {
      {boolean, "TRUE", "true", ""},
      {boolean, "true", "false", ""},
      {boolean, "True", "false", ""},
      {boolean, "YES", "false", ""},
      {roles, "ALL", "Top,Jng,Mid,Bot,Sup", ""},
      {roles, "mid", "Mid", ""},
      {roles, "MID", "Mid", ""},
      {roles, "  ", "", ""},
      {roles, "MIDDLE", "", ": Expected Role or ALL or empty, but got 'MIDDLE'"},
      {located, "TOP@MID_L", "Top@MidL", ""},
      {located, "ALL@B00", "Top,Jng,Mid,Bot,Sup@B00", ""},
      {located, "", "none", ""},
      {located, "TOP", "none", ": 'TOP' has 1 part(s)"},
      {located, "TOP@MID_L@B00", "none", ": 'TOP@MID_L@B00' has 3 part(s)"},
      {located, "TOP@UNSPECIFIED", "none", ": Second part is not a location reference: UNSPECIFIED"},
      {located, "@MID_L", "none", ": First part is not a role: "},
      {tactic, "map_play", "MapPlay", ""},
      {tactic, "MapPlay", "MapPlay", ""},
      {tactic, "7", "7", ""},  // a number is a value even where no member has it
      {tactic, "MAPPLAY!", "Unspecified", ": 'MAPPLAY!' is not a valid TacticId"},
      {tactic, "", "Unspecified", ": '' is not a valid TacticId"},
      {mutation, " ", "Unspecified", ""},
      {mutation, "SPLIT_131", "Split131", ""},
      {number, "", "0", ""},
      {number, "0.5", "0", ": Expected int but got '0.5'"},
      {maybeFloat, "0.5", "0.500000", ""},
      {maybeFloat, "half", "none", ": Expected float but got 'half'"},
  };
  for (auto& c : cases) {
    test::RecordingLogger logger;
    Cell cell{c.text, "F", "T.tsv", {"T.tsv", 3, 2}, &logger};
    EXPECT_EQ(c.parse(cell), c.value) << c.text;
    // The whole log is compared, so a message too many fails the case just as a missing one does.
    std::vector<std::string> expected;
    if (!c.logged.empty()) expected.push_back("T.tsv:3:2: CSV Error: Invalid F in T.tsv" + c.logged);
    EXPECT_EQ(logger.lines, expected) << c.text;
  }
}

TEST(CsvParser, OptionalColumnsReportEachRowThatLacksThem) {
  test::RecordingLogger logger;
  std::string text = Tsv({{"N", "P"}, {"1", "x"}, {"2", "3"}});
  CsvParser csv(text, "T.tsv", &logger);
  csv.ReadHeaderRow();
  csv.EndHeader();
  std::vector<int> read;
  while (csv.NextRow()) {
    // Q is not in the header, so both rows give 0 and log a line. Its place has column 0, as there
    // is no cell to point at.
    read.push_back(csv.OptionalInt("Q"));
    read.push_back(csv.OptionalInt("P"));
    // An exception from the caller's own parser does not leave Optional: the fallback -1 is
    // returned and the exception's text ends the logged line.
    read.push_back(csv.Optional(-1, [](const Cell& c) -> int { throw std::runtime_error("no"); }, "N"));
  }
  // Three values per row, in the order Q, P, N. P falls back to 0 on "x" and then reads 3, so the
  // second row logs two lines where the first logs three.
  EXPECT_EQ(read, (std::vector<int>{0, 0, -1, 0, 3, -1}));
  EXPECT_EQ(logger.lines, (std::vector<std::string>{
                              "T.tsv:2:0: Field Q does not exist in T.tsv",
                              "T.tsv:2:2: Cannot parse T.tsv field P (value: x) as Int32",
                              "T.tsv:2:1: Couldn't parse N from T.tsv (value: 1): no",
                              "T.tsv:3:0: Field Q does not exist in T.tsv",
                              "T.tsv:3:1: Couldn't parse N from T.tsv (value: 2): no",
                          }));
}
