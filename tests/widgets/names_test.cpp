#include "widgets/portrait/names.h"

#include <gtest/gtest.h>

#include <string>

using namespace tolva;

// A name written in place reads as the one written at every length, over one as long (the words written out),
// over one of another length, over a missing one and over itself; two names differing at their first, a middle or
// their last letter are told apart, and a missing one differs from an empty one.
TEST(ColourNamesTest, NamesAreWrittenAndComparedAtEveryLength) {
  for (size_t length : {1, 7, 8, 9, 15, 16, 17, 24, 31, 32, 33}) {
    std::string from(length, 'a');
    for (size_t i = 0; i < length; ++i) from[i] = char('a' + i % 26);
    for (const model::Str& before :
         {model::Str(std::string(length, 'z')), model::Str(std::string(5, 'z')), model::Str()}) {
      model::Str to = before;
      WriteName(to, from);
      EXPECT_EQ(to, from) << length;
      WriteName(to, to);
      EXPECT_EQ(to, from) << length << " over itself";
    }
    for (size_t at : {size_t(0), length / 2, length - 1}) {
      std::string other = from;
      other[at] = '#';
      EXPECT_FALSE(SameName(std::string_view(from), std::string_view(other))) << length << " differing at " << at;
      EXPECT_TRUE(SameName(model::Str(from), model::Str(from))) << length;
    }
  }
  model::Str none;
  WriteName(none, model::Str());
  EXPECT_FALSE(none);
  EXPECT_FALSE(SameName(model::Str(), model::Str(std::string())));
  EXPECT_TRUE(SameName(model::Str(), model::Str()));
}
