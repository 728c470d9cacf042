/*
 * Checks how scene objects live, die, call back and move. The first tests drive components through
 * activation, frames and destruction, and count the hooks that run. Others cover sibling order,
 * lookups and lists of wired calls. The last three move objects by Translate and read WorldRect to
 * see who came along, while two engine-wide counters show how much work the moves caused; those
 * counters are compared with a value read beforehand, as they are not reset between tests.
 */
#include <gtest/gtest.h>

#include "engine/scene/callbacks.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/translations.h"

using namespace tolva;

namespace {
// Writes down each hook as it runs. The hooks use events unchecked, so it must be set before the
// object first becomes active.
struct Probe : Component {
  std::vector<std::string>* events = nullptr;
  void OnCreate() override { events->push_back("create"); }
  void OnEnable() override { events->push_back("enable"); }
  void Start() override { events->push_back("start"); }
  void OnDisable() override { events->push_back("disable"); }
  void OnDestroy() override { events->push_back("destroy"); }
};
}  // namespace

TEST(Object, LifecycleRunsInOrder) {
  Runtime rt(std::make_unique<ManualClock>());
  Scene& s = rt.AddScene("Test");
  s.Activate();
  // Declared after the runtime, so it goes first; that works because the probe has run its last
  // hook before the test ends.
  std::vector<std::string> ev;
  Object& o = s.Create("A");
  // Keeping the object inactive holds back OnCreate, which leaves time to set events on the
  // component that Add returns.
  o.SetActive(false);
  o.Add<Probe>().events = &ev;
  o.SetActive(true);
  rt.Frame(0.016f);
  o.Destroy();
  // Destroy only marks the object: a handle to it still holds until a later frame carries the
  // destruction out.
  EXPECT_TRUE(Handle<Object>(&o));
  rt.Frame(0.016f);
  EXPECT_EQ(ev, (std::vector<std::string>{"create", "enable", "start", "disable", "destroy"}));
}

namespace {
// Destroys its own object from inside the chosen callback, either at once or deferred, so that the
// engine is still running code of the component it has to remove.
struct SelfDestroyer : Component {
  enum class When { Create, Enable, Update } when = When::Update;
  bool immediate = false;
  void Kill() {
    if (immediate)
      object().DestroyImmediate();
    else
      object().Destroy();
  }
  void OnCreate() override {
    if (when == When::Create) Kill();
  }
  void OnEnable() override {
    if (when == When::Enable) Kill();
    // Runs even when Kill was just called, so the component must stay usable until its callback
    // returns. Update is only called after this request.
    WantUpdates(true);
  }
  void Update(float) override {
    if (when == When::Update) Kill();
  }
};
// Counts destroy hooks in an int owned by the test, which must outlive the runtime.
struct Witness : Component {
  int* destroyed = nullptr;
  void OnDestroy() override { ++*destroyed; }
};
}  // namespace

TEST(Object, DestroyInsideItsOwnCallbacksIsClean) {
  for (auto when : {SelfDestroyer::When::Create, SelfDestroyer::When::Enable, SelfDestroyer::When::Update}) {
    for (bool immediate : {false, true}) {
      int destroyed = 0;
      Runtime rt(std::make_unique<ManualClock>());
      Scene& s = rt.AddScene("T");
      s.Activate();
      Object& parent = s.Create("Parent");
      // The inactive parent delays the callbacks until the fields of SelfDestroyer and both
      // witnesses are set; activating it then sets off the whole branch.
      parent.SetActive(false);
      Object& o = parent.AddChild("Doomed");
      o.Add<Witness>().destroyed = &destroyed;
      auto& d = o.Add<SelfDestroyer>();
      d.when = when;
      d.immediate = immediate;
      o.AddChild("Child").Add<Witness>().destroyed = &destroyed;
      parent.SetActive(true);
      // Update needs a frame to run and a deferred destruction may need another; the rest would
      // show a hook that ran twice.
      for (int i = 0; i < 3; ++i) rt.Frame(0.016f);
      EXPECT_EQ(destroyed, 2) << "both destroy hooks ran once";
      EXPECT_EQ(parent.ChildCount(), 0u);
    }
  }
}

TEST(Object, SiblingOrderAndLookupsByInterface) {
  int n = 0;  // outlives the runtime, whose end runs the destroy hooks
  Runtime rt(std::make_unique<ManualClock>());
  Scene& s = rt.AddScene("T");
  s.Activate();
  Object& root = s.Create("Root");
  Object& a = root.AddChild("A");
  Object& b = root.AddChild("B");
  b.SetActive(false);
  b.AddChild("Deep").Add<Witness>().destroyed = &n;
  // B moves ahead of A, giving B, A. Index 99 for A below then means the last place, 1.
  b.SetSiblingIndex(0);
  EXPECT_EQ(&root.Child(0), &b);
  a.SetSiblingIndex(99);
  EXPECT_EQ(&root.Child(1), &a) << "a large index clamps to the end";
  EXPECT_EQ(root.GetInChildren<Witness>(), nullptr) << "inactive objects are skipped unless asked";
  EXPECT_NE(root.GetInChildren<Witness>(true), nullptr);
  // The lookup towards the parents begins at the object itself, so Deep finds its own Witness. The
  // path also reaches through B, which is inactive.
  EXPECT_EQ(root.Find("B/Deep")->GetInParent<Witness>(), root.Find("B/Deep")->Get<Witness>());
  EXPECT_THROW(root.Child(5), NullAccess);
}

TEST(Object, WiredCallsRunAsTheyStoodWhenTheRunBegan) {
  Runtime rt(std::make_unique<ManualClock>());
  Object& o = rt.AddScene("T").Create("A");
  std::vector<std::string> ran;
  Callbacks list;
  // Builds a call that records its name and then runs an optional extra step. Name and step are
  // captured by value, so they live as long as the call does, while ran is shared by reference.
  std::function<Callbacks::Call(std::string, std::function<void()>)> call = [&](std::string name,
                                                                                std::function<void()> also) {
    Callbacks::Call c;
    c.target = Handle<Entity>(&o);
    c.op.call = [&ran, name, also](Entity*, const Arg&) {
      ran.push_back(name);
      if (also) also();
    };
    return c;
  };
  // This call clears the list that holds it while it is running, so Invoke must keep the calls of
  // the current run alive until the run is over.
  list.Add(call("rewires", [&] {
    list.Clear();
    list.Add(call("later", {}));
  }));
  list.Add(call("second", {}));
  Callbacks copy = list;
  list.Invoke();
  EXPECT_EQ(ran, (std::vector<std::string>{"rewires", "second"})) << "a call's rewiring waits for the next run";
  ran.clear();
  list.Invoke();
  EXPECT_EQ(ran, (std::vector<std::string>{"later"}));
  ran.clear();
  // The copied first call still rewires the original list, not the copy: list is cleared and given
  // "later" again, which is why it ends with one call and the copy with two.
  copy.Invoke();
  EXPECT_EQ(ran, (std::vector<std::string>{"rewires", "second"})) << "a copy keeps the calls it was made with";
  EXPECT_EQ(list.Count(), 1u);
  EXPECT_EQ(copy.Count(), 2u);
}

TEST(Object, ATranslationOnlyCountsWhereDescendantsFollowIt) {
  Runtime rt(std::make_unique<ManualClock>());
  Object& root = rt.AddScene("T").Create("Root");
  Object& list = root.AddChild("List");
  Object& row = list.AddChild("Row");
  Object& leaf = root.AddChild("Cutout");
  for (Object* o : {&root, &list, &row, &leaf}) o->SetWorldRect({10, 20, 30, 40});
  // Only the difference from this value matters. The list's move adds 1 because it has a child,
  // the childless leaf's move adds nothing, and the leaf's move after it gains Ring adds 1 more.
  uint64_t counted = FollowedTranslations();
  list.Translate({0, 5});
  EXPECT_EQ(FollowedTranslations(), counted + 1) << "the list's row follows it";
  // A leaf moves at once and nothing has to catch up with it: the row still follows the list's move.
  leaf.Translate({3, 0});
  EXPECT_EQ(FollowedTranslations(), counted + 1);
  EXPECT_EQ(leaf.WorldRect(), (Rect{13, 20, 30, 40}));
  EXPECT_EQ(row.WorldRect(), (Rect{10, 25, 30, 40}));
  EXPECT_EQ(list.WorldRect(), (Rect{10, 25, 30, 40}));
  EXPECT_EQ(root.WorldRect(), (Rect{10, 20, 30, 40}));
  // A child given to it later starts from where it stands, and follows its next moves.
  Object& ring = leaf.AddChild("Ring");
  ring.SetWorldRect({13, 20, 30, 40});
  leaf.Translate({0, -2});
  EXPECT_EQ(FollowedTranslations(), counted + 2);
  // Ring was placed at y 20, so only the later move of -2 reaches it; the leaf's earlier step of 3
  // in x is not added again.
  EXPECT_EQ(ring.WorldRect(), (Rect{13, 18, 30, 40}));
}

TEST(Object, AnObjectFollowsTheTranslationsOfItsLeadBesidesItsParents) {
  Runtime rt(std::make_unique<ManualClock>());
  Object& root = rt.AddScene("T").Create("Root");
  Object& list = root.AddChild("List");
  Object& row = list.AddChild("Row");
  Object& layer = root.AddChild("Layer");
  Object& cut = layer.AddChild("Cut");
  Object& ring = cut.AddChild("Ring");
  Object& leaf = root.AddChild("Leaf");
  for (Object* o : {&root, &list, &row, &layer, &cut, &ring, &leaf}) o->SetWorldRect({10, 20, 30, 40});
  list.Translate({0, 5});
  // The list has already moved by 5, and that does not carry over: the cut-out stays at y 20 and
  // takes on only the row's moves from here, so the next step of 7 puts it at 27.
  cut.FollowTranslationsOf(&row);
  EXPECT_EQ(cut.TranslationLead(), &row);
  // The row moves with its list, read or not in between; the cut-out and what it holds follow, and its parent's moves
  // add to its lead's.
  list.Translate({0, 7});
  EXPECT_EQ(cut.WorldRect(), (Rect{10, 27, 30, 40}));
  list.Translate({2, 0});
  layer.Translate({0, -1});
  // From (10, 27), the row's move adds 2 in x and the layer's takes 1 from y, which gives (12, 26)
  // for the cut-out and the ring it holds.
  EXPECT_EQ(ring.WorldRect(), (Rect{12, 26, 30, 40}));
  EXPECT_EQ(cut.MovedWithLead(), (Vec2{2, 7})) << "what it moved with the row, the layer's move aside";
  // Given the same lead again, it counts anew from where it stands.
  cut.FollowTranslationsOf(&row);
  EXPECT_EQ(cut.MovedWithLead(), (Vec2{0, 0}));
  // A lead without children counts its translations for its followers.
  cut.FollowTranslationsOf(&leaf);
  leaf.Translate({0, 3});
  EXPECT_EQ(cut.WorldRect(), (Rect{12, 29, 30, 40}));
  // Leads that would follow the object itself are refused, and it follows its parent alone: itself, what it holds,
  // and a lead that follows it by a lead of its own.
  for (Object* refused : {&cut, &ring}) {
    // Setting a valid lead first shows that a refused one also clears the lead held before, rather
    // than leaving it in place.
    cut.FollowTranslationsOf(&leaf);
    cut.FollowTranslationsOf(refused);
    EXPECT_EQ(cut.TranslationLead(), nullptr);
  }
  // The row now follows the cut-out, so taking the row as lead would close a circle.
  row.FollowTranslationsOf(&cut);
  cut.FollowTranslationsOf(&row);
  EXPECT_EQ(cut.TranslationLead(), nullptr);
  leaf.Translate({0, 3});
  EXPECT_EQ(cut.WorldRect(), (Rect{12, 29, 30, 40}));
  // With its lead gone, likewise.
  cut.FollowTranslationsOf(&leaf);
  leaf.Destroy();
  // The destruction is carried out in a frame, after which the lead reads as null.
  rt.Frame(0);
  EXPECT_EQ(cut.TranslationLead(), nullptr);
  layer.Translate({0, 4});
  EXPECT_EQ(cut.WorldRect(), (Rect{12, 33, 30, 40}));
}

TEST(Object, ATranslationBringsAlongItsParentAloneAndTheRestCatchUpWhenRead) {
  Runtime rt(std::make_unique<ManualClock>());
  Object& root = rt.AddScene("T").Create("Root");
  Object& screen = root.AddChild("Screen");
  Object& view = screen.AddChild("View");
  Object& content = view.AddChild("Content");
  Object& row = content.AddChild("Row");
  for (Object* o : {&root, &screen, &view, &content, &row}) o->SetWorldRect({0, 100, 50, 50});
  // Three ancestors stand above the content, yet each of its moves may add only 1 here, so the
  // cost of a scroll step does not grow with depth.
  const uint64_t along = AncestorsBroughtAlong();
  content.Translate({0, 7});
  content.Translate({0, 7});
  EXPECT_EQ(AncestorsBroughtAlong(), along + 2) << "each step brings along the view alone, not the way to the root";
  EXPECT_EQ(view.WorldRect(), (Rect{0, 100, 50, 50}));
  EXPECT_EQ(root.WorldRect(), (Rect{0, 100, 50, 50})) << "an ancestor read later has nothing to catch up";
  EXPECT_EQ(screen.WorldRect(), (Rect{0, 100, 50, 50}));
  // The row is read only now and takes both steps at once: 100 + 7 + 7 = 114. The step of -14
  // below brings it back to 100.
  EXPECT_EQ(row.WorldRect(), (Rect{0, 114, 50, 50}));
  // Read between two steps, the ancestors stay up to date through the next one as before.
  content.Translate({0, -14});
  EXPECT_EQ(AncestorsBroughtAlong(), along + 3);
  EXPECT_EQ(screen.WorldRect(), (Rect{0, 100, 50, 50}));
  EXPECT_EQ(row.WorldRect(), (Rect{0, 100, 50, 50}));
}
