/*
 * Turns model rewards and effects into what reward screens show: icons, amounts, localisation
 * terms and rows of widgets. Data comes in through references. Bindings push it into text
 * components or build rows from it, while the view classes compute a single value and return none
 * or null when their input is missing. The list widgets don't draw rewards themselves: they create
 * rows from a template and hand each row its reward, or its own sublist, through a scene variable.
 * The helpers at the top are shared, so effect types, training ids and naming schemes are treated
 * alike by the reward widget and the smaller bindings.
 */
#include "widgets/rewards/reward_display.h"

#include "engine/core/log.h"
#include "engine/scene/registry.h"
#include "engine/services/format.h"
#include "engine/ui/scroll_view.h"
#include "framework/text_format.h"
#include "model/attributes.h"
#include "model/model_vars.h"
#include "model/team.h"

namespace tolva {

using model::EffectType;
using model::Ptr;
using model::Reward;

namespace {

// Effect types are compared by address, since each is one static object. A null type matches none
// of them and gives false.
bool IsBranding(const EffectType* t) {
  return t == &EffectType::EMBLEMS || t == &EffectType::JERSEY_PATTERN || t == &EffectType::JERSEY_BASE ||
         t == &EffectType::COLORS;
}
// A null type becomes an empty string, so callers can build keys without a check of their own.
std::string Wire(const EffectType* t) { return t ? t->ToString() : ""; }
// Reads a training id from a subtype. A missing subtype, text that is no number and a number
// beyond 32 bits all give none; 2147483648, for example, is rejected instead of wrapping to a
// negative id.
std::optional<int32_t> ParseId(const model::Str& s) {
  auto v = s ? text::ParseInt(*s) : std::nullopt;
  if (!v || *v < INT32_MIN || *v > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(*v);
}
// The amount shown for a team-play reward is worked out from the team, not taken from the reward's
// own amount. It needs both team and configuration; a configuration without globals still gives a
// result, with a factor of 0.
std::optional<int32_t> TeamplayIncrease(const model::Team* team, const model::GameConfigData* config,
                                        const Reward& reward) {
  if (!team || !config) return std::nullopt;
  float factor = config->globals ? config->globals->teamPlayBonusIncreaseFactor : 0;
  return team->GetTpbIncrease(factor, reward);
}

}  // namespace

// Decodes with one scheme and encodes with the other. If either scheme is null the text comes back
// unchanged, which is how callers switch conversion off.
std::string ConvertNaming(const std::string& text, const NamingScheme* from, const NamingScheme* to) {
  if (!from || !to) return text;
  return to->Encode(from->Decode(text));
}

// ---- one reward ----------------------------------------------------------------------------------------------------

void RewardWI::Describe(Fields& f) {
  f("_source", _source)("_branding", _branding);
  f("_useLargeIcon", _useLargeIcon)("_ownTeam", _ownTeam)("_gameConfigData", _gameConfigData)("_icon", _icon);
  f("_iconWithBg", _iconWithBg)("_iconParent", _iconParent)("_iconBgParent", _iconBgParent);
  f("_amountLoca", _amountLoca)("_amountLocaParams", _amountLocaParams)("_showRewardInfoEvent", _showRewardInfoEvent);
  // Set dereferences _trainingConstants without a null test for training rewards, so that link has
  // to be filled. The naming schemes go through ConvertNaming, which copes with null.
  f.Required("_trainingConstants", _trainingConstants)("_originalNaming", _originalNaming)("_targetNaming",
                                                                                           _targetNaming);
  f.Op("OnClickShowReward", &RewardWI::OnClickShowReward);
}

// Only the type's wire string is converted, not the path around it. A type whose converted name is
// X gives Object/Reward/X/Amount.
std::string RewardWI::AmountTerm(const Reward& reward) const {
  return "Object/Reward/" + ConvertNaming(Wire(reward.rewardItem), _originalNaming.get(), _targetNaming.get()) +
         "/Amount";
}

// Without an own team the text is empty, even for rewards whose amount doesn't depend on a team.
// Team-play rewards also need the configuration; others show their plain amount.
std::string RewardWI::AmountText(const Reward& reward) {
  auto team = _ownTeam.Value();
  if (!team) return "";
  if (reward.rewardItem != &EffectType::TEAMPLAY) return std::to_string(reward.amount);
  auto config = _gameConfigData.Value();
  auto increase = TeamplayIncrease(team.get(), config.get(), reward);
  return increase ? std::to_string(*increase) : "";
}

// Draws the reward at once. A null reward is remembered for the click event, but the icon and text
// already on screen stay as they are.
void RewardWI::Set(const Ptr<Reward>& reward, const Ptr<model::Branding>& branding) {
  _reward = reward;
  if (!reward) return;
  auto icon = backend::RewardIconAddressUtil::GetSpriteDefinition(*reward, _useLargeIcon, branding);
  // Branding rewards use the icon with a background, the rest the plain one. Exactly one of the
  // two parents is made active, and the view is then looked up under that same parent, so the flag
  // must drive both choices.
  bool withBg = IsBranding(reward->rewardItem);
  if (Object* o = _iconParent.get()) o->SetActive(!withBg);
  if (Object* o = _iconBgParent.get()) o->SetActive(withBg);
  if (auto* view = withBg ? ViewIn(_iconWithBg, _iconBgParent) : ViewIn(_icon, _iconParent)) view->ShowDefinition(icon);
  std::string trainingName;
  // The name stays empty for other reward types, which also clears a name left by an earlier
  // training reward. When there is no translation the term itself is shown.
  if (reward->rewardItem == &EffectType::CREATE_TRAINING)
    if (auto id = ParseId(reward->subType))
      if (auto term = _trainingConstants->NameLocaForTraining(*id))
        trainingName = Loca::Current().Translate(*term).value_or(*term);
  // The parameters are written before the term is set further down, so the new term never meets
  // the previous reward's amount or training name.
  if (LocalizationParams* p = _amountLocaParams.get()) {
    p->SetParameterValue("AMOUNT", AmountText(*reward));
    p->SetParameterValue("TRAINING_NAME", trainingName);
  }
  if (Localize* l = _amountLoca.get()) l->SetTerm(AmountTerm(*reward));
}

// With an unbound source nothing is subscribed, and the widget shows only what a caller passes to
// Set.
void RewardWI::Setup() {
  if (_source.GetMode() != ReferenceMode::None) Subscribe(_source, &RewardWI::OnSourceChanged);
}

// A source that has become empty is ignored, so the last reward stays shown. Branding is read here
// and not subscribed to; a change to it takes effect with the next change of the source.
void RewardWI::OnSourceChanged() {
  if (auto reward = _source.Value()) Set(reward, _branding.Value());
}

namespace {
// Returns the first component that implements the view interface, or null. The cast has to be
// dynamic because the interface is not itself a component type.
ISpriteDefinitionView* ViewOn(Object* o) {
  if (o)
    for (auto& c : o->Components())
      if (auto* view = dynamic_cast<ISpriteDefinitionView*>(c.get())) return view;
  return nullptr;
}
}  // namespace

// Searches from the most specific place to the least: the linked component, the other components
// of its object, the parent object, then the parent's direct children. Deeper descendants are not
// searched. The first hit wins, so a view on the parent hides one on a child.
ISpriteDefinitionView* RewardWI::ViewIn(const Handle<Component>& link, const Handle<Object>& parent) const {
  if (auto* view = dynamic_cast<ISpriteDefinitionView*>(link.get())) return view;
  // A link to an object names the first of its components: the view may be another one.
  if (auto* view = link ? ViewOn(&link->object()) : nullptr) return view;
  if (auto* view = ViewOn(parent.get())) return view;
  if (Object* o = parent.get())
    for (auto& child : o->Children())
      if (auto* view = ViewOn(child.get())) return view;
  return nullptr;
}

// Passes on the reward last given to Set, which is null before the first call.
void RewardWI::OnClickShowReward() {
  if (RewardEvent* e = _showRewardInfoEvent.get()) e->Invoke(_reward);
}

// ---- lists ---------------------------------------------------------------------------------------------------------

/// One row per reward built at once, or exactly `_staticAmount` rows; rows beyond the list keep what they showed.
class WidgetsFromRewardList : public Binding {
 public:
  void Describe(Fields& f) override {
    f("_list", _list)("_rowTemplate", _rowTemplate)("_useStaticAmount", _useStaticAmount);
    f("_staticAmount", _staticAmount);
  }
  // Brings the number of rows to the target first, then fills them by index. With 5 rows and a
  // list of 3, the last two are destroyed and rows 0 to 2 are set again; existing rows are reused.
  // A null list removes all rows, even with a static amount, and a negative static amount counts
  // as 0.
  void OnValueChanged() override {
    auto list = _list.Value();
    size_t target = !list ? 0 : _useStaticAmount ? static_cast<size_t>(std::max(_staticAmount, 0)) : list->size();
    while (_widgets.size() > target) {
      // The handle is tested because the row's object may already be gone; the entry is dropped
      // either way.
      if (Object* o = _widgets.back().first.get()) o->Destroy();
      _widgets.pop_back();
    }
    while (_widgets.size() < target) {
      Object& row = ContentLibrary::Current().Instantiate(_rowTemplate, object());
      _widgets.emplace_back(Handle<Object>(&row),
                            Handle<RewardSceneVariable>(row.GetInChildren<RewardSceneVariable>(true)));
    }
    if (!list) return;
    // Both bounds are needed: a static amount can be larger or smaller than the list. With 6
    // static rows and 4 rewards, rows 0 to 3 are set; with 2 static rows, rewards 2 and 3 are not
    // shown. A row without a reward variable is skipped.
    for (size_t i = 0; i < _widgets.size() && i < list->size(); ++i)
      if (auto* v = _widgets[i].second.get()) v->Set((*list)[i]);
  }
  size_t RowCount() const { return _widgets.size(); }

 private:
  RewardListReference _list;
  std::string _rowTemplate;
  bool _useStaticAmount = false;
  int32_t _staticAmount = 0;
  // One entry per row, in list order: entry i shows reward i. Rows are added and removed only at
  // the back, which keeps that true.
  std::vector<std::pair<Handle<Object>, Handle<RewardSceneVariable>>> _widgets;
};

/// One row per reward, a few a frame, as children.
class WidgetsFromRewardListPreviews : public WidgetsFromList<RewardListPayload, RewardPayload> {
 protected:
  bool InstantiateAsChildren() const override { return true; }
};

/// Rows of `_maxItemsPerRow` rewards (all in one row for 0), each row with its own list.
class RowWidgetsFromRewardList
    : public WidgetsFrom<std::shared_ptr<std::vector<Ptr<Reward>>>, RewardListSceneVariable> {
 public:
  void Describe(Fields& f) override {
    // The base class describes its own fields, so leaving this call out would drop them.
    WidgetsFrom::Describe(f);
    f("_list", _list)("_maxItemsPerRow", _maxItemsPerRow)("_scrollToRectTransform", _scroll);
    f.Op("ScrollToEnd", &RowWidgetsFromRewardList::ScrollToEnd);
  }
  /// Groups in order: reward i goes to row i / `_maxItemsPerRow`.
  static Items Group(const model::RefArray<Reward>& rewards, int32_t perRow) {
    // With 12 rewards and 5 per row, reward 4 goes to row 0, reward 5 to row 1 and reward 11 to
    // row 2, giving rows of 5, 5 and 2. The key grows by at most one per step, so adding a single
    // row when it is missing is enough. Zero or a negative perRow puts everything in one row. An
    // empty list gives no rows; the list itself must not be null.
    auto rows = std::make_shared<std::vector<model::RefArray<Reward>>>();
    for (size_t i = 0; i < rewards->size(); ++i) {
      size_t key = perRow > 0 ? i / static_cast<size_t>(perRow) : 0;
      if (rows->size() <= key) rows->push_back(std::make_shared<std::vector<Ptr<Reward>>>());
      rows->at(key)->push_back((*rewards)[i]);
    }
    return rows;
  }
  void ScrollToEnd() {
    ScrollView* scroll = _scroll.get();
    if (!scroll || RowCount() == 0) return;
    // The rows are in order, so the last one sits at the end of the content.
    scroll->SetVerticalPosition(0);
  }

 protected:
  bool InstantiateAsChildren() const override { return true; }
  Items GetItems() override {
    auto rewards = _list.Value();
    // Keeps a missing list apart from an empty one: the first gives null, the second an empty set
    // of rows.
    return rewards ? Group(rewards, _maxItemsPerRow) : nullptr;
  }
  void SetWidget(RewardListSceneVariable& row, const model::RefArray<Reward>& item, int) override { row.Set(item); }

 private:
  RewardListReference _list;
  int32_t _maxItemsPerRow = 5;
  Handle<ScrollView> _scroll;
};

// ---- values of one reward ------------------------------------------------------------------------------------------

/// The reward's term: its type's wire string, then "/" and the subtype when there is one, through `_format`.
class LocaFromReward : public Binding {
 public:
  void Describe(Fields& f) override {
    f("_reward", _reward)("_localize", _localize)("_defaultLoca", _defaultLoca)("_format", _format);
    f("_convertNamingScheme", _convertNamingScheme)("_originalNaming", _originalNaming)("_targetNaming", _targetNaming);
  }
  void OnValueChanged() override {
    // Without a link, the Localize on the binding's own object is used.
    Localize* l = _localize ? _localize.get() : object().Get<Localize>();
    if (!l) return;
    l->SetTerm(Term(_reward.Value()));
    // Runs after SetTerm so that the refresh works on the new term.
    l->OnLocalize(true);
  }
  // Type and subtype are converted separately, so the slash between them never passes through a
  // naming scheme. With type A, subtype B and the format Reward/{0}, the term is Reward/A/B; an
  // empty subtype gives Reward/A. The default term for a missing reward is returned as it stands,
  // without the format.
  std::string Term(const Ptr<Reward>& reward) const {
    if (!reward) return _defaultLoca;
    const NamingScheme* from = _convertNamingScheme ? _originalNaming.get() : nullptr;
    const NamingScheme* to = _convertNamingScheme ? _targetNaming.get() : nullptr;
    std::string key = ConvertNaming(Wire(reward->rewardItem), from, to);
    if (reward->subType && !reward->subType->empty()) key += "/" + ConvertNaming(*reward->subType, from, to);
    return text::Format(_format, {key});
  }

 private:
  RewardReference _reward;
  Handle<Localize> _localize;
  std::string _defaultLoca, _format = "{0}";
  bool _convertNamingScheme = false;
  Handle<NamingScheme> _originalNaming, _targetNaming;
};

/// "TRAINING_NAME": the training plan's translated name for a training reward, else empty.
class LocaParamsFromRewardDescription : public Binding {
 public:
  void Describe(Fields& f) override {
    f("_reward", _reward)("_locaParams", _locaParams).Required("_trainingConstants", _trainingConstants);
  }
  // The parameter is written for every kind of reward, so a training name doesn't linger when the
  // reward changes to another type. Unlike in RewardWI, a missing translation gives an empty name
  // and not the term.
  void OnValueChanged() override {
    LocalizationParams* p = _locaParams ? _locaParams.get() : object().Get<LocalizationParams>();
    if (!p) return;
    std::string name;
    auto reward = _reward.Value();
    if (reward && reward->rewardItem == &EffectType::CREATE_TRAINING)
      if (auto id = ParseId(reward->subType))
        if (auto term = _trainingConstants->NameLocaForTraining(*id))
          name = Loca::Current().Translate(*term).value_or("");
    p->SetParameterValue("TRAINING_NAME", name);
    p->OnLocalize();
  }

 private:
  RewardReference _reward;
  Handle<LocalizationParams> _locaParams;
  Handle<backend::TrainingConstants> _trainingConstants;
};

/// The amount to show; for team-play rewards the own team's increase. None unless reward, team and configuration
/// are all there.
class AmountFromReward : public SceneIntViewBase {
 public:
  void Describe(Fields& f) override { f("_reward", _reward)("_ownTeam", _ownTeam)("_gameConfigData", _gameConfigData); }

 protected:
  std::optional<int32_t> Compute() override {
    auto reward = _reward.Value();
    auto team = _ownTeam.Value();
    auto config = _gameConfigData.Value();
    if (!reward || !team || !config) return std::nullopt;
    if (reward->rewardItem == &EffectType::TEAMPLAY) return TeamplayIncrease(team.get(), config.get(), *reward);
    return reward->amount;
  }

 private:
  RewardReference _reward;
  TeamReference _ownTeam;
  GameConfigDataReference _gameConfigData;
};

/// Values read straight off one reward.
template <class Base, auto Read>
class FromReward : public Base {
 public:
  void Describe(Fields& f) override { f("_reward", _reward); }

 protected:
  // The reader is called even when there is no reward, so each function used as Read must handle
  // null itself.
  typename Base::Val Compute() override { return Read(_reward.Value()); }

 private:
  RewardReference _reward;
};

std::optional<std::string> RewardTypeOf(const Ptr<Reward>& r) {
  return r ? std::optional<std::string>(Wire(r->rewardItem)) : std::nullopt;
}
// None covers two cases that callers can't tell apart: no reward, and a reward without a subtype.
std::optional<std::string> RewardSubtypeOf(const Ptr<Reward>& r) { return r ? r->subType : std::nullopt; }
// A missing reward gives false, not none, so bindings on these flags still get a definite value.
// The subtype is compared by content and case, and a missing one equals no currency.
template <const char* Currency>
std::optional<bool> IsCurrency(const Ptr<Reward>& r) {
  return r && r->rewardItem == &EffectType::CURRENCY && r->subType == Currency;
}
std::optional<bool> IsBrandingReward(const Ptr<Reward>& r) { return r && IsBranding(r->rewardItem); }
// Named arrays are needed here because a string literal can't be a template argument.
constexpr char kHC[] = "HC", kVC[] = "VC", kFame[] = "FAME";

class EffectTypeFromReward : public FromReward<SceneStringViewBase, RewardTypeOf> {};
class EffectSubtypeFromReward : public FromReward<SceneStringViewBase, RewardSubtypeOf> {};
class IsRewardHC : public FromReward<SceneBoolViewBase, IsCurrency<kHC>> {};
class IsRewardVC : public FromReward<SceneBoolViewBase, IsCurrency<kVC>> {};
class IsRewardFame : public FromReward<SceneBoolViewBase, IsCurrency<kFame>> {};
class IsRewardBranding : public FromReward<SceneBoolViewBase, IsBrandingReward> {};

/// The reward's icon; large when `_useLargeIcon` says so.
class SpriteDefinitionFromReward : public SceneSpriteDefinitionViewBase {
 public:
  void Describe(Fields& f) override {
    f("_reward", _reward)("_ownTeamBranding", _ownTeamBranding)("_useLargeIcon", _useLargeIcon);
  }

 protected:
  // Only these two are listed as event sources. _useLargeIcon is left out and simply read whenever
  // the value is computed.
  Sources EventSources() override { return {_reward, _ownTeamBranding}; }
  Ptr<model::SpriteDefinition> Compute() override {
    auto reward = _reward.Value();
    if (!reward) return nullptr;
    return backend::RewardIconAddressUtil::GetSpriteDefinition(*reward, _useLargeIcon.Value().value_or(false),
                                                               _ownTeamBranding.Value());
  }

 private:
  RewardReference _reward;
  BrandingReference _ownTeamBranding;
  BoolReference _useLargeIcon;
};

/// Entry `_entry` of a reward list; none outside it.
class RewardFromRewardList : public SceneRewardViewBase {
 public:
  void Describe(Fields& f) override { f("_rewards", _rewards)("_entry", _entry); }

 protected:
  Ptr<Reward> Compute() override {
    auto list = _rewards.Value();
    // The index is checked as a signed number before the cast. In a list of 3, entry 2 is the last
    // valid one; 3 and -1 give null.
    if (!list || _entry < 0 || static_cast<size_t>(_entry) >= list->size()) return nullptr;
    return (*list)[static_cast<size_t>(_entry)];
  }

 private:
  RewardListReference _rewards;
  int32_t _entry = 0;
};

// ---- values of one effect ------------------------------------------------------------------------------------------

/// The effect's short term and "AMOUNT".
class ShortLocaFromEffect : public Binding {
 public:
  void Describe(Fields& f) override {
    f("_effect", _effect)("_localize", _localize)("_locaParams", _locaParams);
    f.Required("_trainingPlanConstants", _trainingPlanConstants);
  }
  // The amount is set before the term, so both belong to the same effect by the time the term
  // changes. Without an effect both are emptied, and the term is also emptied for types that Term
  // doesn't know.
  void OnValueChanged() override {
    Localize* l = _localize ? _localize.get() : object().Get<Localize>();
    LocalizationParams* p = _locaParams ? _locaParams.get() : object().Get<LocalizationParams>();
    auto effect = _effect.Value();
    if (p) p->SetParameterValue("AMOUNT", effect ? Amount(*effect) : "");
    if (l) l->SetTerm(effect ? Term(*effect).value_or("") : "");
  }
  // Only the VC currency is abbreviated; other effects show the full number.
  static std::string Amount(const model::Effect& e) {
    if (e.GetEffectType() == &EffectType::CURRENCY && e.subType == "VC")
      return NumericExtensions::ToAbbreviatedString(e.GetValue());
    return std::to_string(e.GetValue());
  }
  std::optional<std::string> Term(const model::Effect& e) const {
    // Indexed by the integer value of the currency subtype, so the order must match that
    // enumeration and each of its values needs an entry here.
    static const char* names[] = {"None", "VC", "HC", "Fans", "FAME", "BasicTicket"};
    const EffectType* t = e.GetEffectType();
    if (t == &EffectType::CURRENCY)
      return "Object/Effect/Currency/" +
             std::string(
                 names[static_cast<int>(model::CurrencyEffectSubtypeExtensions::ToCurrencyEffectSubtype(e.subType))]) +
             "/Short";
    // A single training is named by its plan. Other amounts, an unreadable id or a plan without a
    // name fall through to the general training term below.
    if (t == &EffectType::CREATE_TRAINING && e.GetValue() == 1)
      if (auto id = ParseId(e.subType))
        if (auto term = _trainingPlanConstants->NameLocaForTraining(*id)) {
          // Works on a copy, so the plan's own term is not altered. Backslashes become slashes:
          // A\B turns into A/B.
          std::string out = *term;
          for (auto& c : out)
            if (c == '\\') c = '/';
          return out;
        }
    if (t == &EffectType::CREATE_TRAINING || t == &EffectType::CONDITION || t == &EffectType::TEAMPLAY)
      return "Object/Effect/" + Wire(t) + "/Short";
    // These types share one placeholder term, while types not mentioned in this method get none.
    if (t == &EffectType::ATTRIBUTE || t == &EffectType::GAIN_TACTIC || t == &EffectType::TUTORIAL_PROMOTION)
      return std::string("Object/Effect/Unsupported/Short");
    return std::nullopt;
  }

 private:
  EffectReference _effect;
  Handle<Localize> _localize;
  Handle<LocalizationParams> _locaParams;
  Handle<backend::TrainingConstants> _trainingPlanConstants;
};

/// Rich text of an inline sprite and the amount: tickets and currencies only.
class RewardEffectIconAndAmountFromEffect : public SceneStringViewBase {
 public:
  static constexpr const char* FORMAT = "<sprite name=\"{0}\"> {1}";
  void Describe(Fields& f) override { f("_effect", _effect); }

 protected:
  std::optional<std::string> Compute() override {
    auto e = _effect.Value();
    if (!e) return std::nullopt;
    const EffectType* t = e->GetEffectType();
    if (t != &EffectType::TICKET && t != &EffectType::CURRENCY) return std::nullopt;
    // Tickets use one fixed sprite whatever their subtype. For a currency the subtype is the
    // sprite name: HC with a value of 20 gives the sprite HC followed by 20.
    std::string sprite = t == &EffectType::TICKET ? "TournamentTicket" : e->subType.value_or("");
    return text::Format(FORMAT, {sprite, std::to_string(e->GetValue())});
  }

 private:
  EffectReference _effect;
};

/// The effect's translated name, with "AMOUNT".
class RewardEffectNameFromEffect : public SceneStringViewBase {
 public:
  void Describe(Fields& f) override { f("effect", effect); }

 protected:
  std::optional<std::string> Compute() override {
    auto e = effect.Value();
    if (!e) return std::nullopt;
    // The tutorial promotion has a fixed text without an amount. If it has no translation the
    // result is an empty string, whereas a missing effect gives none.
    if (e->GetEffectType() == &EffectType::TUTORIAL_PROMOTION)
      return Loca::Current().Translate("Match/Stats/Rewards/TutorialPromotion").value_or("");
    return LocaUtils::GetTranslationWithParam(e->BuildLocaKey("Modal/Reward/{0}/Title"), "AMOUNT",
                                              std::to_string(e->GetValue()));
  }

 private:
  EffectReference effect;
};

// ---- tables --------------------------------------------------------------------------------------------------------

/// Icons by effect type.
class RewardConfig : public Asset {
 public:
  struct Entry {
    std::string effectType, sprite;
    void Describe(Fields& f) { f("effectType", effectType)("sprite", sprite); }
  };
  void Describe(Fields& f) override { f("_icons", _icons); }
  // Scans in order, so the first of two entries with the same type wins. The pointer refers into
  // _icons and is valid only while that vector is unchanged.
  const Entry* DataForEffectType(const std::string& effectType) const {
    for (auto& e : _icons)
      if (e.effectType == effectType) return &e;
    return nullptr;
  }
  std::optional<std::string> IconForEffectType(const std::string& effectType) const {
    const Entry* e = DataForEffectType(effectType);
    return e ? std::optional<std::string>(e->sprite) : std::nullopt;
  }
  std::vector<Entry> _icons;
};

// Rebuilds the lookup from the loaded entries. Clearing first matters when the asset is loaded
// again, since the old names would otherwise count as repeats. A name that occurs twice raises an
// exception instead of hiding one of the sprites.
void NamedSprites::OnAfterLoad() {
  _dict.clear();
  for (auto& e : _entries)
    if (!_dict.emplace(e.name, e).second) throw std::invalid_argument("NamedSprites: the name " + e.name + " repeats");
}

// Looks in the dictionary and not in _entries, so it finds nothing until OnAfterLoad has run.
std::optional<std::string> NamedSprites::SpriteForName(const std::string& name) const {
  auto it = _dict.find(name);
  return it == _dict.end() ? std::nullopt : std::optional<std::string>(it->second.sprite);
}

// None when the name, the table or the entry for that name is missing.
std::optional<SpriteAddress> SpriteFromNamedSprite::Compute() {
  auto name = _spriteName.Value();
  const NamedSprites* table = _namedSprites.get();
  if (!name || !table) return std::nullopt;
  auto sprite = table->SpriteForName(*name);
  return sprite ? std::optional(SpriteAddress{*sprite}) : std::nullopt;
}

// The concrete types are registered here, not the FromReward template they derive from. A new
// component or asset type needs its own line, with the macro that fits its kind.
TOLVA_COMPONENT(RewardWI);
TOLVA_COMPONENT(WidgetsFromRewardList);
TOLVA_COMPONENT(WidgetsFromRewardListPreviews);
TOLVA_COMPONENT(RowWidgetsFromRewardList);
TOLVA_COMPONENT(LocaFromReward);
TOLVA_COMPONENT(LocaParamsFromRewardDescription);
TOLVA_COMPONENT(AmountFromReward);
TOLVA_COMPONENT(EffectTypeFromReward);
TOLVA_COMPONENT(EffectSubtypeFromReward);
TOLVA_COMPONENT(IsRewardHC);
TOLVA_COMPONENT(IsRewardVC);
TOLVA_COMPONENT(IsRewardFame);
TOLVA_COMPONENT(IsRewardBranding);
TOLVA_COMPONENT(SpriteDefinitionFromReward);
TOLVA_COMPONENT(RewardFromRewardList);
TOLVA_COMPONENT(ShortLocaFromEffect);
TOLVA_COMPONENT(RewardEffectIconAndAmountFromEffect);
TOLVA_COMPONENT(RewardEffectNameFromEffect);
TOLVA_ASSET(RewardConfig);
TOLVA_ASSET(NamedSprites);
TOLVA_COMPONENT(SpriteFromNamedSprite);

}  // namespace tolva
