#pragma once
// The content check: builds everything the content folder defines, without a window, and lists every mistake.
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace tolva {

class Entity;
class Fields;
class Object;
struct TypeInfo;

struct ContentReport {
  std::vector<std::string> errors;  // each starts with file:line
  int templates = 0;
  int scenes = 0;
  int assets = 0;
  int values = 0;  // fields visited by the value checks
  /// Content that says what the game knows already (each "file:line: warning: ..."); not errors.
  std::vector<std::string> restatedDefaults, handWiredLinks;
  /// Text under the smallest size a player reads, or a tappable object under the size of a fingertip (each
  /// "file:line: warning: ..."); not errors.
  std::vector<std::string> tooSmall;
  /// Registered classes that no content, script or test names: the screens later work mounts.
  std::vector<std::string> unnamed;
  /// "content: 12 templates, 3 scenes, 5 assets, 840 values, no errors"
  std::string Summary() const;
};

/// The smallest text size and touch target, in reference units, that content may give.
inline constexpr double kMinTextSize = 27, kMinTouchTarget = 88;

/// Loads `root` in a runtime of its own, collecting errors; builds every template that needs no parameters
/// under a scratch scene, populates every scene, and runs each loaded value's check.
ContentReport CheckContent(const std::string& root);

/// The --check-content command: errors and warnings to `err`, the summary and the classes nothing names to `out`;
/// 0 when there are no errors. `report` "uniformity" also prints the counts of the warnings, one a line;
/// "unnamed" prints every class nothing names, one a line, in place of the short list.
int RunContentCheck(const std::string& root, std::ostream& out, std::ostream& err, const std::string& report = "");

/// Runs the type checks of every value in a description, through lists, maps, optionals and records. Each
/// failure is added to `errors` as "`where`: `owner` field: message". Returns the number of values visited.
int CheckValues(const std::function<void(Fields&)>& describe, const std::string& where, const std::string& owner,
                std::vector<std::string>& errors);
/// CheckValues for every component of `object` and its descendants, active or not.
int CheckObjectValues(const Object& object, const std::string& where, std::vector<std::string>& errors);

}  // namespace tolva
