// The tutorial's analytics handlers register themselves beside the tutorial and record through the system.
#include "features/tutorial/tutorial_analytics.h"
#include "tests/services/analytics/analytics_fixture.h"

using namespace tolva;

namespace {

class TutorialAnalyticsTest : public test::AnalyticsFixture {};

TEST_F(TutorialAnalyticsTest, TheTutorialsStepsRecordTheirSequenceAndStep) {
  system.Raise<analytics::OnTutorialStart>();
  // The two numbers differ so that a swap would show: 4 must come back as the sequence, 2 as the
  // step.
  system.Raise<analytics::OnTutorialResume>(4, 2);
  system.Raise<analytics::OnTutorialStepComplete>(4, 3);
  ASSERT_EQ(Events("tutorial_begin").size(), 1u);
  auto resume = Events("tutorial_resume");
  // A wrong count ends the test here, so resume[0] is never read from an empty list.
  ASSERT_EQ(resume.size(), 1u);
  EXPECT_EQ(resume[0]["tutorial_sequence_id"].to_number<int64_t>(), 4);
  EXPECT_EQ(resume[0]["tutorial_step_id"].to_number<int64_t>(), 2);
  auto step = Events("tutorial_step_complete");
  ASSERT_EQ(step.size(), 1u);
  // 3, not the 2 of the resume before it, so a step left over would fail.
  EXPECT_EQ(step[0]["tutorial_step_id"].to_number<int64_t>(), 3);
}

}  // namespace
