/*
 * Keeps one program-wide list of focus callbacks, each filed under its token, and calls them
 * synchronously on a report.
 */
#include "framework/app_focus.h"

#include <memory>
#include <utility>
#include <vector>

namespace tolva::AppFocus {

namespace {
struct Entry {
  int token;
  // Shared with the copy in Report, so a callback that removes itself stays alive while it runs.
  std::shared_ptr<std::function<void(bool)>> listener;
};
std::vector<Entry>& Listeners() {
  static std::vector<Entry> listeners;
  return listeners;
}
int nextToken = 1;
}  // namespace

int Add(std::function<void(bool)> listener) {
  int token = nextToken++;
  Listeners().push_back({token, std::make_shared<std::function<void(bool)>>(std::move(listener))});
  return token;
}

void Remove(int token) {
  auto& list = Listeners();
  std::erase_if(list, [token](const Entry& e) { return e.token == token; });
}

void Report(bool hasFocus) {
  // A copy, so that listeners added or removed during the walk neither run twice nor dangle.
  std::vector<Entry> copy = Listeners();
  for (const Entry& e : copy) {
    bool stillThere = false;
    // Checks the live list before each call: if listener 1 removes listener 2, 2 is skipped.
    for (const Entry& live : Listeners()) stillThere = stillThere || live.token == e.token;
    if (stillThere && *e.listener) (*e.listener)(hasFocus);
  }
}

}  // namespace tolva::AppFocus
