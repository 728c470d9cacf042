/*
 * Turns the command line into `Options`. The values are parsed into a local struct, the window
 * size as text first, and then completed with defaults for the folders left empty. The caller's
 * struct is written only on success; help and mistakes leave it alone and come back as a status
 * and a text.
 */
#include "app/options.h"
#include "engine/core/build_paths.h"

#include "engine/services/files.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace tolva {

bool ParseSize(const std::string& text, Vec2& out) {
  auto x = text.find('x');
  if (x == std::string::npos) return false;
  // The number must fill its whole part: "540x1080" splits into 0 to 3 and 4 to 8, while "540x"
  // fails on an empty part and "540x1080x2" on the leftover "x2".
  auto side = [&](size_t from, size_t to, float& v) {
    int n = 0;
    auto [end, ec] = std::from_chars(text.data() + from, text.data() + to, n);
    if (ec != std::errc() || end != text.data() + to || n < 1 || n > 16384) return false;
    v = static_cast<float>(n);
    return true;
  };
  // Filled apart from `out`, so a good width with a bad height changes nothing for the caller.
  Vec2 v;
  if (!side(0, x, v.x) || !side(x + 1, text.size(), v.y)) return false;
  out = v;
  return true;
}

std::string DefaultContentDir(const std::string& exePath) {
  fs::path source = tolva::build_paths::SourceDir() / "content";
  if (fs::is_directory(source)) return source.string();
  std::error_code ec;
  fs::path exe = fs::weakly_canonical(exePath, ec);
  // Two levels up from the program: /opt/game/bin/tolva gives /opt/game/content. When the path
  // can't be resolved, `exe` is empty and the result is "content", relative to the working
  // directory.
  return (exe.parent_path().parent_path() / "content").lexically_normal().string();
}

std::string DefaultDataDir() { return files::DataDir().string(); }

namespace {

// The options are bound by reference, so `o` and `size` must live until parsing is over.
void AddOptions(CLI::App& app, Options& o, std::string& size) {
  app.add_option("--data-dir", o.dataDir, "Folder for saves and settings")->type_name("DIR");
  app.add_option("--content", o.contentDir, "Content folder")->type_name("DIR");
  app.add_option("--backend", o.backend, "Server address")->type_name("URL");
  // The default given here is only shown in the help; the one in effect is the initial value of
  // `Options::size`, and the two must agree.
  app.add_option("--size", size, "Window size in pixels")->type_name("WxH")->default_str("540x1080");
  app.add_option("--seed", o.seed, "Seed of the game's randomness")->type_name("N");
  app.add_flag("--developer", o.developer, "Developer tools");
  app.add_flag("--tutorial,!--tutorial-done", o.tutorial,
               "New clubs of the bundled server start in the onboarding tutorial (the default), or with it done");
  app.add_flag("--verbose", o.verbose, "Log what the game does, with request bodies and timings");
  app.add_flag("--headless", o.headless, "No window: frames on a manual clock");
  app.add_option("--scene", o.scene, "Open this scene instead of the start scene")->type_name("NAME");
  app.add_option("--script", o.script, "Commands to run, - for standard input")->type_name("FILE|-");
  app.add_option("--script-rate", o.scriptRate, "Frames a second of a script's clock (fewer run long scripts faster)")
      ->type_name("N")
      ->check(CLI::Range(1, 60));
  app.add_flag("--check-content", o.checkContent, "Load and build all content, report every error, and exit");
  app.add_option("--report", o.report,
                 "With --check-content: uniformity adds the counts of its warnings, unnamed lists every class "
                 "nothing names")
      ->type_name("uniformity|unnamed")
      ->check(CLI::IsMember({"uniformity", "unnamed"}));
}

}  // namespace

std::optional<int> ParseOptions(int argc, const char* const* argv, Options& out, std::string& message) {
  CLI::App app("Tolva: an esports team manager", "tolva");
  Options o;
  std::string size;
  AddOptions(app, o, size);
  try {
    app.parse(argc, argv);
    // Thrown inside the `try` so that a bad size is reported like any other mistake; without
    // `--size` the struct's default stays.
    if (!size.empty() && !ParseSize(size, o.size)) throw CLI::ValidationError("--size", "expected WxH, got " + size);
  } catch (const CLI::ParseError& e) {
    std::ostringstream text, errors;
    // CLI11 throws for `--help` too, with exit code 0. Its various codes for mistakes are folded
    // into 2.
    int status = app.exit(e, text, errors) == 0 ? 0 : 2;
    message = text.str() + errors.str();
    return status;
  }
  // Counted rather than compared, since `--seed 1` equals the default and is still a given seed.
  o.seedGiven = app.count("--seed") > 0;
  if (o.contentDir.empty()) o.contentDir = DefaultContentDir(argc > 0 ? argv[0] : "tolva");
  if (o.dataDir.empty()) o.dataDir = DefaultDataDir();
  out = std::move(o);
  return std::nullopt;
}

}  // namespace tolva
