/*
 * Reads a text of one command a line and plays it against a running game, as a player's taps,
 * drags and typing with checks in between. ParseScript turns the text into commands, the runner's
 * Run puts kept texts in place of their names, and Execute hands each command to the method that
 * does it. The runner reaches the game through world_ alone, and UiScriptWorld answers it from the
 * live UI. Steps report by string: an empty one is success, anything else ends the run and is
 * stored in failure_. The waiting methods look at the visible items, pass a frame through
 * WaitFrame and look again until their limit in counted frames is used up.
 */
#include "app/script.h"

#include "app/game.h"
#include "app/monkey.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>

#include "engine/core/log.h"
#include "engine/gfx/text.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"
#include "engine/services/json.h"
#include "engine/ui/label.h"
#include "shell/navigation/back_key.h"

namespace tolva {

namespace {

// Waits give up after so many frames a second of their limit, whatever the clock's rate: loading a screen
// takes frames, not seconds.
constexpr int kWaitFramesPerSecond = 60;
// How long a tap waits for a target still coming in to take taps.
constexpr long kTapPatienceFrames = 2 * kWaitFramesPerSecond;
// In seconds, for commands whose line gives no limit: 30 s come to 1800 counted frames.
constexpr double kDefaultWait = 30;
// How long a wait lets the game stand waiting for its server before those frames count too.
constexpr std::chrono::seconds kBackendPatience{120};
// A drag lasts as long at any frame rate, so that it leaves the finger as fast and glides as far.
constexpr double kDragSeconds = 0.2;

// The result is a view into the caller's text, so that text must outlive it. A text of blanks only
// gives an empty view.
std::string_view Trim(std::string_view s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string_view::npos) return {};
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

/// Whether `text` is `pattern`, where a `*` stands for any run of characters: a text that holds a clock time is
/// checked as a shape.
bool MatchesPattern(std::string_view text, std::string_view pattern) {
  // `star` is the place of the last `*` met in the pattern, `resume` the place in the text where
  // the run it stands for ends at present. Going back to the last star alone is enough, since what
  // stood before it has already matched.
  size_t t = 0, p = 0, star = std::string_view::npos, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == text[t]) {
      ++t, ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      // The star takes no characters at first; the branch below lengthens its run when what
      // follows does not fit.
      star = p++, resume = t;
    } else if (star != std::string_view::npos) {
      // The last star takes one character more and the pattern goes on behind it. "12:45" against
      // "1*5": the star takes "2", then ":", then "4", until the "5" fits and both are used up.
      p = star + 1, t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Stars left at the end stand for nothing; any other character left over means that the text was
  // too short.
  return p == pattern.size();
}

// Empty parts are dropped, so "/Menu//Play/" gives "Menu" and "Play". The parts are views into
// `path` and must not outlive it.
std::vector<std::string_view> SplitPath(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  // The last part moves `start` to one past the size, which ends the loop; an empty path goes
  // round once and adds nothing.
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    if (slash > start) parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return parts;
}

// The whole text must be a finite number: "12px", "inf" and "nan" are refused. `out` may be
// written even when the answer is false, so callers use it only after true.
bool ParseNumber(std::string_view text, double& out) {
  // strtod needs a terminating zero, which a view into a longer line does not have.
  std::string s(text);
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size() && std::isfinite(out);
}

/// Cuts a comment: "#" outside double quotes.
std::string_view StripComment(std::string_view line) {
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    // An escaped character inside quotes is skipped, so that \" does not end the quoted word and a
    // "#" after it stays text.
    if (line[i] == '\\' && quoted)
      ++i;
    else if (line[i] == '"')
      quoted = !quoted;
    else if (line[i] == '#' && !quoted)
      return line.substr(0, i);
  }
  return line;
}

// `quoted` outlives the quotes themselves: it makes a target a text to look for, keeps "5" from
// being read as a number, and tells an empty quoted word from none.
struct Token {
  std::string text;
  bool quoted = false;
};

/// Reads the words of one line; a word in double quotes may hold spaces, \" and \\.
class Cursor {
 public:
  // Holds only a view and a position, so copying a cursor saves the place in the line and
  // assigning the copy back returns to it.
  explicit Cursor(std::string_view s) : s_(s) {}
  bool End() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t')) ++i_;
    return i_ >= s_.size();
  }
  // Nothing comes back both at the end of the line and for an unclosed quote; only the second sets
  // `error`, and callers tell them apart by that.
  std::optional<Token> Next(std::string& error) {
    if (End()) return std::nullopt;
    if (s_[i_] != '"') {
      size_t start = i_;
      while (i_ < s_.size() && s_[i_] != ' ' && s_[i_] != '\t') ++i_;
      return Token{std::string(s_.substr(start, i_ - start)), false};
    }
    Token t{"", true};
    for (++i_; i_ < s_.size(); ++i_) {
      if (s_[i_] == '"') {
        ++i_;
        return t;
      }
      if (s_[i_] == '\\' && i_ + 1 < s_.size()) ++i_;
      t.text += s_[i_];
    }
    error = "unclosed quote";
    return std::nullopt;
  }
  /// The rest of the line: one quoted word, or the words as written.
  std::optional<std::string> Rest(std::string& error) {
    if (End()) return std::nullopt;
    size_t start = i_;
    if (s_[i_] == '"') {
      auto t = Next(error);
      if (t && End()) return t->text;
      if (!error.empty()) return std::nullopt;
      // More words follow the quoted one, so the quotes are part of the text: `"a" b` is returned
      // whole, quotes included.
      i_ = s_.size();
    }
    // Taken from `start`, since the quoted word may have been read already. The cursor is not
    // moved for unquoted words, so nothing can be read after this.
    return std::string(Trim(s_.substr(start)));
  }

 private:
  std::string_view s_;
  size_t i_ = 0;
};

// Quotes decide first, so "3,4" in quotes is a text to find, while a bare 120,45.5 is the point
// (120, 45.5). Any other bare word is a path and leaves the kind at its default.
ScriptTarget ToTarget(const Token& t) {
  ScriptTarget target;
  if (t.quoted) {
    target.kind = ScriptTarget::Kind::Text;
    target.value = std::string(Trim(t.text));
    return target;
  }
  size_t comma = t.text.find(',');
  double x, y;
  if (comma != std::string::npos && ParseNumber(std::string_view(t.text).substr(0, comma), x) &&
      ParseNumber(std::string_view(t.text).substr(comma + 1), y)) {
    target.kind = ScriptTarget::Kind::Point;
    target.point = {static_cast<float>(x), static_cast<float>(y)};
    // Kept as written, for Describe to name the point in messages.
    target.value = t.text;
    return target;
  }
  // Joins the parts again without empty ones: "/Menu//Play/" becomes "Menu/Play". A word of
  // slashes alone leaves the value empty, which ReadArguments refuses as a target.
  for (auto part : SplitPath(t.text)) target.value += (target.value.empty() ? "" : "/") + std::string(part);
  return target;
}

/// Fills the command's arguments from the rest of its line; "" or what is wrong.
std::string ReadArguments(ScriptCommand& c, Cursor& in) {
  // Set only by the cursor, for an unclosed quote. The messages put it before the usage, and
  // ParseScript trims the blank left in front when it is empty.
  std::string error;
  auto target = [&]() -> bool {
    auto t = in.Next(error);
    // A blank target is refused here, before anything is written to the command.
    if (!t || (t->quoted ? Trim(t->text).empty() : ToTarget(*t).value.empty())) return false;
    c.target = ToTarget(*t);
    return true;
  };
  auto number = [&](double& out) {
    auto t = in.Next(error);
    return t && !t->quoted && ParseNumber(t->text, out);
  };
  auto rest = [&] {
    auto r = in.Rest(error);
    if (r) c.text = *r;
    return r.has_value();
  };
  const std::string& n = c.name;
  if (n == "tap") return target() && in.End() ? "" : error + " usage: tap TARGET";
  if (n == "drag") {
    double dx, dy;
    if (!target() || !number(dx) || !number(dy) || !in.End()) return error + " usage: drag TARGET DX DY";
    c.delta = {static_cast<float>(dx), static_cast<float>(dy)};
    return "";
  }
  if (n == "type") return rest() ? "" : error + " usage: type TEXT";
  if (n == "back") return in.End() ? "" : "usage: back";
  if (n == "wait" || n == "gone") {
    // Below zero means that the line gave no limit, and Execute puts kDefaultWait in its place.
    // Zero is a limit of its own: look once and do not wait.
    c.number = -1;
    const std::string usage = " usage: " + n + " TARGET [SECONDS]";
    if (!target()) return error + usage;
    if (!in.End() && (!number(c.number) || c.number < 0 || !in.End())) return usage.substr(1);
    return "";
  }
  if (n == "advance") return number(c.number) && c.number >= 0 && in.End() ? "" : error + " usage: advance SECONDS";
  if (n == "jump") return number(c.number) && c.number >= 0 && in.End() ? "" : error + " usage: jump SECONDS";
  if (n == "expect" || n == "picture") {
    // A quoted text followed by a number gives the wait's limit; any other rest of the line is the text.
    c.number = -1;
    const std::string usage = " usage: " + n + " TARGET TEXT, or " + n + " TARGET \"TEXT\" SECONDS";
    if (!target()) return error + usage;
    // The first reading is a trial, so the place is kept for reading the same words again as plain
    // text.
    Cursor start = in;
    auto text = in.Next(error);
    double limit;
    // `expect Title "3 coins" 5` gives the text `3 coins` and a limit of 5 s; `expect Title 3
    // coins` fails here and is read again below as a text without a limit.
    if (text && text->quoted && number(limit) && limit >= 0 && in.End()) {
      c.text = text->text;
      c.number = limit;
      return "";
    }
    in = start;
    // The trial may have met an unclosed quote after the first word. Left in place, that error
    // would make Rest refuse a line such as `"a" "b`, which is valid as written.
    error.clear();
    return rest() ? "" : error + usage;
  }
  if (n == "count") {
    // count TARGET "TEXT" N [SECONDS]: as many items as N match the target and show the text (or sprite).
    c.number = -1;
    const std::string usage = " usage: count TARGET \"TEXT\" N [SECONDS]";
    double times;
    if (!target()) return error + usage;
    auto text = in.Next(error);
    // The text must be quoted here, as the number behind it could not be told from its words
    // otherwise. Fractions such as 2.5 are refused.
    if (!text || !text->quoted || !number(times) || times < 0 || times != std::floor(times)) return error + usage;
    c.text = text->text;
    c.count = static_cast<int>(times);
    if (!in.End() && (!number(c.number) || c.number < 0 || !in.End())) return error + usage;
    return "";
  }
  if (n == "shot") return rest() ? "" : error + " usage: shot FILE";
  if (n == "dump") return in.End() ? "" : "usage: dump";
  if (n == "memory") return in.End() ? "" : "usage: memory";
  if (n == "idle") return in.End() ? "" : "usage: idle";
  if (n == "restart") return in.End() ? "" : "usage: restart";
  if (n == "monkey") {
    double actions;
    // The seed travels in `number` and the count of actions in `count`.
    if (!number(c.number) || c.number < 0 || !number(actions) || actions < 1)
      return error + " usage: monkey SEED ACTIONS [PLACE...]";
    c.count = static_cast<int>(actions);
    // The places are optional, so the answer is not looked at; with none the text stays empty.
    rest();
    return "";
  }
  if (n == "pause") return number(c.number) && c.number >= 0 && in.End() ? "" : error + " usage: pause SECONDS";
  if (n == "latency") return number(c.number) && c.number >= 0 && in.End() ? "" : error + " usage: latency SECONDS";
  if (n == "mailcode") return in.End() ? "" : "usage: mailcode";
  if (n == "textsize") return number(c.number) && c.number > 0 && in.End() ? "" : error + " usage: textsize PIXELS";
  if (n == "uncut") return in.End() ? "" : "usage: uncut";
  if (n == "inside") {
    const std::string usage = " usage: inside TARGET BOX";
    if (!target()) return error + usage;
    // `target` writes to c.target each time, so the items are set aside while the box is read and
    // put back afterwards.
    const ScriptTarget items = c.target;
    if (!target() || !in.End()) return error + usage;
    c.box = c.target;
    c.target = items;
    return "";
  }
  if (n == "keep") {
    // keep NAME TARGET [N]: a name of letters, digits and underscores, and the N-th of the objects that match.
    c.count = 1;
    const std::string usage = " usage: keep NAME TARGET [N]";
    auto name = in.Next(error);
    // The characters allowed are those Substitute reads after a "$", so that a name kept here is
    // found whole there. The cast is needed because isalnum is undefined for negative values.
    if (!name || name->quoted || name->text.empty() || !std::ranges::all_of(name->text, [](char ch) {
          return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_';
        }))
      return error + usage;
    c.text = name->text;
    if (!target()) return error + usage;
    double nth = 1;
    if (!in.End() && (!number(nth) || nth < 1 || nth != std::floor(nth) || !in.End())) return error + usage;
    c.count = static_cast<int>(nth);
    return "";
  }
  return "unknown command \"" + n + "\"";
}

// A tap often lands on a child of the target (the label in a button) or on a parent that handles
// it, so either may lie inside the other. The slash is checked so that "Menu/Player" does not
// count as inside "Menu/Play".
bool Related(const std::string& hit, const std::string& target) {
  auto inside = [](const std::string& a, const std::string& b) {
    return a.size() > b.size() && a.compare(0, b.size(), b) == 0 && a[b.size()] == '/';
  };
  return hit == target || inside(hit, target) || inside(target, hit);
}

// Compares whole parts from the end: "Menu/Play" fits "Root/Menu/Play", but "Play" does not fit
// "Root/Replay". An empty suffix fits nothing.
bool PathEndsWith(const std::string& path, const std::string& suffix) {
  auto p = SplitPath(path), s = SplitPath(suffix);
  return !s.empty() && s.size() <= p.size() && std::equal(s.rbegin(), s.rend(), p.rbegin());
}

// A text target must equal the item's whole trimmed text; the `*` patterns are for the texts that
// `expect` and `count` compare. A point fits each item whose rect holds it, so several stacked
// items may match.
bool Matches(const VisibleItem& item, const ScriptTarget& t) {
  switch (t.kind) {
    case ScriptTarget::Kind::Path: return PathEndsWith(item.path, t.value);
    case ScriptTarget::Kind::Text: return Trim(item.text) == t.value;
    case ScriptTarget::Kind::Point: return item.rect.Contains(t.point);
  }
  return false;
}

InputEvent Pointer(InputEvent::Type type, Vec2 at) {
  InputEvent e;
  e.type = type;
  e.pos = at;
  return e;
}

Vec2 Centre(const Rect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

// JSON has no way to write infinity or NaN, which would make the whole dump unreadable.
std::string JsonNumber(float v) { return std::isfinite(v) ? fmt::format("{}", v) : "0"; }

}  // namespace

std::string ScriptTarget::Describe() const { return kind == Kind::Text ? "\"" + value + "\"" : value; }

// The whole script is read before any of it runs, so a mistake in the last line is reported before
// the game is touched. On failure the commands read so far are dropped.
std::optional<std::vector<ScriptCommand>> ParseScript(std::string_view text, std::string& error) {
  std::vector<ScriptCommand> commands;
  int number = 0;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = Trim(text.substr(start, end - start));
    start = end + 1;
    // Counted before blank lines and comments are skipped, so that messages give the number an
    // editor shows.
    ++number;
    ScriptCommand c;
    c.line = number;
    c.source = std::string(line);
    // Must come before StripComment, which would cut the line to nothing. These lines become
    // commands because Execute logs them as headings while the script runs.
    if (line.starts_with("##")) {
      c.name = "##";
      c.text = std::string(Trim(line.substr(2)));
      commands.push_back(std::move(c));
      continue;
    }
    Cursor in(StripComment(line));
    std::string tokenError;
    auto name = in.Next(tokenError);
    if (!name) {
      // No word and no error means a blank line or one with only a comment.
      if (tokenError.empty()) continue;
      error = fmt::format("line {}: {}", number, tokenError);
      return std::nullopt;
    }
    c.name = name->text;
    if (std::string why = ReadArguments(c, in); !why.empty()) {
      error = fmt::format("line {}: {}: {}", number, line, Trim(why));
      return std::nullopt;
    }
    commands.push_back(std::move(c));
  }
  return commands;
}

// Searches from the back because later items are drawn over earlier ones, so the topmost match
// wins. With `preferTappable` a match that takes taps beats one lying above it, and the topmost is
// only the fallback. The pointer leads into `items`, which must stay alive and unchanged while it
// is used; null means no match.
const VisibleItem* FindTarget(const std::vector<VisibleItem>& items, const ScriptTarget& target, bool preferTappable) {
  const VisibleItem* any = nullptr;
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if (!Matches(*it, target)) continue;
    if (!preferTappable || it->tappable) return &*it;
    if (!any) any = &*it;
  }
  return any;
}

std::string DumpJson(const std::vector<VisibleItem>& items) {
  std::string out = "[";
  for (auto& item : items) {
    // The opening bracket is one character, so anything longer means that an item stands before
    // this one.
    if (out.size() > 1) out += ',';
    out += "{\"path\":";
    AppendJsonString(out, item.path);
    const Rect& r = item.rect;
    out += fmt::format(",\"rect\":[{},{},{},{}],\"text\":", JsonNumber(r.x), JsonNumber(r.y), JsonNumber(r.w),
                       JsonNumber(r.h));
    AppendJsonString(out, item.text);
    if (!item.picture.empty()) {
      out += ",\"picture\":";
      AppendJsonString(out, item.picture);
    }
    out += item.tappable ? ",\"tappable\":true}" : ",\"tappable\":false}";
  }
  return out + "]";
}

// ---- running --------------------------------------------------------------------------------------------------------

bool ScriptRunner::Run(std::string_view text) {
  std::string error;
  auto commands = ParseScript(text, error);
  if (!commands) {
    failure_ = "script " + error;
    log::Error(failure_);
    return false;
  }
  return Run(*commands);
}

// True means either that the script is done or that it stopped at a `restart`; restartFrom_ tells
// which. A failed command ends the run, and those after it are not tried.
bool ScriptRunner::Run(const std::vector<ScriptCommand>& commands) {
  restartFrom_.reset();
  for (size_t i = 0; i < commands.size(); ++i) {
    const ScriptCommand& c = commands[i];
    if (c.name == "restart") {
      log::Info("== restarting the game");
      // The index of the command after the restart, for the caller to go on from: a restart at
      // index 4 gives 5. It may equal the size of the list when nothing follows.
      restartFrom_ = i + 1;
      return true;
    }
    // A kept text stands in for its name in the target's text and the command's own text.
    ScriptCommand kept = c;
    // Works on the copy, so the caller's list keeps its "$" names and gets new values if it runs
    // again.
    std::string why = Substitute(kept.target.value);
    // For `keep` the text is the name being set, not a text to fill in.
    if (why.empty() && c.name != "keep") why = Substitute(kept.text);
    if (why.empty() && !Guarded("script line " + std::to_string(c.line), [&] { why = Execute(kept); }))
      why = "the command threw";
    if (why.empty()) continue;
    // Quotes the line as written, with its "$" names, so that it can be found in the script.
    failure_ = fmt::format("script line {}: {}: {}", c.line, c.source, why);
    log::Error(failure_);
    return false;
  }
  return true;
}

// Asks before each of at most 600 frames and returns at the first empty reason. These frames do
// not go through WaitFrame, so those spent waiting for the server count too.
std::string ScriptRunner::Idle() {
  std::string reason;
  for (int i = 0; i < 10 * kWaitFramesPerSecond; ++i) {
    reason = world_.BusyReason();
    if (reason.empty()) return "";
    world_.Frame();
  }
  return "the game never became idle: " + reason;
}

std::string ScriptRunner::TextSize(double pixels) {
  std::string small;
  int count = 0;
  for (const DrawnText& t : world_.Texts()) {
    // A text exactly at the limit passes: with `textsize 12`, 12 px is fine and 11.9 px is listed.
    // What is drawn now is judged once, without waiting.
    if (t.size >= pixels) continue;
    ++count;
    small += fmt::format("\n  \"{}\" {:.2f} px at {:.0f},{:.0f}", t.text, t.size, t.rect.x, t.rect.y);
  }
  if (count == 0) return "";
  return fmt::format("{} texts drawn under {} px:{}", count, pixels, small);
}

std::string ScriptRunner::Uncut() {
  static constexpr std::string_view kEllipsis = "\u2026";
  std::string cut;
  int count = 0;
  for (const DrawnText& t : world_.Texts()) {
    if (!t.text.ends_with(kEllipsis)) continue;
    ++count;
    cut += fmt::format("\n  \"{}\" at {:.0f},{:.0f}", t.text, t.rect.x, t.rect.y);
  }
  // A line wider than its box has no ellipsis: it runs past the box's edges, where a clip cuts it or it crosses
  // what lies beside.
  for (const DrawnText& t : world_.Spilled()) {
    ++count;
    cut += fmt::format("\n  \"{}\" wider than its box at {:.0f},{:.0f}", t.text, t.rect.x, t.rect.y);
  }
  if (count == 0) return "";
  return fmt::format("{} texts drawn cut short:{}", count, cut);
}

std::string ScriptRunner::Inside(const ScriptTarget& t, const ScriptTarget& box) {
  const std::vector<VisibleItem> items = world_.Visible();
  // The first match in the list is the box, which is the lowest drawn when several fit.
  auto frame = std::ranges::find_if(items, [&](const VisibleItem& item) { return Matches(item, box); });
  if (frame == items.end()) return "nothing visible matches " + box.Describe();
  const Rect& b = frame->rect;
  std::string out;
  int matching = 0, outside = 0;
  for (const VisibleItem& item : items) {
    // The box may match the target as well and must not be measured against itself.
    if (&item == &*frame || !Matches(item, t)) continue;
    ++matching;
    // Half a pixel over is the rounding of the layout's units to the window's pixels.
    const Rect& r = item.rect;
    // With the box's left edge at 10, an item at 9.5 passes and one at 9.4 is listed.
    constexpr float kSlack = 0.5f;
    if (r.x >= b.x - kSlack && r.y >= b.y - kSlack && r.Right() <= b.Right() + kSlack &&
        r.y + r.h <= b.y + b.h + kSlack)
      continue;
    ++outside;
    out += fmt::format("\n  {} at {:.0f},{:.0f} {:.0f} x {:.0f}", item.path, r.x, r.y, r.w, r.h);
  }
  // No match is a failure, as otherwise a mistyped target would pass the check.
  if (matching == 0) return "nothing visible matches " + t.Describe();
  if (outside == 0) return "";
  return fmt::format("{} of {} items matching {} reach outside {} at {:.0f},{:.0f} {:.0f} x {:.0f}:{}", outside,
                     matching, t.Describe(), frame->path, b.x, b.y, b.w, b.h, out);
}

// Walks the draw commands in order and keeps a stack of clips, so each text is tested against the
// clip in force where it is drawn. The bottom of the stack is the viewport and is never popped. A
// text that shows only in part is still reported.
std::vector<DrawnText> TextsOf(const DrawList& list, Vec2 viewport) {
  std::vector<DrawnText> texts;
  std::vector<Rect> clips{{0, 0, viewport.x, viewport.y}};
  auto overlaps = [](const Rect& a, const Rect& b) {
    return a.x < b.Right() && b.x < a.Right() && a.y < b.Top() && b.y < a.Top();
  };
  for (const DrawCmd& c : list.Placed()) {
    if (c.kind == DrawCmd::Kind::PushClip) {
      const Rect& o = clips.back();
      // A clip counts only within the one around it: 0 to 100 outside and 80 to 150 inside leave
      // 80 to 100. Where the two do not meet, the size is held at zero instead of going negative.
      float x = std::max(o.x, c.clip.x), y = std::max(o.y, c.clip.y);
      float right = std::min(o.Right(), c.clip.Right()), top = std::min(o.Top(), c.clip.Top());
      clips.push_back({x, y, std::max(0.f, right - x), std::max(0.f, top - y)});
    } else if (c.kind == DrawCmd::Kind::PopClip && clips.size() > 1) {
      clips.pop_back();
    } else if (c.kind == DrawCmd::Kind::Text && c.text.run) {
      const TextRun& run = *c.text.run;
      // Leaves out runs that are sprites, blank ones and those drawn fully transparent, since no
      // text of theirs can be read.
      if (run.sprite != 0 || Trim(run.text).empty() || c.text.alpha * c.text.color.a <= 0) continue;
      // The origin lies on the baseline, so the rect begins one ascent before it: an origin at y
      // 100 with ascent 16 and height 20 covers 84 to 104.
      Rect r{c.text.origin.x, c.text.origin.y - run.ascent, run.width, run.height};
      if (overlaps(r, clips.back())) texts.push_back({run.text, run.asked > 0 ? run.asked : run.style.size, r});
    }
  }
  return texts;
}

std::vector<DrawnText> UiScriptWorld::Texts() {
  DrawList list;
  ui_.BuildDrawList(list, true);
  // The window's own list was not built: its next frame draws anew.
  Runtime::Current().drawDirty = true;
  return TextsOf(list, ui_.Viewport());
}

// Joins two sources: the visible items say what is on the screen and where, the object tree gives
// the labels and the width their texts want. A label is reported only if both agree on its path
// and place.
std::vector<DrawnText> UiScriptWorld::Spilled() {
  // Several objects can have the same path (rows of a list), so one path may hold many rects.
  std::multimap<std::string, Rect> shown;
  for (VisibleItem& item : ui_.Visible())
    if (!item.text.empty()) shown.emplace(std::move(item.path), item.rect);
  std::vector<DrawnText> out;
  auto overlaps = [](const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
  };
  std::function<void(Object&)> visit = [&](Object& o) {
    // An inactive object hides its whole branch, so the children are not visited either.
    if (!o.ActiveInHierarchy()) return;
    for (auto& c : o.Components()) {
      auto* label = dynamic_cast<Label*>(c.get());
      // An ellipsis shows its own cut, and a text that shrinks to fit is drawn as small as its box takes.
      if (!label || !label->ActiveAndEnabled() || label->ellipsis || label->minSize > 0) continue;
      const Rect& r = o.WorldRect();
      // Measured in whole units rounded up: a unit over is rounding.
      if (r.w <= 0 || label->PreferredSize(label->wrap ? r.w : -1).x <= r.w + 1) continue;
      // World units grow upwards and pixels downwards, so the corners are turned over to keep the
      // height positive.
      Vec2 topLeft = ui_.ToPixels({r.x, r.Top()}), bottomRight = ui_.ToPixels({r.Right(), r.y});
      Rect px{topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
      // Only what the screen shows: an object of that path drawn where this one lies.
      auto [from, to] = shown.equal_range(o.Path());
      for (auto it = from; it != to; ++it)
        if (overlaps(it->second, px)) {
          // The size is left at 0 because Uncut reads only the text and the rect.
          out.push_back({label->VisibleText(), 0, it->second});
          break;
        }
    }
    for (auto& child : o.Children()) visit(*child);
  };
  for (auto& scene : Runtime::Current().Scenes()) visit(scene->Root());
  return out;
}

std::string UiScriptWorld::BusyReason() { return Runtime::Current().BusyReason(); }

// Returns "" when the command is done, or else the reason it failed. Commands that post input pass
// at least one frame afterwards, so that the game has handled it before the next command looks.
std::string ScriptRunner::Execute(const ScriptCommand& c) {
  const std::string& n = c.name;
  if (n == "##") {
    log::Info("== " + c.text);
    return "";
  }
  if (n == "tap") return Tap(c.target);
  if (n == "drag") return Drag(c.target, c.delta);
  if (n == "wait") return Wait(c.target, c.number < 0 ? kDefaultWait : c.number);
  if (n == "gone") return Gone(c.target, c.number < 0 ? kDefaultWait : c.number);
  if (n == "expect") return Expect(c.target, c.text, c.number < 0 ? kDefaultWait : c.number);
  if (n == "picture") return Expect(c.target, c.text, c.number < 0 ? kDefaultWait : c.number, true);
  if (n == "count") return Count(c.target, c.text, c.count, c.number < 0 ? kDefaultWait : c.number);
  if (n == "keep") return Keep(c.text, c.target, c.count, kDefaultWait);
  if (n == "type") {
    InputEvent e = Pointer(InputEvent::Type::Text, {});
    e.text = c.text;
    world_.Post(e);
    Frames(1);
    return "";
  }
  if (n == "back") {
    InputEvent e;
    e.type = InputEvent::Type::Key;
    e.key = BackKey::kEscape;
    world_.Post(e);
    Frames(1);
    return "";
  }
  if (n == "advance") {
    // Uses the run's own frame rate, not the rate of the waits, because this is game time: 0.5 s
    // are 30 frames at 60 a second and 15 at 30.
    Frames(static_cast<int>(std::lround(c.number * fps_)));
    return "";
  }
  if (n == "jump") {
    if (!world_.Jump(c.number)) return "this game's clock cannot jump";
    // The jump moves the clock alone; this frame lets the game act on the new time.
    Frames(1);
    return "";
  }
  if (n == "shot") {
    std::string error;
    if (!world_.Shot(c.text, error)) return "cannot write the picture: " + error;
    log::Info("wrote " + c.text);
    return "";
  }
  if (n == "dump") {
    // Flushed so that a program reading the output gets the line while the script is still
    // running.
    out_ << DumpJson(world_.Visible()) << '\n' << std::flush;
    return "";
  }
  if (n == "memory") {
    HeapFigures h = ReadHeapFigures();
    out_ << fmt::format(R"({{"heap":{},"inUse":{},"free":{},"mapped":{}}})", h.heap, h.inUse, h.free, h.mapped) << '\n'
         << std::flush;
    return "";
  }
  if (n == "idle") return Idle();
  if (n == "monkey") {
    MonkeyOptions o;
    o.seed = static_cast<uint64_t>(c.number);
    o.actions = c.count;
    o.framesPerSecond = fps_;
    o.jump = [this](double seconds) { world_.Jump(seconds); };
    o.progress = [](int done) { log::Info(fmt::format("monkey: {} actions", done)); };
    // Cuts the places at spaces; several spaces in a row give no empty places.
    for (size_t start = 0; start < c.text.size();) {
      size_t end = c.text.find(' ', start);
      if (end == std::string::npos) end = c.text.size();
      if (end > start) o.mustReach.push_back(c.text.substr(start, end - start));
      start = end + 1;
    }
    o.reached = [](const std::vector<std::string>& places) {
      std::string list;
      for (const auto& p : places) list += (list.empty() ? "" : ", ") + p;
      log::Info("monkey: reached " + list);
    };
    return RunMonkey(world_, o);
  }
  if (n == "pause") {
    if (std::string why = world_.Background(c.number); !why.empty()) return why;
    Frames(1);  // the first frame back, in which the game catches up
    return "";
  }
  if (n == "latency") return world_.Latency(c.number);
  if (n == "textsize") return TextSize(c.number);
  if (n == "uncut") return Uncut();
  if (n == "inside") return Inside(c.target, c.box);
  if (n == "mailcode") {
    std::string error;
    std::string code = world_.MailedCode(error);
    if (code.empty()) return error;
    InputEvent e = Pointer(InputEvent::Type::Text, {});
    e.text = code;
    world_.Post(e);
    Frames(1);
    return "";
  }
  return "unknown command";
}

void ScriptRunner::Frames(int n) {
  for (int i = 0; i < n; ++i) world_.Frame();
}

// A point is used as given, without asking what lies there. For other targets with
// `preferTappable`, what takes a tap at the centre must be the item, a part of it or something
// that holds it. `error` must come in empty, since its being filled is what marks failure.
std::optional<Vec2> ScriptRunner::Locate(const ScriptTarget& t, bool preferTappable, std::string& error) {
  if (t.kind == ScriptTarget::Kind::Point) return t.point;
  auto items = world_.Visible();
  const VisibleItem* item = FindTarget(items, t, preferTappable);
  if (!item) {
    error = t.Describe() + " is not visible";
    return std::nullopt;
  }
  if (!preferTappable) return Centre(item->rect);
  Vec2 centre = Centre(item->rect);
  std::string hit = world_.HitTest(centre);
  if (hit.empty())
    error = fmt::format("nothing takes a tap at the centre of {} ({})", item->path, t.Describe());
  else if (!Related(hit, item->path))
    error = fmt::format("{} is covered by {}", item->path, hit);
  if (!error.empty()) return std::nullopt;
  return centre;
}

void ScriptRunner::AwaitTappable(const ScriptTarget& t, bool untilTakesTaps) {
  // A player taps once the target can take it: under the loading overlay of a request under way, until the request
  // ends (in frames that count for nothing); where its modal's group takes no taps yet (a modal coming in), for a
  // while, in frames as `wait` counts them. One that never takes them is tapped all the same.
  if (t.kind == ScriptTarget::Kind::Point) return;
  const auto patience = std::chrono::steady_clock::now() + kBackendPatience;
  // Only WaitFrame moves `frame` on, so frames under the overlay do not use up these 120; the
  // clock in `patience` bounds those.
  for (long frame = 0; frame < kTapPatienceFrames;) {
    auto items = world_.Visible();
    const VisibleItem* item = FindTarget(items, t, true);
    // Returns without an error: the caller looks again and reports the missing target itself.
    if (!item) return;
    if (world_.AwaitsBackend() && UnderOverlay(*item) && std::chrono::steady_clock::now() < patience) {
      world_.Frame();
      continue;
    }
    // Tap waits for a held item to be released; Drag passes false and waits for the overlay alone.
    if (!untilTakesTaps || !item->held) return;
    WaitFrame(frame, patience);
  }
}

// Press and release go into separate frames, so the game sees the finger down before it is lifted.
// Both use the place found before the press, even if the target moves in between.
std::string ScriptRunner::Tap(const ScriptTarget& t) {
  AwaitTappable(t, true);
  std::string error;
  auto at = Locate(t, true, error);
  if (!at) return error;
  world_.Post(Pointer(InputEvent::Type::PointerDown, *at));
  Frames(1);
  world_.Post(Pointer(InputEvent::Type::PointerUp, *at));
  Frames(1);
  return "";
}

// Like Locate, but more lenient about what takes the touch: a drag may start on a label whose
// touch goes to the list behind it.
std::optional<Vec2> ScriptRunner::Grab(const ScriptTarget& t, std::string& error) {
  if (t.kind == ScriptTarget::Kind::Point) return t.point;
  auto items = world_.Visible();
  const VisibleItem* item = FindTarget(items, t, true);
  if (!item) {
    error = t.Describe() + " is not visible";
    return std::nullopt;
  }
  Vec2 centre = Centre(item->rect);
  std::string hit = world_.HitTest(centre);
  if (hit.empty()) {
    error = fmt::format("nothing takes a touch at the centre of {} ({})", item->path, t.Describe());
    return std::nullopt;
  }
  // A touch passes through what takes none (a label) to what it is drawn over: its card, the list it is in.
  const VisibleItem* first = items.data();
  // Items earlier in the list are drawn beneath, so the range before `item` holds just what it may
  // be lying on. This needs `item` to point into `items`, as FindTarget guarantees.
  bool under = std::any_of(first, item, [&](const VisibleItem& below) { return below.path == hit; });
  if (!Related(hit, item->path) && !under) {
    error = fmt::format("{} is covered by {}", item->path, hit);
    return std::nullopt;
  }
  return centre;
}

std::string ScriptRunner::Drag(const ScriptTarget& t, Vec2 delta) {
  AwaitTappable(t, false);
  std::string error;
  auto from = Grab(t, error);
  if (!from) return error;
  world_.Post(Pointer(InputEvent::Type::PointerDown, *from));
  Frames(1);
  // 12 moves at 60 frames a second and 6 at 30. At least one is made, so that a very low rate
  // still moves the finger.
  const int steps = std::max(1, static_cast<int>(std::lround(kDragSeconds * fps_)));
  for (int i = 1; i <= steps; ++i) {
    // Each place is reckoned from the start rather than from the last move, so rounding does not
    // add up and the last move ends at the full delta. With 12 steps and a delta of -120, the
    // third move is at -30.
    world_.Post(Pointer(InputEvent::Type::PointerMove, *from + delta * (static_cast<float>(i) / steps)));
    Frames(1);
  }
  world_.Post(Pointer(InputEvent::Type::PointerUp, *from + delta));
  Frames(1);
  return "";
}

// Looks before passing any frame and once more after the last counted one, so a limit of 0 is a
// single look.
std::string ScriptRunner::Wait(const ScriptTarget& t, double seconds) {
  // Counted in frames so that a paused game clock cannot make the wait endless.
  const long limit = std::lround(seconds * kWaitFramesPerSecond);
  const auto patience = std::chrono::steady_clock::now() + kBackendPatience;
  for (long frame = 0;;) {
    // Tries each match, not just the topmost, so a covered copy does not hide another that the
    // player can reach.
    for (auto& item : world_.Visible())
      if (Matches(item, t) && !UnderOverlay(item)) return "";
    if (frame >= limit) return fmt::format("{} did not appear within {} s", t.Describe(), seconds);
    WaitFrame(frame, patience);
  }
}

std::string ScriptRunner::Gone(const ScriptTarget& t, double seconds) {
  // The opposite of `wait`: a target that lingers under another layer still counts as shown.
  const long limit = std::lround(seconds * kWaitFramesPerSecond);
  const auto patience = std::chrono::steady_clock::now() + kBackendPatience;
  for (long frame = 0;;) {
    auto items = world_.Visible();
    const VisibleItem* item = FindTarget(items, t, false);
    // Passes only when no match is left: while one of several remains, FindTarget goes on
    // returning it.
    if (!item) return "";
    if (frame >= limit) return fmt::format("{} still shows after {} s", item->path, seconds);
    WaitFrame(frame, patience);
  }
}

bool ScriptRunner::UnderOverlay(const VisibleItem& item) {
  // What takes a tap at the item's centre belongs to another layer of the screen (a loading screen, an alert): the
  // player cannot see or reach the item yet.
  std::string hit = world_.HitTest(Centre(item.rect));
  // The layer is the first part of the path: a hit on "Loading/Spinner" puts "Main/Play" under an
  // overlay, a hit on "Main/Panel" does not. With no slash the whole path is the layer. If nothing
  // takes the tap, the item counts as uncovered.
  auto layer = [](const std::string& path) { return path.substr(0, path.find('/')); };
  return !hit.empty() && layer(hit) != layer(item.path);
}

std::string ScriptRunner::Expect(const ScriptTarget& t, const std::string& text, double seconds, bool picture) {
  // Counted in frames as `wait` is; a text already shown passes without a frame.
  const long limit = std::lround(seconds * kWaitFramesPerSecond);
  const std::string_view want = Trim(text);
  // For a picture a `*` is an ordinary character, so the sprite's name must match exactly.
  const bool wildcards = !picture && want.find('*') != std::string_view::npos;
  auto shown = [picture](const VisibleItem& item) { return Trim(picture ? item.picture : item.text); };
  const auto patience = std::chrono::steady_clock::now() + kBackendPatience;
  for (long frame = 0;;) {
    auto items = world_.Visible();
    // Only the topmost match is compared; if another one below shows the wanted text, that does
    // not count. `count` is the command that looks at them all.
    const VisibleItem* item = FindTarget(items, t, false);
    if (item && (shown(*item) == want || (wildcards && MatchesPattern(shown(*item), want)))) return "";
    if (frame >= limit) {
      if (!item) return fmt::format("{} is not visible after {} s", t.Describe(), seconds);
      return fmt::format("{} shows {}\"{}\", not \"{}\", after {} s", item->path, picture ? "the picture " : "",
                         shown(*item), want, seconds);
    }
    WaitFrame(frame, patience);
  }
}

std::string ScriptRunner::Keep(const std::string& name, const ScriptTarget& t, int nth, double seconds) {
  const long limit = std::lround(seconds * kWaitFramesPerSecond);
  const auto patience = std::chrono::steady_clock::now() + kBackendPatience;
  for (long frame = 0;;) {
    // Counted anew for each look, from 1 in the order of the visible list, as items come and go
    // between frames.
    int matching = 0;
    std::string shown;
    for (const VisibleItem& item : world_.Visible())
      if (Matches(item, t) && ++matching == nth) shown = std::string(Trim(item.text));
    // A match with blank text is waited for like a missing one, since its text may still be
    // loading.
    if (matching >= nth && !shown.empty()) {
      // Keeping under a name used before replaces the older text.
      kept_[name] = std::move(shown);
      return "";
    }
    if (frame >= limit) {
      if (matching < nth)
        return fmt::format("{} matches {} visible objects, not {}, after {} s", t.Describe(), matching, nth, seconds);
      return fmt::format("{} shows no text after {} s", t.Describe(), seconds);
    }
    WaitFrame(frame, patience);
  }
}

// Replaces each "$name" by its kept text: with "40" kept as coins, "$coins left" becomes "40
// left". The inserted text is not searched again, so a "$" in it does no harm. If a name is
// unknown, `text` stays as it was.
std::string ScriptRunner::Substitute(std::string& text) const {
  auto isName = [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_'; };
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    size_t end = i + 1;
    while (end < text.size() && isName(text[end])) ++end;
    // A "$" with no name character behind it is an ordinary character and is copied.
    if (text[i] != '$' || end == i + 1) {
      out += text[i];
      continue;
    }
    const std::string name = text.substr(i + 1, end - i - 1);
    auto it = kept_.find(name);
    if (it == kept_.end()) return "nothing is kept as $" + name;
    out += it->second;
    // Stops on the last character of the name, because the loop steps on by one.
    i = end - 1;
  }
  text = std::move(out);
  return "";
}

std::string ScriptRunner::Count(const ScriptTarget& t, const std::string& text, int times, double seconds) {
  const long limit = std::lround(seconds * kWaitFramesPerSecond);
  const std::string_view want = Trim(text);
  const bool wildcards = want.find('*') != std::string_view::npos;
  const auto patience = std::chrono::steady_clock::now() + kBackendPatience;
  for (long frame = 0;;) {
    int found = 0, matching = 0;
    for (const VisibleItem& item : world_.Visible()) {
      if (!Matches(item, t)) continue;
      ++matching;
      // An image shows the sprite it draws, as `picture` reads it, besides any text.
      auto shows = [&](std::string_view shown) { return shown == want || (wildcards && MatchesPattern(shown, want)); };
      // An item whose text and picture both fit is counted once.
      if (shows(Trim(item.text)) || (!item.picture.empty() && shows(Trim(item.picture)))) ++found;
    }
    // The number must be exact: too many keeps waiting just as too few does, and 0 passes as soon
    // as no item shows the text.
    if (found == times) return "";
    if (frame >= limit)
      return fmt::format("{} of {} items matching {} show \"{}\", not {}, after {} s", found, matching, t.Describe(),
                         want, times, seconds);
    WaitFrame(frame, patience);
  }
}

void ScriptRunner::WaitFrame(long& counted, std::chrono::steady_clock::time_point patience) {
  // The frame comes first, because HeldLastFrame is then asked about this very frame.
  world_.Frame();
  // A frame in which the game stood waiting for its server moved nothing: it takes none of the wait's time, so
  // that a busy server cannot run a wait out. A server that never answers still ends it after a while.
  if (!world_.HeldLastFrame() || std::chrono::steady_clock::now() >= patience) ++counted;
}

// ---- the game's world -----------------------------------------------------------------------------------------------

std::vector<VisibleItem> UiScriptWorld::Visible() {
  // Lays the UI out first, so that the rects include changes made since the last frame.
  ui_.LayoutNow();
  return ui_.Visible();
}

std::string UiScriptWorld::HitTest(Vec2 pixel) {
  Object* o = ui_.HitTest(pixel);
  // An empty path stands for no object, which callers read as nothing taking the tap.
  return o ? o->Path() : "";
}

void UiScriptWorld::Post(const InputEvent& e) { ui_.Post(e); }

std::string UiScriptWorld::Background(double seconds) {
  // `background` is a hook set from outside; without it the base class gives the answer.
  if (!background) return ScriptWorld::Background(seconds);
  background(seconds);
  return "";
}

std::string UiScriptWorld::MailedCode(std::string& error) {
  // Given to the directory iterator so that a folder that cannot be opened is treated as one
  // without mail instead of throwing.
  std::error_code ec;
  std::filesystem::path newest;
  // Finished mails only (the server writes each through a temporary file); names start with the time sent.
  if (!outbox.empty())
    for (auto& e : std::filesystem::directory_iterator(outbox, ec))
      if (e.path().extension() == ".txt" && (newest.empty() || e.path().filename() > newest.filename()))
        newest = e.path();
  if (newest.empty()) {
    // An empty outbox path means that there is no folder to look in; otherwise the folder was
    // searched and held no finished mail.
    error = outbox.empty() ? "the game plays against another backend, whose mail it cannot read"
                           : "the bundled server has written no mail";
    return "";
  }
  std::ifstream in(newest);
  // The first line beginning with "Code: " counts, and what follows those six characters is the
  // code.
  for (std::string line; std::getline(in, line);)
    if (line.starts_with("Code: ")) return line.substr(6);
  error = "the newest mail has no code";
  return "";
}

std::string UiScriptWorld::Latency(double seconds) {
  // Works like Background: the hook if one is set, otherwise the base class's answer.
  if (!latency) return ScriptWorld::Latency(seconds);
  latency(seconds);
  return "";
}

}  // namespace tolva
