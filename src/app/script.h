#pragma once
// Scripts that drive the game like a player: one command a line, run against what is on screen.
//
//   tap T            pointer down and up at the target's centre
//   drag T DX DY     down at the target, move by (DX, DY) pixels over a fifth of a second, up
//   type TEXT        text input
//   wait T [S]       frames until the target is visible and no other layer covers it (30 s unless S is given)
//   advance S        frames of 1/60 s for S seconds
//   jump S           moves the clock S seconds ahead without frames (the player comes back later), then a frame
//   expect T TEXT    frames until the target shows TEXT (30 s; `expect T "TEXT" S` gives the limit S), where a
//                    `*` stands for any run of characters; fails naming what the target showed
//   picture T ADDR   as expect, for the sprite address an image of the target draws ("" for none); a layered
//                    image (a portrait) shows its topmost drawn layer
//   count T "TEXT" N [S]  frames until exactly N visible objects match the target and show TEXT (`*` as in
//                    expect; limit as for wait), an image showing the sprite address it draws; fails saying how
//                    many did
//   shot FILE        draws and writes a PNG
//   dump             one line of JSON on standard output: every visible object
//   memory           one line of JSON on standard output: the allocator's heap, in use and free, and its blocks
//                    mapped apart, in bytes
//   idle             frames until only timers are left (fails naming what keeps the game busy)
//   monkey SEED N [PLACE...]  N random taps, drags, waits and clock jumps from SEED (see monkey.h); fails when
//                    it never tapped in one of the places named (a screen root or a modal); logs those it reached
//   restart          quits the game and starts it again on the same data folder and clock; the script goes on
//   pause S          sends the game to the background for S seconds and brings it back, as a minimised window
//   latency S        every later answer of the bundled server arrives S seconds late (0: on time again)
//   mailcode         types the code of the newest mail of the bundled server, as the player who read it does
//   textsize PX      fails naming every text on screen whose type is drawn smaller than PX window pixels
//   uncut            fails naming every text on screen drawn cut short: ending in an ellipsis, or wider than its
//                    box, so that its ends run past the box's edges
//   inside T BOX     fails naming every visible object matching T that reaches outside the first visible object
//                    matching BOX: a row of a panel running past the panel's edges
//   keep NAME T [N]  frames until N visible objects match the target (1 unless N is given; limit as for wait) and
//                    keeps the text of the N-th in drawing order, a list's N-th row, as NAME: a later `$NAME` in a
//                    target's text, an expected text or a typed one stands for it, after a restart too
//
// A target is a name or the end of a path (Row3/Challenge), a visible text in double quotes ("Challenge"), or
// x,y in window pixels. "#" starts a comment; a line that starts with "##" is a heading, shown as progress.
#include <chrono>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/gfx/draw_list.h"
#include "engine/platform/events.h"
#include "engine/ui/ui_system.h"

namespace tolva {

struct ScriptTarget {
  enum class Kind { Path, Text, Point } kind = Kind::Path;
  std::string value;  // names joined by "/", or the text
  Vec2 point;
  std::string Describe() const;
};

struct ScriptCommand {
  int line = 0;
  std::string source;  // the line as written, for messages
  std::string name;    // "tap", ..., or "##" for a heading
  ScriptTarget target;
  ScriptTarget box;   // inside: what the target must lie within
  std::string text;   // type, expect, picture, shot, heading, the monkey's places, the name a keep keeps
  double number = 0;  // wait and expect (negative: default), advance, jump, pause, latency, monkey seed
  int count = 0;      // monkey actions, count's number of objects, keep's object
  Vec2 delta;         // drag
};

/// A run of text that a frame draws, in window pixels: its type's size, and where its line stands.
struct DrawnText {
  std::string text;
  float size = 0;  // as the text asked for it, before the face rounded it to whole pixels
  Rect rect;       // top-left origin
};

/// The texts a draw list shows: runs of glyphs (not inline sprites) that are not transparent and not wholly outside
/// their clip or the window of `viewport` pixels, in drawing order.
std::vector<DrawnText> TextsOf(const DrawList& list, Vec2 viewport);

/// Parses a whole script. On a mistake returns nothing and sets `error` to "line N: ...".
std::optional<std::vector<ScriptCommand>> ParseScript(std::string_view text, std::string& error);

/// What a script can see and do. The game implements it over the UI; tests over a fake.
class ScriptWorld {
 public:
  virtual ~ScriptWorld() = default;
  /// Visible objects in drawing order, back to front.
  virtual std::vector<VisibleItem> Visible() = 0;
  /// The path of the object a tap at `pixel` would reach, or "" when none would.
  virtual std::string HitTest(Vec2 pixel) = 0;
  virtual void Post(const InputEvent& e) = 0;
  /// Runs one frame of 1/60 s.
  virtual void Frame() = 0;
  /// Whether the last frame stood still waiting for an answer of the backend: its clock held, nothing moved.
  virtual bool HeldLastFrame() { return false; }
  /// Whether a request to the backend is under way now, or a load the loading overlay covers and holds taps for.
  virtual bool AwaitsBackend() { return false; }
  /// Draws the current screen and writes it as a PNG; false with a reason on failure.
  virtual bool Shot(const std::string& file, std::string& error) = 0;
  /// Why the game still needs frames (a running animation, a polling loop); "" once only timers are left.
  virtual std::string BusyReason() { return ""; }
  /// Moves the clock ahead without frames, as when the player comes back hours later; false where it cannot.
  virtual bool Jump(double seconds) { return false; }
  /// Sends the game to the background, lets `seconds` pass with no frames, and brings it back; "" or why not.
  virtual std::string Background(double seconds) { return "this game cannot be sent to the background"; }
  /// Every text the screen draws now, as a frame's draw list holds it.
  virtual std::vector<DrawnText> Texts() { return {}; }
  /// The texts on screen laid out wider than their boxes, with the boxes' rectangles: a line that neither wraps,
  /// ends in an ellipsis nor shrinks to fit runs past its box's edges.
  virtual std::vector<DrawnText> Spilled() { return {}; }
  /// Delays every later answer of the backend by `seconds`; "" or why not.
  virtual std::string Latency(double seconds) { return "this game cannot slow its backend down"; }
  /// The code in the newest mail that the backend wrote for the player; "" with `error` set when there is none.
  virtual std::string MailedCode(std::string& error) {
    error = "this game cannot read its backend's mail";
    return "";
  }
};

/// The visible item a target names, or null. Tap targets prefer items that take taps; among several
/// matches the topmost (last drawn) wins.
const VisibleItem* FindTarget(const std::vector<VisibleItem>& items, const ScriptTarget& target, bool preferTappable);

/// One line of JSON: [{"path":..., "rect":[x,y,w,h], "text":..., "picture":..., "tappable":bool}, ...], the
/// picture only where an image draws one.
std::string DumpJson(const std::vector<VisibleItem>& items);

/// Runs commands in order and stops at the first that fails.
class ScriptRunner {
 public:
  /// Runs frames until nothing but timers is left, for at most 10 s; fails naming what keeps the game busy.
  std::string Idle();
  /// `framesPerSecond`: how many frames make a second of `advance` (the world steps as many).
  ScriptRunner(ScriptWorld& world, std::ostream& out, int framesPerSecond = 60)
      : world_(world), out_(out), fps_(framesPerSecond) {}

  /// True when every command succeeded, or up to a `restart`. A failure is logged as an error naming the line
  /// and command.
  bool Run(const std::vector<ScriptCommand>& commands);
  /// After `Run` stopped at a `restart`: the index of the command after it.
  std::optional<size_t> RestartFrom() const { return restartFrom_; }
  /// Parses and runs; a parse mistake is logged too.
  bool Run(std::string_view text);
  const std::string& Failure() const { return failure_; }
  /// The texts kept by name; a script that goes on after a restart takes them on to its next runner.
  const std::map<std::string, std::string>& Kept() const { return kept_; }
  void SetKept(std::map<std::string, std::string> kept) { kept_ = std::move(kept); }

 private:
  /// Runs one command; "" on success, else why it failed.
  std::string Execute(const ScriptCommand& c);
  std::string Tap(const ScriptTarget& t);
  std::string Drag(const ScriptTarget& t, Vec2 delta);
  std::string Wait(const ScriptTarget& t, double seconds);
  /// Runs until nothing visible matches the target; fails naming what still shows.
  std::string Gone(const ScriptTarget& t, double seconds);
  /// Runs a frame of a wait and counts it against `counted`, unless the game stood waiting for its backend then.
  void WaitFrame(long& counted, std::chrono::steady_clock::time_point patience);
  /// Whether a tap at the item's centre would land on another layer of the screen, which then hides it.
  bool UnderOverlay(const VisibleItem& item);
  /// Frames until the target can take a tap: while the loading overlay of a request under way covers it, and with
  /// `untilTakesTaps` while a modal coming in holds it.
  void AwaitTappable(const ScriptTarget& t, bool untilTakesTaps);
  /// Runs until the target shows `text`, or with `picture` until an image of it draws the sprite `text`.
  std::string Expect(const ScriptTarget& t, const std::string& text, double seconds, bool picture = false);
  /// Runs until exactly `times` visible items match the target and show `text`.
  std::string Count(const ScriptTarget& t, const std::string& text, int times, double seconds);
  /// Runs until the `nth` object that matches the target (from 1, in drawing order) shows a text and keeps it as
  /// `name`.
  std::string Keep(const std::string& name, const ScriptTarget& t, int nth, double seconds);
  /// Writes the kept texts in place of their `$NAME`s; "" or the name that nothing was kept as.
  std::string Substitute(std::string& text) const;
  /// Fails naming every text drawn smaller than `pixels`, with its size.
  std::string TextSize(double pixels);
  /// Fails naming every text drawn cut short: with an ellipsis, or wider than its box.
  std::string Uncut();
  /// Fails naming every visible object matching `t` that reaches outside the first visible one matching `box`.
  std::string Inside(const ScriptTarget& t, const ScriptTarget& box);
  /// The centre of the target in window pixels, or a reason it has none.
  std::optional<Vec2> Locate(const ScriptTarget& t, bool preferTappable, std::string& error);
  /// Where a finger starts a drag on the target: its centre, unless something unrelated lies over it there.
  std::optional<Vec2> Grab(const ScriptTarget& t, std::string& error);
  void Frames(int n);

  ScriptWorld& world_;
  std::ostream& out_;
  int fps_;
  std::string failure_;
  std::optional<size_t> restartFrom_;
  std::map<std::string, std::string> kept_;
};

/// The game's script world: the UI for finding and input, `frame` for time, `shot` for pictures.
class UiScriptWorld : public ScriptWorld {
 public:
  UiScriptWorld(UiSystem& ui, std::function<void()> frame, std::function<bool(const std::string&, std::string&)> shot,
                std::function<void(double)> jump = {})
      : ui_(ui), frame_(std::move(frame)), shot_(std::move(shot)), jump_(std::move(jump)) {}
  std::vector<VisibleItem> Visible() override;
  std::string HitTest(Vec2 pixel) override;
  void Post(const InputEvent& e) override;
  void Frame() override { frame_(); }
  bool Shot(const std::string& file, std::string& error) override { return shot_(file, error); }
  std::string BusyReason() override;
  bool Jump(double seconds) override {
    if (!jump_) return false;
    jump_(seconds);
    return true;
  }
  std::string Background(double seconds) override;
  std::string Latency(double seconds) override;
  std::vector<DrawnText> Texts() override;
  std::vector<DrawnText> Spilled() override;
  std::string MailedCode(std::string& error) override;
  bool HeldLastFrame() override { return held && held(); }
  bool AwaitsBackend() override { return awaits && awaits(); }

  /// What the host does for `pause` and `latency`; a world without them refuses those commands.
  std::function<void(double)> background, latency;
  /// Whether the host's last frame stood waiting for the backend, and whether a request is under way now.
  std::function<bool()> held, awaits;
  /// The folder the bundled server writes its mail to; empty when the game plays against another backend.
  std::filesystem::path outbox;

 private:
  UiSystem& ui_;
  std::function<void()> frame_;
  std::function<bool(const std::string&, std::string&)> shot_;
  std::function<void(double)> jump_;
};

}  // namespace tolva
