// SDL window and event translation.
#include "engine/platform/window.h"

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <map>

#include "engine/gfx/sdl_renderer.h"

namespace tolva {

namespace {

// Leaves `wheel`, `text` and `key` at their defaults; callers that need one set it through
// `out.back()` right after pushing the event.
InputEvent Event(InputEvent::Type type, int pointer = 0, Vec2 pos = {}) {
  InputEvent e{};
  e.type = type;
  e.pointer = pointer;
  e.pos = pos;
  return e;
}

}  // namespace

// Exists only once the video subsystem is up, so its destructor can always give that back, even
// when no window was made.
struct Window::Impl {
  SDL_Window* window = nullptr;
  std::unique_ptr<SdlRenderer> renderer;
  bool vsync = true;
  std::map<SDL_FingerID, int> fingers;  // touch id -> pointer number

  // The renderer draws into the window, so it must go first; left to member destruction, it would
  // outlive the window destroyed here.
  ~Impl() {
    renderer.reset();
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  Vec2 Pixels() const {
    int w = 0, h = 0;
    // Once a renderer exists, its own output size is the one reported, so sizes match what is
    // drawn.
    if (renderer) return renderer->PixelSize();
    SDL_GetWindowSizeInPixels(window, &w, &h);
    return {float(w), float(h)};
  }

  float Scale() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    // A 540-unit window with 1080 pixels across gives 2. A width of 0 gives 1 instead of dividing
    // by zero.
    return w > 0 ? Pixels().x / float(w) : 1.f;
  }

  // The lowest free pointer number for a new finger.
  int Finger(SDL_FingerID id, bool down) {
    if (auto it = fingers.find(id); it != fingers.end()) return it->second;
    // A move or lift from a finger not seen going down gets 0, which Touch drops; 0 is the mouse's
    // number.
    if (!down) return 0;
    int n = 1;
    // With pointers 1 and 3 held, 1 is taken and 2 is free, so the new finger becomes 2.
    for (bool taken = true; taken; ++n) {
      taken = false;
      for (auto& [f, p] : fingers) taken |= p == n;
      if (!taken) break;
    }
    return fingers[id] = n;
  }

  void Translate(const SDL_Event& e, std::vector<InputEvent>& out) {
    float s = Scale();
    // SDL gives mouse positions in window units: at scale 2, a click at (100, 50) is reported at
    // (200, 100).
    auto mouse = [&](InputEvent::Type t, int x, int y) { out.push_back(Event(t, 0, {x * s, y * s})); };
    switch (e.type) {
      case SDL_QUIT: return out.push_back(Event(InputEvent::Type::Quit));
      case SDL_APP_LOWMEMORY: return out.push_back(Event(InputEvent::Type::LowMemory));
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
        return mouse(e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::PointerDown : InputEvent::Type::PointerUp,
                     e.button.x, e.button.y);
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) return;
        return mouse(InputEvent::Type::PointerMove, e.motion.x, e.motion.y);
      case SDL_MOUSEWHEEL:
        if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
        // The wheel scrolls what is under the pointer, so it carries the pointer's place.
        out.push_back(Event(InputEvent::Type::Wheel, 0, {e.wheel.mouseX * s, e.wheel.mouseY * s}));
        out.back().wheel = {e.wheel.preciseX, e.wheel.preciseY};
        return;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: return Touch(e.tfinger, e.type, out);
      case SDL_TEXTINPUT:
        out.push_back(Event(InputEvent::Type::Text));
        // Copies the text out of the SDL event, which the next poll overwrites.
        out.back().text = e.text.text;
        return;
      case SDL_KEYDOWN:
        out.push_back(Event(InputEvent::Type::Key));
        out.back().key = int(e.key.keysym.sym);
        return;
      case SDL_WINDOWEVENT: return WindowEvent(e.window, out);
      default: return;
    }
  }

  void Touch(const SDL_TouchFingerEvent& f, uint32_t type, std::vector<InputEvent>& out) {
    int pointer = Finger(f.fingerId, type == SDL_FINGERDOWN);
    if (pointer == 0) return;
    Vec2 px = Pixels();
    auto t = type == SDL_FINGERDOWN ? InputEvent::Type::PointerDown
             : type == SDL_FINGERUP ? InputEvent::Type::PointerUp
                                    : InputEvent::Type::PointerMove;
    // Finger positions come as fractions of the window, so they are multiplied by the pixel size
    // and not by Scale(): 0.5 across 1080 pixels is 540.
    out.push_back(Event(t, pointer, {f.x * px.x, f.y * px.y}));
    // Freed only after the lift has been reported under its number; the next finger down may then
    // reuse it.
    if (type == SDL_FINGERUP) fingers.erase(f.fingerId);
  }

  void WindowEvent(const SDL_WindowEvent& w, std::vector<InputEvent>& out) {
    // SDL sends this for resizes by the user and by the program alike, so one case covers both.
    if (w.event == SDL_WINDOWEVENT_SIZE_CHANGED) out.push_back(Event(InputEvent::Type::Resize, 0, Pixels()));
    if (w.event == SDL_WINDOWEVENT_FOCUS_GAINED) out.push_back(Event(InputEvent::Type::FocusGained));
    if (w.event == SDL_WINDOWEVENT_FOCUS_LOST) out.push_back(Event(InputEvent::Type::FocusLost));
  }
};

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Window::~Window() = default;

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string* error) {
  // Touches arrive as touches; the mouse events SDL would synthesise from them are filtered anyway.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // Finger events made up from the mouse would pass through Touch and repeat each click as a
  // second pointer.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error) *error = std::string("no video: ") + SDL_GetError();
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  uint32_t flags = SDL_WINDOW_ALLOW_HIGHDPI | (options.resizable ? SDL_WINDOW_RESIZABLE : 0);
  impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                  options.height, flags);
  if (!impl->window) {
    if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
    // Dropping `impl` here also shuts the video subsystem down; the error text has been copied by
    // then.
    return nullptr;
  }
  // Kept for GetRenderer, which makes the renderer later.
  impl->vsync = options.vsync;
  SDL_StartTextInput();
  return std::unique_ptr<Window>(new Window(std::move(impl)));
}

Vec2 Window::PixelSize() const { return impl_->Pixels(); }
float Window::Scale() const { return impl_->Scale(); }

std::vector<InputEvent> Window::Poll() {
  std::vector<InputEvent> out;
  SDL_Event e;
  while (SDL_PollEvent(&e)) impl_->Translate(e, out);
  return out;
}

std::vector<InputEvent> Window::Wait(double timeoutSeconds) {
  std::vector<InputEvent> out;
  SDL_Event e;
  // Seconds become whole milliseconds: 0.25 waits 250, 0.0004 does not wait. The clamp matters
  // because SDL takes -1 as no time limit. The result can be empty before the timeout, when the
  // event that arrived translates to nothing, such as a key release.
  if (SDL_WaitEventTimeout(&e, std::max(0, int(std::lround(timeoutSeconds * 1000))))) impl_->Translate(e, out);
  while (SDL_PollEvent(&e)) impl_->Translate(e, out);
  return out;
}

Renderer& Window::GetRenderer() {
  if (!impl_->renderer) {
    std::string error;
    impl_->renderer = SdlRenderer::ForWindow(impl_->window, impl_->vsync, &error);
    // A failed attempt leaves `renderer` null, so a later call tries again.
    if (!impl_->renderer) throw std::runtime_error("cannot make a renderer: " + error);
  }
  return *impl_->renderer;
}

}  // namespace tolva
