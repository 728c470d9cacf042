// Derived values that show locks, required levels and the features a fame level opens.
#include "model/model_vars.h"
#include "shell/unlocks/unlocks.h"

namespace tolva {
namespace {

/// The sources and readiness shared by the four values over the own team, an id and the unlock list.
template <class Base>
class OverUnlockList : public Base {
 public:
  void Describe(Fields& f) override {
    f("_ownTeam", _ownTeam)("_unlockID", _unlockID).Required("_unlocksGlobal", _unlocksGlobal);
    f.Required("_unlockableStates", _unlockableStates);
  }
  TeamReference _ownTeam;  // only makes the value recompute
  StringReference _unlockID;
  Handle<UnlockableFeatureListGlobalVariable> _unlocksGlobal;
  Handle<UnlockableStates> _unlockableStates;

 protected:
  // A change in any of these three recomputes the value. The rules asset is queried but not
  // listened to, so a change in it alone does not refresh the result.
  Sources EventSources() override { return {_ownTeam, _unlockID, _unlocksGlobal.get()}; }
  /// The rules when the list holds a value and the rules asset is there.
  UnlockableStates* Ready() {
    // No list value means the answer is not known yet. Callers turn the null into an empty result,
    // which differs from a definite false. The handle is used without a null test because Describe
    // declares it required.
    if (!_unlocksGlobal->Value()) return nullptr;
    return _unlockableStates.get();
  }
  // Turns an absent id into an empty string, so the classes using this still put the question to
  // the rules. IsLockedFromUnlockable reads the reference itself to tell the two apart.
  std::string Id() { return _unlockID.Value().value_or(""); }
};

class IsLockedFromUnlockable : public OverUnlockList<SceneBoolViewBase> {
 public:
  void Describe(Fields& f) override {
    // The shared fields are declared by the base, so an override that left out this call would
    // lose the team, id, list and rules.
    OverUnlockList::Describe(f);
    f("_excludeUnlockableState", _excludeUnlockableState);
  }
  bool _excludeUnlockableState = false;

 protected:
  std::optional<bool> Compute() override {
    auto* rules = Ready();
    auto id = _unlockID.Value();
    // An absent id gives no value here, rather than reporting a nameless feature as locked.
    if (!rules || !id) return std::nullopt;
    // A feature that can be unlocked but has not been yet counts as locked normally, but not with
    // this flag. With the flag, only features that are neither unlocked nor unlockable give true.
    if (_excludeUnlockableState) return !rules->IsUnlockable(*id) && !rules->IsUnlocked(*id);
    return !rules->IsUnlocked(*id);
  }
};

class IsReadyToUnlockFromUnlockable : public OverUnlockList<SceneBoolViewBase> {
 public:
  void Describe(Fields& f) override {
    OverUnlockList::Describe(f);
    f("_includeUnlocked", _includeUnlocked);
  }
  bool _includeUnlocked = false;

 protected:
  std::optional<bool> Compute() override {
    auto* rules = Ready();
    if (!rules) return std::nullopt;
    // The flag decides whether the value stays true after the unlock: with it, an unlocked feature
    // still counts as ready; without it, the answer rests on IsUnlockable alone.
    return _includeUnlocked ? rules->IsUnlockedOrUnlockable(Id()) : rules->IsUnlockable(Id());
  }
};

class IsUnlockedFromUnlockable : public OverUnlockList<SceneBoolViewBase> {
 protected:
  std::optional<bool> Compute() override {
    auto* rules = Ready();
    if (!rules) return std::nullopt;
    return rules->IsUnlocked(Id());
  }
};

class LevelRequiredFromUnlockable : public OverUnlockList<SceneIntViewBase> {
 protected:
  std::optional<int32_t> Compute() override {
    auto* rules = Ready();
    // Stays empty until the list has a value, so no made-up level such as 0 stands in for an
    // unknown one.
    if (!rules) return std::nullopt;
    return rules->GetRequiredLevel(Id());
  }
};

/// "Popup/Locked/<kind>/<condition name>" of the id.
template <const char* kPrefix>
class InfoboxLocaFromUnlockable : public SceneStringViewBase {
 public:
  // Needs only an id and the rules, so unlike the values above it does not wait for the unlock
  // list.
  void Describe(Fields& f) override { f("_unlockable", _unlockable).Required("_unlockableStates", _unlockableStates); }
  StringReference _unlockable;
  Handle<UnlockableStates> _unlockableStates;

 protected:
  std::optional<std::string> Compute() override {
    auto id = _unlockable.Value();
    if (!id) return std::nullopt;
    // For a condition named "Level", the title variant gives "Popup/Locked/Title/Level" and the
    // content variant "Popup/Locked/Content/Level".
    return std::string(kPrefix) + _unlockableStates->GetConditionName(*id);
  }
};
// The prefixes are named arrays because a string literal cannot be passed directly as a pointer
// template argument; it needs an object with static storage.
constexpr char kTitlePrefix[] = "Popup/Locked/Title/";
constexpr char kContentPrefix[] = "Popup/Locked/Content/";
// Plain named classes give each variant a name of its own for the component registration below.
class InfoboxTitleLocaFromUnlockable : public InfoboxLocaFromUnlockable<kTitlePrefix> {};
class InfoboxContentLocaFromUnlockable : public InfoboxLocaFromUnlockable<kContentPrefix> {};

class FeatureListByFameLevelFromUnlockable : public SceneStringListViewBase {
 public:
  void Describe(Fields& f) override { f("_fameLevel", _fameLevel).Required("_unlockStates", _unlockStates); }
  IntReference _fameLevel;
  Handle<UnlockableStates> _unlockStates;

 protected:
  std::shared_ptr<std::vector<std::string>> Compute() override {
    auto level = _fameLevel.Value();
    // A null list means the fame level is unknown. A known level that opens nothing would give a
    // list with no entries instead.
    if (!level) return nullptr;
    return std::make_shared<std::vector<std::string>>(_unlockStates->GetUnlockableFeatureByFameLevel(*level));
  }
};

/// One child row per feature id of `_list`.
class FeaturesByFameLevelWidgetsFromUnlockableStates : public WidgetsFromList<StringListPayload, StringPayload> {
 protected:
  bool InstantiateAsChildren() const override { return true; }
};

}  // namespace

TOLVA_COMPONENT(IsLockedFromUnlockable);
TOLVA_COMPONENT(IsReadyToUnlockFromUnlockable);
TOLVA_COMPONENT(IsUnlockedFromUnlockable);
TOLVA_COMPONENT(LevelRequiredFromUnlockable);
TOLVA_COMPONENT(InfoboxTitleLocaFromUnlockable);
TOLVA_COMPONENT(InfoboxContentLocaFromUnlockable);
TOLVA_COMPONENT(FeatureListByFameLevelFromUnlockable);
TOLVA_COMPONENT(FeaturesByFameLevelWidgetsFromUnlockableStates);

}  // namespace tolva
