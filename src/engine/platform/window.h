#pragma once
// The game's window: an SDL window with high-DPI pixels, its events as InputEvents, and its renderer.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/gfx/renderer.h"
#include "engine/platform/events.h"

namespace tolva {

struct WindowOptions {
  std::string title = "Tolva";
  int width = 540, height = 1080;  // window units (points), before the display's scale
  bool resizable = true;
  bool vsync = true;
};

class Window {
 public:
  /// Opens a window; null (and `error`) when there is no display or video driver. Never aborts.
  static std::unique_ptr<Window> Open(const WindowOptions& options, std::string* error = nullptr);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// The drawable size in pixels, and pixels per window unit (2 on a typical high-DPI screen).
  Vec2 PixelSize() const;
  float Scale() const;

  /// Takes every pending event. Touches are pointers 1 and up; the mouse events SDL makes up for touches are
  /// dropped. Positions are in drawable pixels.
  std::vector<InputEvent> Poll();
  /// Sleeps until an event arrives or `timeoutSeconds` pass, then takes every pending event.
  std::vector<InputEvent> Wait(double timeoutSeconds);

  /// The renderer drawing into this window; made on first use.
  Renderer& GetRenderer();

 private:
  struct Impl;
  explicit Window(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace tolva
