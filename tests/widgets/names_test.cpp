#include "widgets/portrait/names.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "widgets/portrait/branding_edits.h"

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

// A reader learns the one field a pick wrote into the branding it saw, and nothing (so it looks at every field)
// after a look at no branding, for another record, after two edits, after an edit of another record or one whose
// field is not noted.
TEST(BrandingEditsTest, AReaderLearnsTheOneFieldWrittenSinceItLooked) {
  const auto a = std::make_shared<model::Branding>(), other = std::make_shared<model::Branding>();
  BrandingSeen seen;
  EXPECT_EQ(seen.OnlyEdited(a), std::nullopt) << "nothing seen";
  seen.Saw(a);
  EXPECT_EQ(seen.OnlyEdited(a), std::nullopt) << "nothing written";
  NoteBrandingEdit(*a, BrandingField::ColorB);
  EXPECT_EQ(seen.OnlyEdited(a), BrandingField::ColorB);
  EXPECT_EQ(seen.OnlyEdited(other), std::nullopt) << "another record";
  seen.Saw(a);
  NoteBrandingEdit(*a, BrandingField::Emblem);
  NoteBrandingEdit(*a, BrandingField::ColorA);
  EXPECT_EQ(seen.OnlyEdited(a), std::nullopt) << "two edits";
  const struct {
    const char* what;
    void (*edit)(model::Branding& seen, model::Branding& other);
  } cases[] = {
      {"another record's edit",
       [](model::Branding&, model::Branding& o) { NoteBrandingEdit(o, BrandingField::ColorA); }},
      {"an edit of no field", [](model::Branding&, model::Branding&) { model::NotePictureEdit(); }},
      {"an edit after the field's",
       [](model::Branding& s, model::Branding&) {
         NoteBrandingEdit(s, BrandingField::ColorA);
         model::NotePictureEdit();
       }},
  };
  for (const auto& c : cases) {
    seen.Saw(a);
    c.edit(*a, *other);
    EXPECT_EQ(seen.OnlyEdited(a), std::nullopt) << c.what;
  }
}

// A pick of each kind of item writes the field of that kind, and each field is priced as its kind.
TEST(BrandingEditsTest, EachFieldIsWrittenByAPickOfItsOwnKind) {
  model::Branding b;
  for (BrandingField f : kBrandingFields) {
    EXPECT_EQ(BrandingFieldPicked(&BrandingTypeOf(f), f == BrandingField::ColorA), f);
    EXPECT_EQ(&BrandingFieldOf(std::as_const(b), f), &BrandingFieldOf(b, f));
  }
  EXPECT_EQ(&BrandingFieldOf(b, BrandingField::JerseyPattern), &b.jerseyPattern);
  EXPECT_EQ(BrandingFieldPicked(nullptr, true), std::nullopt);
}
