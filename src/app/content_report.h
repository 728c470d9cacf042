#pragma once
// What the content check reports beside errors: content that says a thing the game already knows (a field
// written with the value a fresh instance has, a link auto-linking would find), and the registered classes that
// nothing names yet. None of it fails the check.
#include <string>
#include <vector>

namespace tolva {

class ContentLibrary;

struct ContentFindings {
  /// "file:line: warning: Label.text restates its default", in file order.
  std::vector<std::string> restatedDefaults;
  /// "file:line: warning: Shop._api: $TolvaAPI is the only asset this link takes; auto-linking finds it".
  std::vector<std::string> handWiredLinks;
};

/// Reads every component field of the templates and scenes and every field of the asset files once more into a
/// fresh instance of its class: a field whose reading leaves the instance as it was restates the default. A link
/// written as `$Asset` where that asset is the only one the link can take is one auto-linking finds. Call after
/// the library has loaded everything (the assets exist).
ContentFindings FindRestatements(ContentLibrary& lib);

/// The registered component and asset classes whose name and aliases appear in no file under the content folder
/// (but its vendor folder), the scripts, or the tests (the folder `tests` beside the content folder), sorted.
std::vector<std::string> UnnamedClasses(const std::string& contentRoot);

}  // namespace tolva
