#pragma once
// The application's focus for the layers below the host: the host reports each change, and anything that has to
// act when the player leaves the game (a choice to send at once) listens.
#include <functional>

namespace tolva::AppFocus {

/// `listener(false)` when the application loses focus, `(true)` when it regains it; the token removes it.
int Add(std::function<void(bool)> listener);
void Remove(int token);
/// Tells every listener, in the order they were added; a listener may remove itself or another meanwhile.
void Report(bool hasFocus);

}  // namespace tolva::AppFocus
