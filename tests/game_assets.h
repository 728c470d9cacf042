#pragma once
// The game's own asset files, loaded into the test's runtime as the game loads them: a test takes a feature's
// system and variables by the names content gives them, wired as content wires them, and replaces only what it
// fakes (the request sender, a clock). A change to an asset file is then tested, not copied into each test.
#include <stdexcept>
#include <string>

#include "engine/content/library.h"
#include "engine/core/build_paths.h"
#include "engine/scene/runtime.h"

namespace tolva::testing {

class GameAssets {
 public:
  /// Loads every asset file of content/assets into the current runtime: created, linked and enabled.
  GameAssets() : lib_((tolva::build_paths::SourceDir() / "content").string()) { lib_.LoadAll(); }

  /// The asset of that name and class; throws when content has none.
  template <class T>
  T& Get(const char* name) {
    T* a = Runtime::Current().assets().Find<T>(name);
    if (!a) throw std::runtime_error(std::string("content has no asset ") + name + " of that class");
    return *a;
  }
  ContentLibrary& Library() { return lib_; }

 private:
  ContentLibrary lib_;
};

}  // namespace tolva::testing
