/*
 * Checks keyframe curves and the named easings against values worked out by hand. Curves are built
 * from keys, from text or from a preset name, and are then evaluated inside, between and outside
 * their keys. The easing tests pin the formulas first, and the presets are measured against those
 * same formulas, so a change to an easing must be matched in its preset curve. The last test joins
 * the two: an Easing can hold either a named shape or a curve.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/anim/curve.h"
#include "engine/anim/ease.h"

using namespace tolva;

TEST(Curve, HermiteSegmentsMatchTheCubicOfTheirKeys) {
  // Value 0 -> 1 over 2 s with slopes 1 and 0: p(s) = h00*0 + h10*2*1 + h01*1 + h11*2*0.
  Curve c{{0, 0, 0, 1}, {2, 1, 0, 0}};
  for (float t : {0.5f, 1.f, 1.5f}) {
    float s = t / 2;
    // The slope terms are scaled by the segment's length of 2, since s runs from 0 to 1 while
    // slopes are per second. At t = 1, s is 0.5 and the sum is 2 * 0.125 + 0.5 = 0.75.
    float expect = 2 * (s * s * s - 2 * s * s + s) + (-2 * s * s * s + 3 * s * s);
    EXPECT_NEAR(c.Evaluate(t), expect, 1e-6) << t;
  }
  EXPECT_EQ(c.Evaluate(2), 1.f);
}

TEST(Curve, ConstantOutsideItsKeysAndEmptyIsZero) {
  // The slopes of 5 at both ends would show at once if the curve were extended along its tangents.
  Curve c{{1, 3, 5, 5}, {2, -4, 5, 5}};
  EXPECT_EQ(c.Evaluate(-10), 3.f);
  EXPECT_EQ(c.Evaluate(1), 3.f);
  EXPECT_EQ(c.Evaluate(2), -4.f);
  EXPECT_EQ(c.Evaluate(99), -4.f);
  // NaN compares false with every key time, so it needs a defined answer: the first key's value.
  EXPECT_EQ(c.Evaluate(NAN), 3.f);
  EXPECT_EQ(Curve().Evaluate(0.5f), 0.f);
}

TEST(Curve, InfiniteTangentHoldsTheLeftValue) {
  Curve out{{0, 2, 0, kStepTangent}, {1, 7, 0, 0}, {2, 9, 0, 0}};
  EXPECT_EQ(out.Evaluate(0.999f), 2.f);
  EXPECT_EQ(out.Evaluate(1), 7.f);
  EXPECT_GT(out.Evaluate(1.5f), 7.f) << "the next segment is smooth again";
  // An infinite slope arriving at the right key makes a step too, whatever its sign. Put into the
  // cubic it would give infinities or NaN, so the segment has to be held instead.
  Curve in{{0, 2, 0, 0}, {1, 7, -kStepTangent, 0}};
  EXPECT_EQ(in.Evaluate(0.5f), 2.f);
  EXPECT_FALSE(std::isnan(in.Evaluate(0.25f)));
}

TEST(Curve, RefusesAKeyAtATimeAlreadyTaken) {
  Curve c;
  EXPECT_TRUE(c.Add({1, 1}));
  EXPECT_TRUE(c.Add({0, 5}));
  EXPECT_FALSE(c.Add({1, 2}));
  EXPECT_FALSE(c.Add({INFINITY, 2}));
  ASSERT_EQ(c.Keys().size(), 2u);
  EXPECT_EQ(c.Keys()[0].value, 5.f) << "keys are kept in time order";
  EXPECT_EQ(c.Keys()[1].value, 1.f) << "the refused key changed nothing";
  // A constructor has no result to refuse with, so a repeated time throws here. The extra
  // parentheses keep the commas in the braces from splitting the macro's arguments.
  EXPECT_THROW((Curve{{0, 0}, {0, 1}}), std::invalid_argument);
}

TEST(Curve, AssignTakesSortedKeysAsAddingThemWould) {
  // The Auto keys get their slopes from their neighbours, so the two ways agree only if those
  // slopes are worked out with all keys in place.
  const std::vector<CurveKey> keys = {{0, 1, 0, 2}, Curve::Auto(1, 3), {2, 0, kStepTangent, 0}, Curve::Auto(4, 5)};
  Curve added;
  for (const CurveKey& k : keys) added.Add(k);
  // Starting from a preset shows that Assign replaces the old keys and also drops the preset's
  // name.
  Curve assigned = *Curve::Preset("outQuad");
  ASSERT_TRUE(assigned.Assign(keys));
  EXPECT_EQ(assigned, added) << "automatic tangents follow the assigned neighbours";
  EXPECT_EQ(assigned.PresetName(), "");

  // Out of order, a time twice, or a time that is not finite: refused, and the curve stays as it was.
  for (std::vector<CurveKey> bad : {std::vector<CurveKey>{{1, 0}, {0, 0}}, std::vector<CurveKey>{{0, 0}, {0, 1}},
                                    std::vector<CurveKey>{{0, 0}, {NAN, 1}}, std::vector<CurveKey>{{INFINITY, 0}}}) {
    EXPECT_FALSE(assigned.Assign(bad)) << bad.size();
    EXPECT_EQ(assigned, added);
  }
  EXPECT_TRUE(assigned.Assign({}));
  EXPECT_TRUE(assigned.Empty());
}

TEST(Curve, TextFormReadsKeysPresetsAndSteps) {
  std::string error;
  auto c = Curve::FromText("[[0, 0], [0.5, 1.2, 0, 0], [1, 1]]", error);
  ASSERT_TRUE(c) << error;
  EXPECT_EQ(c->Evaluate(0.5f), 1.2f);
  // The slope is (1.2 - 0) / (0.5 - 0) = 2.4.
  EXPECT_FLOAT_EQ(c->Keys()[0].outTangent, 2.4f) << "a key without tangents takes the slope to its neighbour";
  auto again = Curve::FromText(c->ToText(), error);
  ASSERT_TRUE(again) << error;
  EXPECT_EQ(*again, *c);

  auto step = Curve::FromText("[[0, 1, 0, inf], [1, 3]]", error);
  ASSERT_TRUE(step) << error;
  EXPECT_EQ(step->Evaluate(0.7f), 1.f);

  auto preset = Curve::FromText("inOutCubic", error);
  ASSERT_TRUE(preset) << error;
  EXPECT_EQ(preset->ToText(), "inOutCubic");

  // In turn: a time used twice, a value that is no number, a key of three numbers where two or
  // four are read, and an unknown preset name.
  for (const char* bad : {"[[0, 0], [0, 1]]", "[[0, x]]", "[[0, 1, 2]]", "wobbly"})
    EXPECT_FALSE(Curve::FromText(bad, error)) << bad;
}

TEST(Curve, PresetsFollowTheirEasings) {
  for (auto& [name, e] : EnumNames<Ease>::Get()) {
    auto c = Curve::Preset(name);
    ASSERT_TRUE(c) << name;
    // Polynomial pieces are exact; the sine and elastic approximations stay close.
    float tolerance = e == Ease::OutElastic                                             ? 0.02f
                      : e == Ease::InSine || e == Ease::OutSine || e == Ease::InOutSine ? 2e-3f
                                                                                        : 1e-4f;
    // Adding 0.05 twenty times may land slightly above 1; the limit of 1.0001 still lets that last
    // sample in.
    for (float t = 0; t <= 1.0001f; t += 0.05f) EXPECT_NEAR(c->Evaluate(t), Apply(e, t), tolerance) << name << " " << t;
  }
}

TEST(Ease, EndPointsAreExactAndShapesAreRight) {
  for (auto& [name, e] : EnumNames<Ease>::Get()) {
    EXPECT_EQ(Apply(e, 0), 0.f) << name;
    EXPECT_EQ(Apply(e, 1), 1.f) << name;
    EXPECT_EQ(Apply(e, -1), 0.f) << name;
    EXPECT_EQ(Apply(e, 2), 1.f) << name;
    EXPECT_EQ(EaseByName(EaseName(e)), e) << name;
  }
  struct Case {
    Ease e;
    float t, value;
  };
  // Worked by hand: OutCubic at 0.5 is 1 - 0.5³ = 0.875, and InOutCubic at 0.75 is 1 - 4 * 0.25³ =
  // 0.9375.
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},       {Ease::InQuad, 0.5f, 0.25f},    {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::OutCubic, 0.5f, 0.875f}, {Ease::InOutCubic, 0.75f, 0.9375f},
      {Ease::OutSine, 1 / 3.f, 0.5f},   {Ease::InOutSine, 0.5f, 0.5f},  {Ease::OutBounce, 1 / 2.75f, 1.f},
  };
  for (auto& c : cases) EXPECT_NEAR(Apply(c.e, c.t), c.value, 1e-6) << EaseName(c.e);
  EXPECT_GT(Apply(Ease::OutBack, 0.6f), 1.f) << "overshoots";
  EXPECT_GT(Apply(Ease::OutElastic, 0.1f), 1.f) << "overshoots";
  EXPECT_EQ(kDefaultEase, Ease::OutQuad);
  EXPECT_EQ(EaseByName("outquad"), Ease::OutQuad);
}

TEST(Ease, ACurveServesAsAnEasing) {
  // The peak of 1.2 must come through, as a curve used as an easing is not clamped to 1.
  Easing overshoot(Curve{{0, 0, 0, 0}, {0.5f, 1.2f, 0, 0}, {1, 1, 0, 0}});
  EXPECT_TRUE(overshoot.IsCurve());
  EXPECT_EQ(overshoot(0.5f), 1.2f);
  EXPECT_EQ(overshoot(1), 1.f);
  EXPECT_EQ(Easing()(0.5f), 0.75f) << "the default easing";
}
