/*
 * Pushes hand-built SDL events through SDL's own queue and checks the input events a Window hands
 * back. Finger and Button fill in the raw events, and Wait returns the translated batch in the
 * order pushed. The driver variable is set before each Open because SDL reads it when video
 * starts; the dummy driver needs no display.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/platform/window.h"

using namespace tolva;

namespace {

// x and y are fractions of the window, as SDL reports touches: in a 100 by 200 window (0.5, 0.25)
// becomes pixel (50, 50).
SDL_Event Finger(uint32_t type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x, e.tfinger.y = y;
  return e;
}

SDL_Event Button(uint32_t type, uint32_t which, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.which = which;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x, e.button.y = y;
  return e;
}

}  // namespace

TEST(Window, NoVideoDriverFailsCleanly) {
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  std::string error;
  EXPECT_FALSE(Window::Open({}, &error));
  EXPECT_FALSE(error.empty());
}

TEST(Window, TranslatesTouchesMouseAndWindowEvents) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  std::string error;
  auto window = Window::Open({"test", 100, 200}, &error);
  ASSERT_TRUE(window) << error;
  EXPECT_EQ(window->PixelSize(), (Vec2{100, 200}));
  EXPECT_EQ(window->Scale(), 1.f);
  window->Poll();  // whatever opening the window queued

  SDL_Event events[] = {
      Finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f), Button(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, 50, 50),
      Finger(SDL_FINGERDOWN, 78, 0.1f, 0.1f),  Finger(SDL_FINGERUP, 77, 0.5f, 0.5f),
      Finger(SDL_FINGERMOTION, 99, 0, 0),      Button(SDL_MOUSEBUTTONUP, 0, 10, 20),
  };
  for (SDL_Event& e : events) SDL_PushEvent(&e);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  auto got = window->Wait(0.5);
  // Seven events went in. The press marked SDL_TOUCH_MOUSEID and the motion of finger 99, which
  // never went down, yield nothing, so five remain.
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[0].type, InputEvent::Type::PointerDown);
  EXPECT_EQ(got[0].pointer, 1);
  EXPECT_EQ(got[0].pos, (Vec2{50, 50}));
  EXPECT_EQ(got[1].pointer, 2);  // the touch-made mouse press is dropped
  EXPECT_EQ(got[2].type, InputEvent::Type::PointerUp);
  EXPECT_EQ(got[2].pointer, 1);  // an unknown finger moving is ignored
  EXPECT_EQ(got[3].type, InputEvent::Type::PointerUp);
  // Pointer 0 is the mouse; fingers count from 1 in the order they land, so 77 became 1 and 78
  // became 2.
  EXPECT_EQ(got[3].pointer, 0);
  EXPECT_EQ(got[3].pos, (Vec2{10, 20}));
  EXPECT_EQ(got[4].type, InputEvent::Type::Quit);
  EXPECT_TRUE(window->Wait(0.01).empty());  // times out
}

TEST(Window, WheelCarriesThePointersPlace) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  std::string error;
  auto window = Window::Open({"test", 100, 200}, &error);
  ASSERT_TRUE(window) << error;
  window->Poll();

  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.preciseY = -1;
  wheel.wheel.mouseX = 40, wheel.wheel.mouseY = 150;
  SDL_PushEvent(&wheel);
  auto got = window->Wait(0.5);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].type, InputEvent::Type::Wheel);
  EXPECT_EQ(got[0].pos, (Vec2{40, 150}));  // a scroll view hit-tests here, not at the corner
  EXPECT_EQ(got[0].wheel, (Vec2{0, -1}));
}
