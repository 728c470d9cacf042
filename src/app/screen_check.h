#pragma once
// The content check's part about screens: each screen has one root and a way in.
#include <string>
#include <vector>

namespace tolva {

class ContentLibrary;
class Runtime;

/// Adds an error, at the screen's asset, for every screen identity (a `NavigationScreen` that no tab-view row
/// holds) with no root, with two (its `template:` and a `ScreenRoot` naming it, or two such roots), with a
/// template nothing defines, or with no way in: no link to it in content but those that only follow a screen (a
/// root's `screen`, a `parent`, a highlight's, an unlock's, the roots built at load).
void CheckScreens(ContentLibrary& lib, Runtime& rt, std::vector<std::string>& errors);

}  // namespace tolva
