/*
 * Checks how delimited text is split into rows of cells, how broken quoting is reported, and how
 * the separator is guessed.
 */
#include "engine/services/table_reader.h"

#include <gtest/gtest.h>

using namespace tolva;

TEST(TableReader, QuotingTable) {
  struct Case {
    const char* text;
    char sep;
    TableRows rows;
  };
  // A line break inside quotes is kept as a single \n even when written \r\n. Blank lines give no
  // row, but a quoted empty text gives a row with one empty cell.
  const Case cases[] = {
      {"a,b\n1,2\n", ',', {{"a", "b"}, {"1", "2"}}},
      {"a,b\r\n1,2", ',', {{"a", "b"}, {"1", "2"}}},
      {"\"x,y\",\"say \"\"hi\"\"\"\n", ',', {{"x,y", "say \"hi\""}}},
      {"\"two\r\nlines\",z\n", ',', {{"two\nlines", "z"}}},
      {"a,,\n", ',', {{"a", "", ""}}},
      {"\"\"\n\n\nb\n", ',', {{""}, {"b"}}},
      {"k\tv,w\n\"t\tab\"\tq\n", '\t', {{"k", "v,w"}, {"t\tab", "q"}}},
  };
  for (auto& c : cases) EXPECT_EQ(ReadTable(c.text, c.sep), c.rows) << c.text;
}

TEST(TableReader, BrokenQuotesNameTheLine) {
  try {
    ReadTable("a\n\"open\nstill open", ',');
    FAIL() << "no error";
  } catch (const TableError& e) {
    EXPECT_STREQ(e.what(), "line 2: quote not closed");
  }
  EXPECT_THROW(ReadTable("\"a\"b,c\n", ','), TableError);
}

TEST(TableReader, GuessesTheSeparatorFromTheFirstLine) {
  EXPECT_EQ(GuessSeparator("key\ten\nx,y"), '\t');
  EXPECT_EQ(GuessSeparator("key,en\nx\ty"), ',');
  EXPECT_EQ(GuessSeparator("\"a\tb\",c\n"), ',');
}
