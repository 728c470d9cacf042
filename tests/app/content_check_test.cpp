/*
 * Runs the content check over small folders of YAML written to a temporary directory and compares
 * the errors, warnings and counts it reports. A text type, an asset class and a component class
 * are registered here like the game's own, so a test's YAML goes through the same parsing and
 * field checks. The check reads from disk, so a test writes its files first and runs the check
 * again after changing one. Many expectations hold line numbers: a line added to a YAML text moves
 * them.
 */
#include "app/content_check.h"
#include "engine/core/build_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>

#include "engine/content/node.h"
#include "engine/scene/asset.h"
#include "engine/scene/callbacks.h"
#include "engine/scene/component.h"
#include "engine/scene/registry.h"

using namespace tolva;
namespace fs = std::filesystem;

namespace {

/// A text key whose check, like a localisation term's, knows which keys exist.
struct Term {
  std::string key;
};

}  // namespace

// Gives the field system its description of Term, built once on first use. It stands outside the
// unnamed namespace because a specialisation has to be declared in a namespace that encloses the
// template, and before the Describe methods that use Term as a field.
template <>
struct tolva::TypeOfCustom<Term> {
  static const TypeInfo& Get() {
    static const TypeInfo info = [] {
      TypeInfo t{Kind::Custom, "term"};
      t.assign = &detail::AssignAs<Term>;
      // Takes any text, so a bad key is not a parse error; it is left for `check` to find.
      t.parse = [](void* p, std::string_view s, std::string&) {
        static_cast<Term*>(p)->key = std::string(s);
        return true;
      };
      t.print = [](const void* p) { return static_cast<const Term*>(p)->key; };
      // Returns the problem, or an empty string where there is none: "badTitle" gives "unknown
      // term badTitle", "fine" gives "".
      t.check = [](const void* p) -> std::string {
        const std::string& k = static_cast<const Term*>(p)->key;
        return k.starts_with("bad") ? "unknown term " + k : "";
      };
      return t;
    }();
    return info;
  }
};

namespace {

struct Line {
  Term term;
  void Describe(Fields& f) { f("term", term); }
};

struct CheckGlossary : Asset {
  Term term;
  void Describe(Fields& f) override { f("term", term); }
};
TOLVA_ASSET(CheckGlossary);

// Holds a Term in each shape that the checks must reach into: plain, in a list, in a map,
// optional, in a nested struct and in a list of structs. The link and the callbacks serve the
// tests of unknown assets, hand-wired links and operations.
struct CheckCaption : Component {
  Term title;
  Handle<CheckGlossary> glossary;
  Callbacks onTap;
  std::vector<Term> lines;
  std::map<std::string, Term> byName;
  std::optional<Term> maybe;
  Line inner;
  std::vector<Line> rows;
  void Describe(Fields& f) override {
    // These names are the keys in YAML and also make the path in an error, as in "lines[1]",
    // "byName.b" or "rows[1].term".
    f("title", title)("lines", lines)("byName", byName)("maybe", maybe)("inner", inner)("rows", rows);
    f("glossary", glossary)("onTap", onTap);
  }
};
TOLVA_COMPONENT(CheckCaption);

class ContentCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep the folders of tests that run at the same time
    // apart.
    dir = fs::temp_directory_path() / ("tolva-check-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    for (auto sub : {"templates", "scenes", "assets"}) fs::create_directories(dir / sub);
  }
  void TearDown() override { fs::remove_all(dir); }
  void Write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
  // Parses the file again to get the place of a top-level key, so an expectation need not spell
  // out the line. The key must exist, as the result of Get is used unchecked.
  std::string WhereOf(const std::string& rel, const std::string& key) {
    return ParseYamlFile((dir / rel).string()).Get(key)->Where();
  }
  // The first error that contains `part`, or "" if there is none, so comparing with "" checks that
  // an error is absent.
  std::string Find(const ContentReport& r, const std::string& part) {
    for (auto& e : r.errors)
      if (e.find(part) != std::string::npos) return e;
    return "";
  }
  static std::string All(const ContentReport& r) {
    std::string s;
    for (auto& e : r.errors) s += e + "\n";
    return s;
  }

  fs::path dir;
};

}  // namespace

TEST_F(ContentCheckTest, CleanContentPasses) {
  Write("templates/captions.yaml", "Good:\n  CheckCaption: {title: fine, lines: [a, b], maybe: c}\n");
  Write("scenes/Boot.yaml", "- use: Good\n- name: Plain\n");
  Write("assets/words.yaml", "Words: {CheckGlossary: {term: hello}}\n");
  ContentReport r = CheckContent(dir.string());
  EXPECT_TRUE(r.errors.empty()) << All(r);
  EXPECT_EQ(r.templates, 1);
  EXPECT_EQ(r.scenes, 1);
  EXPECT_EQ(r.assets, 1);
  // Shows that values were looked at, since an empty error list alone would also come from a check
  // that skipped them.
  EXPECT_GT(r.values, 0);
  EXPECT_NE(r.Summary().find("no errors"), std::string::npos) << r.Summary();
}

TEST_F(ContentCheckTest, ValueChecksReachNestedFieldsWithFileAndLine) {
  Write("templates/captions.yaml", R"(Good:
  CheckCaption: {title: fine}
Bad:
  CheckCaption:
    title: badTitle
    lines: [ok, badLine]
    byName: {a: fine, b: badKey}
    maybe: badMaybe
    inner: {term: badInner}
    rows: [{term: ok}, {term: badRow}]
)");
  Write("scenes/Main.yaml", "- name: Panel\n  CheckCaption: {title: badScene}\n");
  Write("assets/words.yaml", "# words\nWords: {CheckGlossary: {term: badAsset}}\n");
  ContentReport r = CheckContent(dir.string());
  std::string bad = WhereOf("templates/captions.yaml", "Bad") + ": ";
  for (const char* field :
       {"title: unknown term badTitle", "lines[1]: unknown term badLine", "byName.b: unknown term badKey",
        "maybe: unknown term badMaybe", "inner.term: unknown term badInner", "rows[1].term: unknown term badRow"}) {
    std::string e = Find(r, field);
    // rfind with position 0 finds the prefix at the very start or not at all. The six errors share
    // one prefix, the place of the template, and the field path tells them apart.
    EXPECT_EQ(e.rfind(bad, 0), 0u) << field << " in:\n" << All(r);
  }
  EXPECT_NE(Find(r, "Panel CheckCaption title: unknown term badScene").find("Main.yaml:1: "), std::string::npos)
      << All(r);
  EXPECT_EQ(Find(r, "$Words term: unknown term badAsset").rfind(WhereOf("assets/words.yaml", "Words"), 0), 0u)
      << All(r);
  EXPECT_EQ(r.errors.size(), 8u) << All(r);
}

TEST_F(ContentCheckTest, LoadErrorsOfEveryKindAreCollectedWithTheirPlace) {
  Write("templates/broken.yaml", R"(UsesMissing:
  use: Nowhere
NeedsParam:
  params: [label]
  CheckCaption: {title: =label}
)");
  Write("scenes/Main.yaml", R"(- name: A
  Nope: {}
- name: B
  CheckCaption: {colour: red}
- name: C
  CheckCaption: {glossary: $NoSuchAsset}
- name: E
  CheckCaption: {onTap: [{call: $Words.Shout}]}
)");
  Write("scenes/Other.yaml", "- name: D\n  CheckCaption: {rows: [{term: ok, size: 3}]}\n");
  Write("assets/a.yaml", "Thing: {NoSuchClass: {}}\nWords: {CheckGlossary: {term: hi}}\n");
  ContentReport r = CheckContent(dir.string());
  const std::regex place(R"(^.+\.yaml:[1-9][0-9]*: .+)");
  for (auto& e : r.errors) EXPECT_TRUE(std::regex_match(e, place)) << e;
  for (const char* says : {"unknown template Nowhere", "unknown type or field \"Nope\"", "has no field \"colour\"",
                           "has no field \"size\"", "unknown asset class NoSuchClass", "unknown asset NoSuchAsset",
                           "no operation Shout"}) {
    EXPECT_NE(Find(r, says), "") << says << " missing from:\n" << All(r);
  }
  EXPECT_NE(Find(r, "\"Nope\"").find("Main.yaml:2"), std::string::npos) << All(r);
  EXPECT_EQ(Find(r, "needs the parameter"), "") << "a template with parameters is checked where it is used";
  EXPECT_NE(r.Summary().find("errors"), std::string::npos);
}

TEST_F(ContentCheckTest, AMissingFolderIsAnError) {
  ContentReport r = CheckContent((dir / "absent").string());
  ASSERT_EQ(r.errors.size(), 1u) << All(r);
  EXPECT_NE(r.errors[0].find("no content folder"), std::string::npos);
}

TEST_F(ContentCheckTest, RuleTableProblemsArePlacedAtTheirFileAndLine) {
  fs::copy(tolva::build_paths::SourceDir() / "content/rules", dir / "rules");
  EXPECT_TRUE(CheckContent(dir.string()).errors.empty()) << All(CheckContent(dir.string()));

  std::ifstream in(dir / "rules/Champions.tsv");
  std::string champions((std::istreambuf_iterator<char>(in)), {});
  // Replaces the first match, whose 6 characters are two tabs and the four letters between them.
  // The tabs keep the search to a whole cell.
  champions.replace(champions.find("\tTANK\t"), 6, "\tTANKY\t");  // on line 4, the first champion
  Write("rules/Champions.tsv", champions);
  Write("rules/XpFromKills.tsv", "Kills\tXP\n0\t0\n2\t90\n");
  ContentReport r = CheckContent(dir.string());
  std::string folder = (dir / "rules").string();
  EXPECT_EQ(r.errors, (std::vector<std::string>{
                          folder + "/Champions.tsv:4: CSV Error: Invalid CHAMPION/Class in Champions.tsv: 'TANKY' "
                                   "is not a valid ChampionClass",
                          folder + "/XpFromKills.tsv:3: Expected Kills column to count from 0 upwards with no gaps"}));

  fs::remove(dir / "rules/Plays.tsv");
  // The two altered tables are still in place, yet this is the single error: a table that cannot
  // be opened is reported alone, with 0 as its line.
  EXPECT_EQ(CheckContent(dir.string()).errors,
            std::vector<std::string>{folder + "/Plays.tsv:0: cannot open " + folder + "/Plays.tsv"});
}

TEST_F(ContentCheckTest, WarnsOfTextAndTouchTargetsUnderTheirSmallestSize) {
  // Text of exactly 27 passes and 22 does not; a minSize of 16 counts even with no size given, and
  // a size that comes from a parameter is not judged. Tap is 240 wide, but its height of 80 is
  // under 88, so the warning names the height's line. Plain is lower still, but has no button.
  Write("templates/small.yaml", R"(Small:
  children:
    - {name: Fine, label: {text: a, size: 27, minSize: 27}}
    - {name: Tiny, label: {text: b, size: 22}}
    - {name: Shrinks, TextWithStylesheet: {text: c, minSize: 16}}
    - {name: Param, label: {text: d, size: =size}}
    - name: Tap
      button: {}
      height: 80
      width: 240
    - {name: Chip, size: [120, 64], button: {}}
    - {name: Plain, height: 40}
)");
  Write("scenes/Main.yaml", "- {name: Go, size: [96, 96], button: {}}\n");
  ContentReport r = CheckContent(dir.string());
  std::string at = (dir / "templates/small.yaml").string() + ":";
  EXPECT_EQ(r.tooSmall, (std::vector<std::string>{
                            at + "4: warning: text of size 22 units is under the 27 a player reads",
                            at + "5: warning: text of minSize 16 units is under the 27 a player reads",
                            at + "9: warning: a tappable object 80 units across is under the 88 of a touch target",
                            at + "11: warning: a tappable object 64 units across is under the 88 of a touch target",
                        }));
}

TEST_F(ContentCheckTest, WarnsWhereContentRestatesADefaultOrWiresALinkAutoLinkingFinds) {
  Write("templates/captions.yaml", R"(Restating:
  label: {text: "", wrap: true, size: 30}
  CheckCaption: {title: "", glossary: $Words}
Saying:
  label: {text: hi, wrap: false, color: "#ffffff"}
  CheckCaption: {title: fine}
WithParams:
  params: [label]
  CheckCaption: {title: =label}
)");
  // The empty label reaches CheckCaption.title through a parameter, and the expected list has no
  // warning for it, unlike the title written out in Restating.
  Write("scenes/Main.yaml", "- use: WithParams\n  label: \"\"\n");
  Write("assets/words.yaml", "Words: {CheckGlossary: {term: \"\"}}\n");
  ContentReport r = CheckContent(dir.string());
  EXPECT_TRUE(r.errors.empty()) << All(r);
  std::string at = (dir / "templates/captions.yaml").string() + ":", asset = (dir / "assets/words.yaml").string();
  // A label's colour equal to the fresh one is no restatement: given in content, it wins over the style.
  EXPECT_EQ(r.restatedDefaults, (std::vector<std::string>{
                                    at + "2: warning: Label.text restates its default",
                                    at + "2: warning: Label.wrap restates its default",
                                    at + "3: warning: CheckCaption.title restates its default",
                                    asset + ":1: warning: CheckGlossary.term restates its default",
                                }));
  EXPECT_EQ(r.handWiredLinks,
            (std::vector<std::string>{at + "3: warning: CheckCaption.glossary: $Words is the only asset this link "
                                           "takes; auto-linking finds it"}));

  // With a second asset of the class the link says which one it means; warnings leave the exit status alone.
  Write("assets/words.yaml", "Words: {CheckGlossary: {term: a}}\nMoreWords: {CheckGlossary: {term: b}}\n");
  std::ostringstream out, err;
  EXPECT_EQ(RunContentCheck(dir.string(), out, err, "uniformity"), 0) << err.str();
  EXPECT_NE(err.str().find("Label.text restates its default"), std::string::npos) << err.str();
  EXPECT_EQ(err.str().find("auto-linking"), std::string::npos) << err.str();
  EXPECT_NE(out.str().find("content fields that restate a default: 3\n"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("hand-wired links that auto-linking finds: 0\n"), std::string::npos) << out.str();
}

TEST_F(ContentCheckTest, ListsTheRegisteredClassesThatNothingNames) {
  Write("templates/captions.yaml", "Good:\n  CheckCaption: {title: fine}\n");
  Write("scenes/Boot.yaml", "- use: Good\n");
  ContentReport r = CheckContent(dir.string());
  EXPECT_TRUE(std::is_sorted(r.unnamed.begin(), r.unnamed.end()));
  auto listed = [&](const std::string& name) {
    return std::find(r.unnamed.begin(), r.unnamed.end(), name) != r.unnamed.end();
  };
  EXPECT_FALSE(listed("CheckCaption"));
  EXPECT_TRUE(listed("CheckGlossary")) << "no asset file names it";
  // A class named by its alias (`label`) counts as named.
  EXPECT_TRUE(listed("Label"));
  // The scene now uses the alias `label`, which takes Label off the list although its full name
  // stands nowhere in the content.
  Write("scenes/Boot.yaml", "- use: Good\n- label: {text: hi}\n");
  r = CheckContent(dir.string());
  EXPECT_FALSE(std::find(r.unnamed.begin(), r.unnamed.end(), "Label") != r.unnamed.end());
  std::ostringstream out, err;
  RunContentCheck(dir.string(), out, err);
  EXPECT_NE(out.str().find("registered classes that no content, script or test names:"), std::string::npos)
      << out.str();
}

// A screen identity has one root (its template, or a screen root in a scene) and something that opens it; a tab
// view's root is its row's, and links that only follow a screen (a root's, a parent, a highlight) open nothing.
TEST_F(ContentCheckTest, RefusesAScreenWithNoRootWithTwoOrWithNoWayIn) {
  Write("templates/screens.yaml", R"(ScreenRoot:
  params: {screen: null}
  ScreenMediator: {screen: =screen}
Body:
  CheckCaption: {title: fine}
)");
  // Twice gets a root here besides its template. The taps are the ways in to Home, Open, Twice,
  // Lost and Ghost; Closed is merely listened to by the arrow, which opens nothing.
  Write("scenes/Main.yaml", R"(- {name: Twice, use: ScreenRoot, screen: $Twice}
- name: Bar
  NavigationArrowMediator: {screensToListen: [$Closed]}
  CheckCaption:
    onTap:
      - {call: $Nav.ShowScreen, with: $Home}
      - {call: $Nav.ShowScreen, with: $Open}
      - {call: $Nav.ShowScreen, with: $Twice}
      - {call: $Nav.ShowScreen, with: $Lost}
      - {call: $Nav.ShowScreen, with: $Ghost}
)");
  // Lost is opened but has neither a template nor a root in a scene. Closed has a root, but its
  // one other link is as its own parent, which is no way in. Ghost's template does not exist. Tab
  // needs neither a template nor a tap, because Tabs lists it.
  Write("assets/screens.yaml", R"(Nav: {NavigationSystem: {}}
Home: {NavigationScreen: {template: Body}}
Open: {NavigationScreen: {template: Body, parent: $Home}}
Tab: {NavigationScreen: {}}
Tabs: {NavigationTabViewSet: {tabViewNavScreens: [$Tab]}}
Lost: {NavigationScreen: {parent: $Home}}
Twice: {NavigationScreen: {template: Body, parent: $Home}}
Closed: {NavigationScreen: {template: Body, parent: $Closed}}
Ghost: {NavigationScreen: {template: Nowhere, parent: $Home}}
)");
  ContentReport r = CheckContent(dir.string());
  struct Case {
    const char* screen;
    const char* says;
  };
  for (Case c :
       {Case{"Lost", "screen $Lost has no root"}, Case{"Twice", "screen $Twice has 2 roots: its template Body, "},
        Case{"Closed", "screen $Closed has no way in"},
        Case{"Ghost", "screen $Ghost names the template Nowhere, which nothing defines"}}) {
    std::string e = Find(r, c.says);
    EXPECT_EQ(e.rfind(WhereOf("assets/screens.yaml", c.screen) + ": ", 0), 0u) << c.says << " in:\n" << All(r);
  }
  // Besides its own place in the asset file, the error names where the second root stands, the
  // scene's first line.
  EXPECT_NE(Find(r, "$Twice has 2 roots").find("Main.yaml:1"), std::string::npos) << All(r);
  // The space after each name ends it, so "$Tab " would not match an error about $Tabs.
  for (const char* fine : {"$Home ", "$Open ", "$Tab "}) EXPECT_EQ(Find(r, fine), "") << All(r);
  // One error for each faulty screen: Ghost, for example, is not reported a second time as having
  // no root.
  EXPECT_EQ(r.errors.size(), 4u) << All(r);
}
