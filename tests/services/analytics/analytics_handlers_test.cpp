// The seam through which features hand their events to the analytics system: a registered handler's record is
// built and stored as the system's own, and an event nobody registered records nothing.
#include "analytics_fixture.h"

using namespace tolva;

namespace {

struct HandledEvent : AnalyticsEventOf<const std::string&, int32_t> {};
struct UnhandledEvent : AnalyticsEventOf<int32_t> {};

void BuildHandled(AnalyticsSystem& s, const std::string& room, int32_t level) {
  s.Report("test_handled", false, [&](AnalyticsEvent& e) { e.Add("room", room).Add("level", level); });
}
const AnalyticsHandler<HandledEvent> kHandled{&BuildHandled};

class AnalyticsHandlersTest : public test::AnalyticsFixture {};

TEST_F(AnalyticsHandlersTest, ARegisteredHandlerRecordsThroughTheSystemAndAnUnregisteredEventNothing) {
  system.Raise<UnhandledEvent>(3);
  system.Raise<HandledEvent>("OFFICE", 2);
  system.Flush();
  auto all = Uploaded();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0]["event"], "test_handled");
  auto params = all[0]["params"].as_object();
  EXPECT_EQ(params["room"], "OFFICE");
  EXPECT_EQ(params["level"].to_number<int64_t>(), 2);
  EXPECT_EQ(params["device_ip"], AnalyticsSystem::kDeviceIp);  // the standard parameters, as the system's own events
}

}  // namespace
