/*
 * Times the headless renderer drawing one fixed list of quads and text runs. The list is built
 * once before the loop, so text layout and list building stay out of the measured time. The
 * argument picks the backdrop's gradient direction.
 */
#include <benchmark/benchmark.h>

#include "engine/gfx/sdl_renderer.h"
#include "engine/gfx/text.h"

using namespace tolva;

// A busy portrait frame: a gradient backdrop, sixty rounded cards with outlines and bars, labels on each.
static void BusyFrame(benchmark::State& state) {
  auto renderer = SdlRenderer::Headless(1080, 2160);
  DrawList list;
  QuadCmd back;
  back.rect = {0, 0, 1080, 2160};
  back.gradient = GradientDir(state.range(0));
  back.color = Color::Hex(0x101426);
  back.color2 = Color::Hex(0x2a1a3a);
  list.Quad(back);
  TextStyle style;
  style.size = 36;
  for (int i = 0; i < 60; ++i) {
    // Three columns by twenty rows: card 59 lands at x 720, y 2016 and ends at 1040 by 2108, still
    // inside the frame.
    float x = 40 + (i % 3) * 340, y = 40 + (i / 3) * 104;
    QuadCmd card;
    card.rect = {x, y, 320, 92};
    card.radius = 20;
    card.color = Color::Hex(0x24305e);
    list.Quad(card);
    card.border = 2;
    card.color = Color::Hex(0xffffff, 0.3f);
    list.Quad(card);
    auto label = TextEngine::Get().Layout("Player " + std::to_string(i), style, {}, false);
    for (auto& p : label->runs) list.Text({Vec2{x + 20, y + 20} + p.origin, p.run});
  }
  for (auto _ : state) renderer->Draw(list, {0, 0, 0, 1});
}
BENCHMARK(BusyFrame)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);
