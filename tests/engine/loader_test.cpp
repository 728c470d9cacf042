/*
 * Writes small YAML and CSV content trees to a temporary folder, loads them through ContentLibrary
 * and checks the objects, links, callbacks and error messages that result. The assets and
 * components declared first are the types that the YAML names, and the fixture supplies a theme, a
 * counter and a template to build on. A loading test makes a Runtime, then a library that reads
 * templates and assets in LoadAll, then a scene filled by Populate or Instantiate. The library is
 * never handed the Runtime, yet its assets turn up in rt.assets(), so the Runtime has to exist
 * first. Templates and assets must be on disk before LoadAll, while a scene file can still be
 * written after it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/content/library.h"
#include "engine/core/enum_members.h"
#include "engine/scene/asset.h"
#include "engine/scene/callbacks.h"
#include "engine/scene/runtime.h"
#include "engine/ui/label.h"

using namespace tolva;
namespace fs = std::filesystem;

namespace {

enum class Mood { Calm, Angry };

// A target whose total shows which calls ran. With the fixture's step of 2, one Add and one AddBy
// of 5 take value from 0 to 7. value is left out of Describe, so content has no name for it.
struct Counter : Asset {
  int value = 0;
  int step = 1;
  void Describe(Fields& f) override {
    f("step", step);
    f.Op("Add", &Counter::Add).Op("AddBy", &Counter::AddBy);
  }
  void Add() { value += step; }
  void AddBy(int n) { value += n; }
};
TOLVA_ASSET(Counter);

// Carries one field of each kind the loader is tested on: numbers, text, a colour, an enum, a
// list, a link to an asset, a link to another component and a callback list. afterLoads and
// levelAtEnable are not described; they only record when the hooks ran.
struct Gauge : Component {
  int level = 0;
  float ratio = 0;
  std::string label;
  Color tint;
  Mood mood = Mood::Calm;
  std::vector<int> marks;
  Handle<Counter> counter;
  Handle<Gauge> partner;
  Callbacks onFull;
  int afterLoads = 0;
  bool levelAtEnable = false;
  void Describe(Fields& f) override {
    f("level", level)("ratio", ratio)("label", label)("tint", tint)("mood", mood)("marks", marks);
    f("counter", counter)("partner", partner)("onFull", onFull);
    f.Op("Fill", &Gauge::Fill);
  }
  void OnAfterLoad() override { ++afterLoads; }
  // Tells whether level was already non-zero at the latest enable. It says something only when
  // content gives a level other than the default 0, since a zero level looks the same before and
  // after loading.
  void OnEnable() override { levelAtEnable = level != 0; }
  // Fires the event with no payload, so what a call receives comes from its own `with`. Tests use
  // it to run the wired calls by hand, and being an operation itself it can also be the target of
  // another gauge's onFull.
  void Fill() { onFull.Invoke(); }
};
// The second argument is the key content writes, as in `gauge: {level: 3}`, while error messages
// still say Gauge. Components registered without one are written by their type name, as in
// `DialWI: {}`.
TOLVA_COMPONENT(Gauge, "gauge");

/// A widget whose links to its children default to the children of the same name.
struct DialWI : Component {
  // The match passes over the leading underscore and the capital: _needle finds Needle and _face
  // finds Face. _counter links to an asset, not to a part of the tree, so it follows the rule for
  // assets and takes the lone Counter.
  Handle<Gauge> _needle;
  Handle<Object> _face;
  Handle<Gauge> _spare;
  Handle<Counter> _counter;
  void Describe(Fields& f) override { f("_needle", _needle)("_face", _face)("_spare", _spare)("_counter", _counter); }
};
TOLVA_COMPONENT(DialWI);

struct NeedsCounter : Component {
  Handle<Counter> counter;
  // A required link may still be filled without being written. It becomes an error only when
  // nothing was written and no single candidate can be found, so a test of the failure needs more
  // than one Counter.
  void Describe(Fields& f) override { f.Required("counter", counter); }
};
TOLVA_COMPONENT(NeedsCounter);

/// Wired calls write what they are handed here, in the order they run.
struct Tape : Asset {
  std::string text;
  void Describe(Fields& f) override { f.Op("Write", &Tape::Write).Op("WriteName", &Tape::WriteName); }
  void Write(std::string s) { text += s; }
  // Reads the name at the moment of the call, not when the link was made. The clone test relies on
  // this: it renames an object after copying and sees from the text which object was handed over.
  void WriteName(Object* o) { text += o->name; }
};
TOLVA_ASSET(Tape);

/// An object's way to the tape, for calls whose target is an object.
struct Pen : Component {
  // Content writes `Pen: {}` and leaves this link out; it is then filled with the only Tape
  // loaded. Write and WriteName go straight through it, so it must be set before either runs.
  Handle<Tape> tape;
  void Describe(Fields& f) override {
    f("tape", tape);
    f.Op("Write", &Pen::Write).Op("WriteName", &Pen::WriteName);
  }
  void Write(std::string s) { tape->Write(s); }
  void WriteName(Object* o) { tape->WriteName(o); }
};
TOLVA_COMPONENT(Pen);

/// A widget whose parts may wait in lazy children: one it needs, found by name, one written as a path, and a list.
struct RackWI : Component {
  Handle<Gauge> _needle;
  Handle<Object> _face;
  std::vector<Handle<Gauge>> _slots;
  // Only _needle is required. While the part that holds it is still unbuilt the link stays empty
  // without an error; the demand is checked once that part has been built.
  void Describe(Fields& f) override { f.Required("_needle", _needle)("_face", _face)("_slots", _slots); }
};
TOLVA_COMPONENT(RackWI);

struct Board : Asset {
  Handle<Counter> _score;
  // A link to the asset's own kind. With two boards loaded and neither called Next it has no clear
  // candidate, so it stays empty.
  Handle<Board> _next;
  void Describe(Fields& f) override { f("_score", _score)("_next", _next); }
};
TOLVA_ASSET(Board);

}  // namespace

// Lets content give the enum by member name: `mood: Angry` sets Mood::Angry, and a name missing
// from this list, such as Sleepy, is refused as not a member.
TOLVA_ENUM_MEMBERS(Mood, Calm, Angry);

// Gives each test a content folder of its own. The process id and the test's name are both in the
// path, so tests running at the same time in separate processes do not write into each other's
// files.
class LoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tolva-loader-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run that ended before TearDown may have left under the same name; a
    // stray template or asset would be loaded along with the test's own.
    fs::remove_all(dir);
    fs::create_directories(dir / "templates");
    fs::create_directories(dir / "assets");
    fs::create_directories(dir / "scenes");
    Write("theme.yaml", "colors: {panel: \"#151c33\", good: \"#3ddc97\"}\n");
    // Score is the only Counter here, and several tests depend on that: a Counter link left
    // unwritten is filled with it. A second counter added to this file would change what those
    // links find.
    Write("assets/counters.yaml", "Score: {Counter: {step: 2}}\n");
    // A template with one param, lvl, which is 1 unless the use site gives another. `=lvl` stands
    // for the whole value and `{=lvl}` is set into text, so lvl 7 yields level 7 and the label
    // "needle 7". The link "@." points at the object it is written on, and `good 50%` is the theme
    // colour with alpha 0.5.
    Write("templates/gauges.yaml", R"(
Meter:
  params: {lvl: 1}
  gauge: {level: =lvl, tint: good 50%}
  children:
    - name: Needle
      gauge: {label: "needle {=lvl}", partner: "@."}
)");
  }
  void TearDown() override { fs::remove_all(dir); }
  // The unnamed stream is closed at the end of the statement, so the text is on disk before the
  // next line loads it. An existing file is replaced, which tests use to change the fixture's
  // content. The folder must already exist, since a stream does not create one.
  void Write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }

  fs::path dir;
};

TEST_F(LoaderTest, BuildsTemplatesWithParamsLinksAndCallbacks) {
  Runtime rt(std::make_unique<ManualClock>());
  ContentLibrary lib(dir.string());
  lib.LoadAll();
  // At the use site lvl is the template's param, while mood and onFull are not params and land in
  // the fields of its gauge. In the repeat, index counts from 0 and number from 1, so the third
  // object is Row3 with level 2.
  Write("scenes/Test.yaml", R"(
- name: Panel
  children:
    - use: Meter
      name: Big
      lvl: 7
      mood: Angry
      onFull: [{call: $Score.Add}, {call: $Score.AddBy, with: 5}]
    - repeat: 3
      name: "Row{=number}"
      gauge: {level: =index, marks: [1, 2], partner: "@Panel/Big"}
)");
  Scene& s = rt.AddScene("Test");
  lib.Populate(s, "Test");
  Object* big = s.Root().Find("Panel/Big");
  ASSERT_TRUE(big);
  auto* g = big->Get<Gauge>();
  EXPECT_EQ(g->level, 7);
  EXPECT_EQ(g->mood, Mood::Angry);
  EXPECT_NEAR(g->tint.a, 0.5f, 1e-6);
  EXPECT_TRUE(g->levelAtEnable) << "fields are in before the first enable";
  EXPECT_EQ(g->afterLoads, 1);
  EXPECT_EQ(g->counter.get(), rt.assets().Find("Score")) << "a lone asset of the link's kind is found";
  auto* needle = big->Find("Needle")->Get<Gauge>();
  EXPECT_EQ(needle->label, "needle 7");
  EXPECT_EQ(needle->partner.get(), needle);
  g->Fill();
  // Both calls ran: Add brings the counter's step of 2 and AddBy its `with` of 5, so 0 becomes 7.
  EXPECT_EQ(rt.assets().Find<Counter>("Score")->value, 7);
  EXPECT_EQ(g->onFull.Count(), 2u);
  Object* row3 = s.Root().Find("Panel/Row3");
  ASSERT_TRUE(row3);
  EXPECT_EQ(row3->Get<Gauge>()->level, 2);
  EXPECT_EQ(row3->Get<Gauge>()->partner.get(), g);
}

TEST_F(LoaderTest, CallbacksWrittenAtATemplatesUseReplaceTheTemplates) {
  Runtime rt(std::make_unique<ManualClock>());
  // Alarm calls an object of its own (a link resolved once the tree exists), Chime an asset (resolved at once).
  Write("templates/alarms.yaml", R"(
Alarm:
  gauge: {onFull: [{call: "@./Bell.Fill"}]}
  children:
    - {name: Bell, gauge: {onFull: [{call: $Score.AddBy, with: 100}]}}
Chime:
  gauge: {onFull: [{call: $Score.AddBy, with: 1000}]}
)");
  ContentLibrary lib(dir.string());
  lib.LoadAll();
  Write("scenes/Test.yaml", R"(
- {name: Kept, use: Alarm}
- {name: Shorthand, use: Alarm, onFull: [{call: $Score.AddBy, with: 1}]}
- {name: InComponent, use: Alarm, gauge: {onFull: [{call: $Score.AddBy, with: 1}]}}
- {name: Emptied, use: Alarm, onFull: []}
- {name: Linked, use: Chime, onFull: [{call: "@Kept/Bell.Fill"}]}
- {name: Both, use: Alarm, onFull: [{call: "@./Bell.Fill"}, {call: $Score.AddBy, with: 1}]}
)");
  Scene& s = rt.AddScene("Test");
  lib.Populate(s, "Test");
  auto& score = *rt.assets().Find<Counter>("Score");
  // calls is how many entries onFull holds after loading, adds how far one Fill moves the score.
  // Kept goes through its Bell for 100. Linked swaps Chime's 1000 for a call to Kept's Bell, again
  // 100, and Both adds its own Bell's 100 and 1. If lists were merged instead of replaced,
  // Shorthand would hold two calls and add 101.
  struct Case {
    const char* path;
    size_t calls;
    int adds;
  } cases[] = {{"Kept", 1, 100},  {"Shorthand", 1, 1}, {"InComponent", 1, 1},
               {"Emptied", 0, 0}, {"Linked", 1, 100},  {"Both", 2, 101}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto* g = s.Root().Find(c.path)->Get<Gauge>();
    EXPECT_EQ(g->onFull.Count(), c.calls);
    // The cases share one Score that is not reset between them, so each is judged by the
    // difference it makes.
    const int before = score.value;
    g->Fill();
    EXPECT_EQ(score.value - before, c.adds);
  }
}

TEST_F(LoaderTest, CallbacksRunInTheOrderWrittenWhateverTheirTargets) {
  Runtime rt(std::make_unique<ManualClock>());
  // An asset target is found at once, an object target (or an object handed as `with`) once the tree exists.
  Write("assets/tape.yaml", "Tape: {Tape: {}}\n");
  Write("templates/mixed.yaml", R"(
Mixed:
  gauge: {onFull: [{call: "@./P.Write", with: a}, {call: $Tape.Write, with: b}, {call: "@./P.Write", with: c}]}
  children: [{name: P, Pen: {}}]
)");
  ContentLibrary lib(dir.string());
  lib.LoadAll();
  Write("scenes/Test.yaml", R"(
- {name: P, Pen: {}}
- name: AssetFirst
  gauge: {onFull: [{call: $Tape.Write, with: a}, {call: "@P.Write", with: b}, {call: $Tape.Write, with: c}]}
- name: ObjectFirst
  gauge: {onFull: [{call: "@P.Write", with: a}, {call: $Tape.Write, with: b}, {call: "@P.Write", with: c}]}
- name: ObjectHanded
  gauge: {onFull: [{call: $Tape.WriteName, with: "@P"}, {call: $Tape.Write, with: b}]}
- name: ObjectHandedToObject
  gauge:
    onFull: [{call: "@P.Write", with: a}, {call: "@P.WriteName", with: "@P"}, {call: "@P.Write", with: b},
             {call: $Tape.Write, with: c}]
- {name: FromTemplate, use: Mixed}
- {name: ReplacedAtUse, use: Mixed, onFull: [{call: "@./P.Write", with: x}, {call: $Tape.Write, with: y}]}
)");
  Scene& s = rt.AddScene("Test");
  lib.Populate(s, "Test");
  auto& tape = *rt.assets().Find<Tape>("Tape");
  // wrote is the text left by one Fill. Were calls added as their targets became known, AssetFirst
  // would read "acb", because its object call is resolved last, and ObjectFirst would read "bac".
  // A capital P is the name of the object handed to WriteName.
  struct Case {
    const char* path;
    const char* wrote;
  } cases[] = {{"AssetFirst", "abc"},   {"ObjectFirst", "abc"},
               {"ObjectHanded", "Pb"},  {"ObjectHandedToObject", "aPbc"},
               {"FromTemplate", "abc"}, {"ReplacedAtUse", "xy"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The cases write to the same tape, so it is emptied before each one.
    tape.text.clear();
    s.Root().Find(c.path)->Get<Gauge>()->Fill();
    EXPECT_EQ(tape.text, c.wrote);
  }
}

// An event of a nullable value (a string event's room type) hands a call without `with` the value it carries, so
// an operation of the plain type takes it.
TEST_F(LoaderTest, ACallHandedANullableValueTakesTheValueItHolds) {
  Runtime rt(std::make_unique<ManualClock>());
  Write("assets/tape.yaml", "Tape: {Tape: {}}\n");
  ContentLibrary lib(dir.string());
  lib.LoadAll();
  Write(
      "scenes/Test.yaml",
      "- {name: G, gauge: {onFull: [{call: $Tape.Write}, {call: \"@G/P.Write\"}]}, children: [{name: P, Pen: {}}]}\n");
  Scene& s = rt.AddScene("Test");
  lib.Populate(s, "Test");
  auto& tape = *rt.assets().Find<Tape>("Tape");
  s.Root().Find("G/P")->Get<Pen>()->tape = Handle<Tape>(&tape);
  // The payload is a string inside an optional inside an any, while Write takes a plain string.
  // Neither call has a `with`, so both take the payload: one writes to the tape directly, the
  // other through the Pen, and the word appears twice.
  s.Root().Find("G")->Get<Gauge>()->onFull.Invoke(Arg(std::any(std::optional<std::string>("OFFICE"))));
  EXPECT_EQ(tape.text, "OFFICEOFFICE");
}

// A payload no operation unwraps is handed to every call where it stands: a record an event carries is not copied
// once per call.
TEST(CallbacksTest, EachCallTakesThePayloadWhereItStands) {
  Entity target;
  std::vector<const Arg*> seen;
  Callbacks calls;
  Callbacks::Call call;
  call.target = Handle<Entity>(&target);
  // Keeps the address of the argument, not its content. A copy made for a call would hold the same
  // record, and only its address would give it away.
  call.op = Operation{1, nullptr, [&](Entity*, const Arg& a) { seen.push_back(&a); }};
  // The same call goes in twice: a list keeps duplicates and runs both, which gives two addresses
  // to compare.
  calls.Add(call);
  calls.Add(call);
  const Arg payload(std::any(std::make_shared<std::string>("record")));
  calls.Invoke(payload);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], &payload);
  EXPECT_EQ(seen[1], &payload);
}

TEST_F(LoaderTest, AColourGivenInContentBeatsTheLabelsStyle) {
  Runtime rt(std::make_unique<ManualClock>());
  // tone is null unless the use site gives it, and a null passed on to color counts as a colour
  // not given. Inherits therefore keeps the style's colour, while Given, with tone good, has its
  // own.
  Write("templates/labels.yaml", R"(
Tinted:
  params: {tone: null}
  label: {text: "x", style: quiet, color: =tone}
)");
  ContentLibrary lib(dir.string());
  lib.LoadAll();
  Write("scenes/Test.yaml", R"(
- {name: Styled, label: {text: "x", style: quiet}}
- {name: Own, label: {text: "x", style: quiet, color: panel}}
- {name: OwnLater, label: {text: "x", style: quiet}, color: good}
- {name: Inherits, use: Tinted}
- {name: Given, use: Tinted, tone: good}
)");
  Scene& s = rt.AddScene("Test");
  lib.Populate(s, "Test");
  // colorSet, not the colour itself, is compared: it tells whether content gave a colour, even one
  // that happened to equal the style's.
  auto own = [&](const char* path) { return s.Root().Find(path)->Get<Label>()->colorSet; };
  EXPECT_FALSE(own("Styled"));
  EXPECT_TRUE(own("Own"));
  EXPECT_TRUE(own("OwnLater")) << "a colour given beside the component counts too";
  EXPECT_FALSE(own("Inherits")) << "a template's colour left empty keeps the style's";
  EXPECT_TRUE(own("Given"));
}

// A template that says `fills: Slot` is used by the slot's name, so the template offering the slot names no
// feature; one that says `scene: Name` stands in that scene after the scene's own objects.
TEST_F(LoaderTest, ATemplateFillsTheSlotItNamesAndOneOfASceneStandsInIt) {
  Runtime rt(std::make_unique<ManualClock>());
  Write("templates/feature.yaml", R"(
FeatureFace:
  fills: HubFace
  gauge: {level: 3}
FeatureModal:
  scene: Test
  gauge: {level: 5}
)");
  // HubFace is not the name of a template. The use resolves only because FeatureFace declares that
  // it fills that slot.
  Write("scenes/Test.yaml", "- {name: Hub, children: [{name: Face, use: HubFace, mood: Angry}]}\n");
  ContentLibrary lib(dir.string());
  lib.LoadAll();
  Scene& s = rt.AddScene("Test");
  lib.Populate(s, "Test");
  // Hub from the scene file, and FeatureModal, which the file never mentions and which is added
  // after it under its template's name.
  ASSERT_EQ(s.Root().ChildCount(), 2u);
  Gauge* face = s.Root().Find("Hub/Face")->Get<Gauge>();
  EXPECT_EQ(face->level, 3);
  EXPECT_EQ(face->mood, Mood::Angry);  // the use site's fields, as for any template
  Object* modal = s.Root().Children()[1].get();
  EXPECT_EQ(modal->name, "FeatureModal");
  EXPECT_EQ(modal->Get<Gauge>()->level, 5);

  // Two different clashes: HubFace is already filled by FeatureFace from the first file, and Meter
  // is the name of the fixture's own template, so it cannot serve as a slot.
  Write("templates/again.yaml", "OtherFace: {fills: HubFace}\nMeterFace: {fills: Meter}\n");
  ContentLibrary twice(dir.string());
  // With collecting on, a load notes each error and carries on, so one LoadAll can report both
  // clashes. With it off, the first error is thrown as a ContentError.
  twice.SetCollectErrors(true);
  twice.LoadAll();
  std::string errors;
  for (auto& e : twice.Errors()) errors += e + "\n";
  EXPECT_NE(errors.find("slot HubFace is filled twice"), std::string::npos) << errors;
  EXPECT_NE(errors.find("slot Meter is filled twice, or is a template's name"), std::string::npos) << errors;
}

TEST_F(LoaderTest, ErrorsNameFileAndLine) {
  Runtime rt(std::make_unique<ManualClock>());
  ContentLibrary lib(dir.string());
  lib.LoadAll();
  struct Case {
    const char* yaml;
    const char* says;
  };
  const Case cases[] = {
      {"- Nope: {}\n", "unknown type or field \"Nope\""},
      {"- gauge: {depth: 3}\n", "has no field \"depth\""},
      {"- use: Missing\n", "unknown template Missing"},
      {"- gauge: {counter: $Missing}\n", "unknown asset Missing"},
      {"- gauge: {mood: Sleepy}\n", "not a member"},
      {"- gauge: {tint: shiny}\n", "theme colour"},
      {"- gauge: {onFull: [{call: $Score.Nope}]}\n", "no operation Nope"},
      {"- gauge: {partner: \"@Nowhere\"}\n", "no object at Nowhere"},
      {"- gauge: {level: [1\n", "Test"},
  };
  // fresh never calls LoadAll. The asset Score still resolves, as the case that expects "no
  // operation Nope" shows, because lib has already put it into the shared Runtime.
  for (auto& c : cases) {
    // The added newline moves the faulty entry off the first line of the file.
    Write("scenes/Test.yaml", std::string("\n") + c.yaml);
    ContentLibrary fresh(dir.string());
    Scene& s = rt.AddScene("Test");
    try {
      fresh.Populate(s, "Test");
      ADD_FAILURE() << "no error for " << c.yaml;
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("Test.yaml:"), std::string::npos) << e.what();
    }
    // The scene existed before the load, so a throw halfway through Populate must take away the
    // objects already built under its root.
    EXPECT_EQ(s.Root().ChildCount(), 0u) << "a failed load leaves nothing behind";
    // The next case adds a scene under the same name, so this one has to go first.
    rt.RemoveScene(s);
  }
}

// A term is given in one table: a second table's text would replace the first wherever the term is shown, so
// the load names both tables, and a feature's own folder of tables counts like any other table.
TEST_F(LoaderTest, ATermGivenInTwoTablesIsAnError) {
  // Write does not create folders, so the nested one is made here.
  fs::create_directories(dir / "loca/club");
  Write("loca/champions.csv", "key,en\nSpike/Early,early game\nOnly/Here,one\n");
  Write("loca/club/objects.csv", "key,en\nSpike/Early,Strongest in the early game\nOnly/There,two\n");
  {
    Runtime rt(std::make_unique<ManualClock>());
    ContentLibrary lib(dir.string());
    lib.SetCollectErrors(true);
    lib.LoadAll();
    // One error covers the pair of tables and counts the terms they share. Only Spike/Early is in
    // both, hence "1 term"; Only/Here and Only/There appear once and are not reported.
    ASSERT_EQ(lib.Errors().size(), 1u);
    const std::string& error = lib.Errors()[0];
    for (const char* says : {"champions.csv", "objects.csv", "Spike/Early", "1 term"})
      EXPECT_NE(error.find(says), std::string::npos) << error;
  }
  {
    Runtime rt(std::make_unique<ManualClock>());
    // Collecting is off by default, so the same clash stops the load with an exception.
    ContentLibrary strict(dir.string());
    EXPECT_THROW(strict.LoadAll(), ContentError);
  }
  // Replaces the second table with one that no longer gives the shared term; the two tables now
  // load side by side.
  Write("loca/club/objects.csv", "key,en\nOnly/There,two\n");
  Runtime rt(std::make_unique<ManualClock>());
  ContentLibrary fixed(dir.string());
  EXPECT_NO_THROW(fixed.LoadAll());
}

TEST_F(LoaderTest, CloneCopiesFieldsAndRemapsInnerLinks) {
  Runtime rt(std::make_unique<ManualClock>());
  ContentLibrary lib(dir.string());
  lib.LoadAll();
  Scene& s = rt.AddScene("Test");
  s.Activate();
  // Template params can be passed from code as nodes. The text "4" goes through the same
  // conversion as a value in YAML and ends up as the number 4 in level.
  Object& meter = lib.Instantiate("Meter", s.Root(), -1, {{"lvl", Node::Scalar("4")}});
  Object& copy = ContentLibrary::Clone(meter, s.Root());
  auto* needle = copy.Find("Needle")->Get<Gauge>();
  EXPECT_EQ(copy.Get<Gauge>()->level, 4);
  EXPECT_EQ(needle->partner.get(), needle) << "a link inside the copy points into the copy";
  // The load hook ran once on the copy itself. Had the original's count come along as well, this
  // would read 2.
  EXPECT_EQ(needle->afterLoads, 1);
}

TEST_F(LoaderTest, ACopysCallsHandOverTheCopysOwnObjects) {
  Runtime rt(std::make_unique<ManualClock>());
  Write("assets/tape.yaml", "Tape: {Tape: {}}\n");
  Write("templates/handing.yaml", R"(
Handing:
  gauge: {onFull: [{call: "@./P.WriteName", with: "@./P"}, {call: $Tape.WriteName, with: "@./P"}]}
  children: [{name: P, Pen: {}}]
)");
  ContentLibrary lib(dir.string());
  lib.LoadAll();
  Scene& s = rt.AddScene("Test");
  Object& copy = ContentLibrary::Clone(lib.Instantiate("Handing", s.Root()), s.Root());
  // Only the copy's object is renamed, so the text tells the two apart. Both calls hand over
  // "@./P", one to the Pen and one to the tape; a P in the result would mean that an argument
  // still pointed into the original.
  copy.Find("P")->name = "Q";
  copy.Get<Gauge>()->Fill();
  EXPECT_EQ(rt.assets().Find<Tape>("Tape")->text, "QQ");
}

TEST_F(LoaderTest, CallbacksCanShowAndHideObjects) {
  Runtime rt(std::make_unique<ManualClock>());
  ContentLibrary lib(dir.string());
  lib.LoadAll();
  // Panel has no component at all: Hide and SetActive are operations of the object itself, reached
  // by naming the object alone. SetActive takes its flag from `with`.
  Write("scenes/Toggle.yaml", R"(
- name: Panel
- name: Closer
  gauge: {onFull: [{call: "@Panel.Hide"}]}
- name: Opener
  gauge: {onFull: [{call: "@Panel.SetActive", with: true}]}
)");
  Scene& s = rt.AddScene("Toggle");
  lib.Populate(s, "Toggle");
  Object* panel = s.Root().Find("Panel");
  s.Root().Find("Closer")->Get<Gauge>()->Fill();
  EXPECT_FALSE(panel->ActiveSelf());
  s.Root().Find("Opener")->Get<Gauge>()->Fill();
  EXPECT_TRUE(panel->ActiveSelf());
}

TEST_F(LoaderTest, RelativeLinksResolveFromWhereTheyAreWritten) {
  // "@^Name" climbs to the nearest ancestor of that name and goes down from there, while "@./"
  // starts at the object the link is written on. The root answers to the template's name, Card,
  // even where the use site calls it First or Second.
  Write("templates/cards.yaml", R"(
Card:
  gauge: {level: 9}
  children:
    - name: Top
      gauge: {level: 1}
      children:
        - name: Info
          gauge: {partner: "@^Card/Top"}
          children:
            - {name: Name, gauge: {partner: "@^Info"}}
    - name: Bottom
      gauge: {partner: "@./Inner"}
      children:
        - {name: Inner, gauge: {partner: "@^Card"}}
)");
  Runtime rt(std::make_unique<ManualClock>());
  ContentLibrary lib(dir.string());
  lib.LoadAll();
  Write("scenes/Test.yaml", "- {name: Deck, children: [{use: Card, name: First}, {use: Card, name: Second}]}\n");
  Scene& s = rt.AddScene("Test");
  lib.Populate(s, "Test");
  // The second card is checked because a search that started from the deck or the scene would find
  // the first card's parts and go unnoticed there.
  Object* second = s.Root().Find("Deck/Second");
  ASSERT_TRUE(second);
  // An empty path stands for the card itself.
  auto gauge = [&](const char* path) { return path[0] ? second->Find(path)->Get<Gauge>() : second->Get<Gauge>(); };
  EXPECT_EQ(gauge("Top/Info")->partner.get(), gauge("Top"));
  EXPECT_EQ(gauge("Top/Info/Name")->partner.get(), gauge("Top/Info")) << "the nearest ancestor of that name";
  EXPECT_EQ(gauge("Bottom")->partner.get(), gauge("Bottom/Inner"));
  EXPECT_EQ(gauge("Bottom/Inner")->partner.get(), gauge("")) << "the template's root, renamed where it is used";
}

TEST_F(LoaderTest, ASearchSegmentFindsTheOneDescendantOfItsNameAndRefusesTwo) {
  // "**" looks at any depth below the place the path has reached. Hand climbs to Card, searches
  // below it for Dial, then takes Dial's direct child Needle.
  Write("templates/cards.yaml", R"(
Card:
  gauge: {partner: "@./**/Needle"}
  children:
    - name: Face
      children:
        - name: Dial
          children:
            - {name: Needle, gauge: {level: 3}}
            - {name: Hand, gauge: {partner: "@^Card/**/Dial/Needle"}}
)");
  Runtime rt(std::make_unique<ManualClock>());
  ContentLibrary lib(dir.string());
  lib.LoadAll();
  // Far searches the whole scene, which works only because a single Needle exists in it. A second
  // card here would make that link ambiguous.
  Write("scenes/Test.yaml", R"(
- {name: Deck, children: [{use: Card, name: First}]}
- {name: Far, gauge: {partner: "@**/Needle"}}
)");
  Scene& s = rt.AddScene("Test");
  lib.Populate(s, "Test");
  Object* needle = s.Root().Find("Deck/First/Face/Dial/Needle");
  ASSERT_TRUE(needle);
  auto partnerOf = [&](const char* path) { return s.Root().Find(path)->Get<Gauge>()->partner.get(); };
  EXPECT_EQ(partnerOf("Deck/First"), needle->Get<Gauge>()) << "at any depth below the object";
  EXPECT_EQ(partnerOf("Deck/First/Face/Dial/Hand"), needle->Get<Gauge>()) << "below an ancestor, then a path";
  EXPECT_EQ(partnerOf("Far"), needle->Get<Gauge>()) << "below the scene's root";

  // Each card finds its own needle below itself; from above both cards, the name is ambiguous.
  Write("scenes/Broken.yaml", R"(
- {name: Two, children: [{use: Card, name: A}, {use: Card, name: B}]}
- {name: Lost, gauge: {partner: "@**/Nowhere"}}
- {name: Either, gauge: {partner: "@Two/**/Needle"}}
)");
  // Switched on only now: a link that failed in the first scene would have thrown from Populate,
  // while here both faults are wanted from one load.
  lib.SetCollectErrors(true);
  Scene& b = rt.AddScene("Broken");
  lib.Populate(b, "Broken");
  std::string all;
  for (const std::string& e : lib.Errors()) all += e + "\n";
  ASSERT_EQ(lib.Errors().size(), 2u) << all;
  EXPECT_NE(all.find("Broken.yaml:3:"), std::string::npos) << all;
  EXPECT_NE(all.find("no object at **/Nowhere"), std::string::npos) << all;
  EXPECT_NE(all.find("Broken.yaml:4:"), std::string::npos) << all;
  EXPECT_NE(all.find("more than one object at Two/**/Needle"), std::string::npos) << all;
}

TEST_F(LoaderTest, AWidgetsUnwrittenLinksFindChildrenOfTheirName) {
  // Dial holds two Needles, and the deeper one under Body is listed first, so the result shows
  // that depth decides and not order. In Twins both Needles lie at the same depth, which leaves no
  // nearest one. `_spare: ~` is a written null, so the child named Spare is not looked up.
  Write("templates/dials.yaml", R"(
Dial:
  DialWI: {_spare: ~}
  children:
    - name: Body
      children:
        - {name: Needle, gauge: {level: 2}}
        - {name: Spare, gauge: {level: 3}}
    - {name: Needle, gauge: {level: 1}}
    - name: Face
Twins:
  DialWI: {}
  children:
    - {name: A, children: [{name: Needle, gauge: {}}]}
    - {name: B, children: [{name: Needle, gauge: {}}]}
)");
  Runtime rt(std::make_unique<ManualClock>());
  ContentLibrary lib(dir.string());
  lib.LoadAll();
  Write("scenes/Test.yaml", "- {use: Dial}\n");
  Scene& s = rt.AddScene("Test");
  lib.Populate(s, "Test");
  Object* dial = s.Root().Find("Dial");
  ASSERT_TRUE(dial);
  auto* wi = dial->Get<DialWI>();
  EXPECT_EQ(wi->_needle->level, 1) << "the nearest child of that name wins";
  EXPECT_EQ(wi->_face.get(), dial->Find("Face"));
  EXPECT_FALSE(wi->_spare) << "a link written as null stays unset";
  EXPECT_EQ(wi->_counter.get(), rt.assets().Find("Score")) << "other links still find the lone asset";
  lib.SetCollectErrors(true);
  lib.Instantiate("Twins", s.Root());
  ASSERT_EQ(lib.Errors().size(), 1u);
  EXPECT_NE(lib.Errors()[0].find("dials.yaml:12"), std::string::npos) << lib.Errors()[0];
  EXPECT_NE(lib.Errors()[0].find("several children named Needle"), std::string::npos) << lib.Errors()[0];
}

TEST_F(LoaderTest, RequiredLinksAndAssetLinks) {
  // Replaces the fixture's counters with two, so no Counter is the lone one any more. Main writes
  // its _score, while Side leaves it out and must get Score through the field's name.
  Write("assets/counters.yaml", "Score: {Counter: {}}\nBonus: {Counter: {}}\nMain: {Board: {_score: $Bonus}}\n");
  Write("assets/boards.yaml", "Side: {Board: {}}\n");
  Runtime rt(std::make_unique<ManualClock>());
  ContentLibrary lib(dir.string());
  lib.LoadAll();
  auto* main = rt.assets().Find<Board>("Main");
  auto* side = rt.assets().Find<Board>("Side");
  EXPECT_EQ(main->_score.get(), rt.assets().Find("Bonus"));
  EXPECT_EQ(side->_score.get(), rt.assets().Find("Score")) << "two counters: the one named as the field";
  EXPECT_FALSE(side->_next) << "two boards, neither named as the field: no guess";
  // B leaves the link out, and with Score and Bonus loaded and neither named after the field there
  // is nothing to fill it with. A writes its link and passes.
  Write("scenes/Test.yaml", "- {name: A, NeedsCounter: {counter: $Score}}\n- {name: B, NeedsCounter: {}}\n");
  Scene& s = rt.AddScene("Test");
  lib.SetCollectErrors(true);
  lib.Populate(s, "Test");
  ASSERT_EQ(lib.Errors().size(), 1u);
  EXPECT_NE(lib.Errors()[0].find("Test.yaml:2: NeedsCounter needs counter"), std::string::npos) << lib.Errors()[0];
  lib.SetCollectErrors(false);
  // A node built straight from parsed text meets the same demand as a scene file, and with
  // collecting off again the error is thrown.
  EXPECT_THROW(lib.Build(ParseYaml("{NeedsCounter: {}}", "inline.yaml"), s.Root()), ContentError);
}

namespace {
// A rack whose body waits for its first showing; links from outside and inside the body point into it.
constexpr const char* kRacks = R"(
Rack:
  RackWI: {_face: "@Body/Face", _slots: ["@Body/Slots/S0", "@Body/Slots/S1"]}
  children:
    - name: Body
      active: false
      lazy: true
      children:
        - {name: Face}
        - {name: Needle, gauge: {level: 3, partner: "@Body/Slots/S1"}}
        - name: Slots
          children:
            - {repeat: 2, name: "S{=index}", gauge: {level: =number}}
)";
}  // namespace

TEST_F(LoaderTest, LazyChildrenAreBuiltWhenFirstShownAndLinkedFromOutside) {
  Runtime rt(std::make_unique<ManualClock>());
  Write("templates/racks.yaml", kRacks);
  ContentLibrary lib(dir.string());
  lib.LoadAll();
  Scene& s = rt.AddScene("Test");
  s.Activate();
  Object& rack = lib.Instantiate("Rack", s.Root());
  Object& body = *rack.Find("Body");
  auto& wi = *rack.Get<RackWI>();
  EXPECT_EQ(body.ChildCount(), 0u) << "nothing of a lazy part is built before it shows";
  // The link is required, yet an empty one raises no error here: Instantiate would have thrown,
  // since collecting is off.
  EXPECT_FALSE(wi._needle);
  // A copy made before the showing waits too, and builds its own children.
  Object& copy = ContentLibrary::Clone(rack, s.Root());
  auto& copied = *copy.Get<RackWI>();

  // The children are built and the waiting links filled before Show returns, so the checks can
  // follow at once. The three children are Face, Needle and Slots.
  body.Show();
  ASSERT_EQ(body.ChildCount(), 3u);
  ASSERT_TRUE(wi._needle);
  EXPECT_EQ(wi._needle.get(), body.Find("Needle")->Get<Gauge>()) << "a required link found by name";
  EXPECT_EQ(wi._face.get(), body.Find("Face")) << "a path";
  ASSERT_EQ(wi._slots.size(), 2u);
  EXPECT_EQ(wi._slots[1].get(), body.Find("Slots/S1")->Get<Gauge>()) << "an element of a list";
  EXPECT_EQ(wi._needle->partner.get(), wi._slots[1].get()) << "a path from the template's root, inside the part";
  EXPECT_EQ(wi._slots[1]->level, 2);
  EXPECT_TRUE(body.Find("Face")->ActiveInHierarchy());

  Object& copyBody = *copy.Find("Body");
  EXPECT_EQ(copyBody.ChildCount(), 0u) << "showing the original builds nothing in the copy";
  EXPECT_FALSE(copied._needle);
  // The copy is shown through SetActive and not Show, so both ways of activating an object are
  // seen to build its lazy part.
  copyBody.SetActive(true);
  ASSERT_TRUE(copied._needle);
  EXPECT_EQ(copied._needle.get(), copyBody.Find("Needle")->Get<Gauge>()) << "the copy links into its own part";
  EXPECT_EQ(copied._slots[0].get(), copyBody.Find("Slots/S0")->Get<Gauge>());
  EXPECT_EQ(copied._needle->partner.get(), copied._slots[1].get());
  EXPECT_EQ(wi._needle.get(), body.Find("Needle")->Get<Gauge>()) << "the original keeps its own";
}

TEST_F(LoaderTest, LazyChildrenNestAndOutliveTheSceneFile) {
  Runtime rt(std::make_unique<ManualClock>());
  Write("templates/racks.yaml", kRacks);
  ContentLibrary lib(dir.string());
  lib.LoadAll();
  // A scene's parsed file goes once its objects stand; its lazy parts keep what they build from.
  Write("scenes/Test.yaml", R"(
- name: Shelf
  active: false
  lazy: true
  children:
    - {name: Label, gauge: {label: "shelf"}}
    - {name: Top, use: Rack}
    - {name: Spare, use: Rack, active: false, lazy: true}
)");
  Scene& s = rt.AddScene("Test");
  lib.Populate(s, "Test");
  Object& shelf = *s.Root().Find("Shelf");
  EXPECT_EQ(shelf.ChildCount(), 0u);
  shelf.Show();
  ASSERT_TRUE(shelf.Find("Label"));
  EXPECT_EQ(shelf.Find("Label")->Get<Gauge>()->label, "shelf");
  EXPECT_EQ(shelf.Find("Top/Body")->ChildCount(), 0u) << "a lazy part inside another waits for its own showing";
  EXPECT_EQ(shelf.Find("Spare")->ChildCount(), 0u);
  shelf.Find("Spare")->Show();
  shelf.Find("Spare/Body")->Show();
  EXPECT_EQ(shelf.Find("Spare")->Get<RackWI>()->_needle->level, 3);
}

TEST_F(LoaderTest, TheContentCheckBuildsLazyPartsAndReportsWhatIsWrongInThem) {
  Runtime rt(std::make_unique<ManualClock>());
  Write("templates/racks.yaml", R"(
Broken:
  RackWI: {_face: "@Body/Nowhere"}
  children:
    - name: Body
      active: false
      lazy: true
      children:
        - {name: Face, gauge: {nope: 1}}
)");
  ContentLibrary lib(dir.string());
  lib.LoadAll();
  Scene& s = rt.AddScene("Test");
  s.Activate();
  // Collecting errors also makes Instantiate build lazy parts at once. No Show is called here, yet
  // the fault inside Body is reported.
  lib.SetCollectErrors(true);
  lib.Instantiate("Broken", s.Root());
  std::string all;
  for (const std::string& e : lib.Errors()) all += e + "\n";
  ASSERT_EQ(lib.Errors().size(), 3u) << all;
  EXPECT_NE(all.find("racks.yaml:9: Gauge has no field \"nope\""), std::string::npos) << all;
  EXPECT_NE(all.find("no object at Nowhere"), std::string::npos) << all;
  EXPECT_NE(all.find("RackWI needs _needle"), std::string::npos) << all;
}
