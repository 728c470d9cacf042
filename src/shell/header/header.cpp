/*
 * Switches the header between its layouts by showing the objects of one state and hiding the rest.
 * A value change runs `CheckStates`, which compares the stored state with the one
 * `GetRequiredState` derives from the sources and calls `ForceUpdate` only when they differ.
 * `ForceUpdate` builds the table of objects by state on its first run, then stores and applies the
 * state. The news list item works apart from this and folds or unfolds its article by changing its
 * own height.
 */
#include "shell/header/header.h"

#include "engine/core/log.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "framework/log_utils.h"

namespace tolva {

TOLVA_PAYLOAD_REGISTER_VARIABLES(TeamDescriptor);
TOLVA_PAYLOAD_REGISTER_EVENTS(TeamDescriptor);

void HeaderStateMediator::Describe(Fields& f) {
  f("_isInMatchSetup", _isInMatchSetup)("CurrentMatch", CurrentMatch)("currentOponent", currentOponent);
  f("HasScrimMatch", HasScrimMatch)("HasTutorialMatch", HasTutorialMatch);
  // `scoutTeamEvent` is the one field bound as required, and `ShowRedTeamScreen` invokes it
  // without a null check.
  f("IsTutorialMatchActive", IsTutorialMatchActive)("ownTeam", ownTeam).Required("scoutTeamEvent", scoutTeamEvent);
  f("TutorialMatchUpcoming", TutorialMatchUpcoming)("TutorialMatchActive", TutorialMatchActive);
  f("ScrimPreview", ScrimPreview)("MatchUpcoming", MatchUpcoming)("MatchUpcomingInSetup", MatchUpcomingInSetup);
  f("MatchActive", MatchActive)("NoMatch", NoMatch);
  f.Op("ForceUpdate", &HeaderStateMediator::ForceUpdate);
  f.Op("ShowRedTeamScreen", &HeaderStateMediator::ShowRedTeamScreen);
}

HeaderState HeaderStateMediator::GetRequiredState() {
  // The first rule that fits wins: tutorial, running match, scrim, no match, upcoming match. A
  // scrim together with a match that has not begun therefore gives `ScrimPreview`. A source
  // without a value counts as false.
  if (HasTutorialMatch.Value().value_or(false))
    return IsTutorialMatchActive.Value().value_or(false) ? HeaderState::TutorialActive : HeaderState::TutorialUpcoming;
  auto match = CurrentMatch.Value();
  if (match && match->IsInProgress()) return HeaderState::MatchActive;
  if (HasScrimMatch.Value().value_or(false)) return HeaderState::ScrimPreview;
  if (!match) return HeaderState::NoMatch;
  if (_isInMatchSetup && currentOponent.Value()) return HeaderState::MatchUpcomingInSetup;
  return HeaderState::MatchUpcoming;
}

void HeaderStateMediator::CheckStates() {
  // `currentState` starts as `None`, which `GetRequiredState` never returns, so the first check
  // always applies a layout.
  if (currentState != GetRequiredState()) ForceUpdate();
}

void HeaderStateMediator::BuildStateObjects() {
  stateObjects = {{HeaderState::TutorialUpcoming, TutorialMatchUpcoming},
                  {HeaderState::TutorialActive, TutorialMatchActive},
                  {HeaderState::MatchUpcoming, MatchUpcoming},
                  {HeaderState::MatchUpcomingInSetup, MatchUpcomingInSetup},
                  {HeaderState::ScrimPreview, ScrimPreview},
                  {HeaderState::MatchActive, MatchActive},
                  {HeaderState::NoMatch, NoMatch}};
  // An object may be listed under several states; the set keeps it from entering `_everything`
  // twice.
  std::set<const Object*> seen;
  for (auto& [state, objects] : stateObjects)
    for (auto& o : objects)
      if (seen.insert(o.get()).second) _everything.push_back(o);
}

void HeaderStateMediator::ForceUpdate() {
  // The lists are copied into the table once, so later changes to the public vectors have no
  // effect on it.
  if (stateObjects.empty()) BuildStateObjects();
  currentState = GetRequiredState();
  std::string name;
  for (auto& [n, v] : EnumNames<HeaderState>::Get())
    if (v == currentState) name = n;
  log::Info("Header State is " + name);
  // Hiding comes first: in the reverse order, an object that the new state shares with another
  // would end up hidden.
  for (auto& o : _everything)
    if (Object* p = o.get()) p->SetActive(false);
  for (auto& o : stateObjects[currentState])
    if (Object* p = o.get()) p->SetActive(true);
}

void HeaderStateMediator::ShowRedTeamScreen() {
  auto own = ownTeam.Value();
  if (!own) return;
  auto match = CurrentMatch.Value();
  model::Ptr<model::Team> opponent;
  // When the match has no red team, the comparison is skipped and `opponent` becomes null, which
  // ends in the warning below.
  if (match) opponent = (match->teamRed && own->teamId == match->teamRed->teamId) ? match->teamBlue : match->teamRed;
  if (!match || !opponent) return LogUtils::LogWarning("Can't scout because there is no opponent");
  scoutTeamEvent->Invoke(opponent);
}

namespace {

/// One line of the news list that unfolds to show its article.
class NewsTickerItem : public Component {
 public:
  void Describe(Fields& f) override {
    f("articleDetailsObject", articleDetailsObject)("articleText", articleText);
    f("foldedHeight", foldedHeight)("detailsPadding", detailsPadding);
    f.Op("ToggleDetails", &NewsTickerItem::ToggleDetails);
  }
  void Start() override {
    if (Object* d = articleDetailsObject.get()) d->SetActive(false);
    SetHeight(foldedHeight);
  }
  void ToggleDetails() {
    Object* d = articleDetailsObject.get();
    if (!d) return;
    d->SetActive(!d->ActiveSelf());
    Label* text = articleText.get();
    float width = object().WorldRect().w;
    // The details are switched before this line, so `ActiveSelf` is already the new state. Text
    // that needs 200 units at the item's width gives 200 + 80 = 280; folding returns to 40.
    // Without a text the item keeps its folded height.
    SetHeight(d->ActiveSelf() && text ? text->PreferredSize(width).y + detailsPadding : foldedHeight);
  }
  Handle<Object> articleDetailsObject;
  Handle<Label> articleText;
  /// The item's height folded, and what unfolding adds to the article's height: the list's scale.
  float foldedHeight = 40, detailsPadding = 80;

 private:
  void SetHeight(float h) {
    // A layout element gives the list around it the new height; without one the rectangle itself changes.
    if (auto* e = object().Get<LayoutElement>()) {
      e->preferredHeight = e->minHeight = h;
      object().MarkLayoutDirty();
    } else {
      object().EditTransform().sizeDelta.y = h;
    }
  }
};

}  // namespace

TOLVA_COMPONENT(HeaderStateMediator);
TOLVA_COMPONENT(NewsTickerItem);

}  // namespace tolva
