/*
 * Turns the variants of a power-play option into tappable buttons on the match map. A widget's
 * Initialize fills `buttons_` in variant order, and from then on a button's position is its
 * variant index for showing, highlighting and reporting taps. Show switches buttons on or off by
 * the option's enabled flags, passes each enabled variant's triggered plays down to the button's
 * small icons, and finishes with the highlight. A tap goes through OnClick, which moves the
 * highlight and then calls the listener. Initialize has to run before Show, since an empty
 * `buttons_` leaves nothing to display.
 */
#include "match/prep/selection/selection_mode_widgets.h"

namespace tolva {

namespace mc = proto::matchcalc;
using Utils = PlaySelectionAspectsUtils;
using namespace selection;

namespace {
// Lane and base buttons pass these as active, inactive and additional background in that order, so
// the border sprite is the one SetSelected toggles and the plain active sprite is the additional
// layer.
constexpr const char* kLaneActiveBorder = "Match/MatchWorld/Atlas[Img_Matchvis_PlaySelect_Active_Border]";
constexpr const char* kLaneInactive = "Match/MatchWorld/Atlas[Img_Matchvis_PlaySelect_Inactive]";
constexpr const char* kLaneActive = "Match/MatchWorld/Atlas[Img_Matchvis_PlaySelect_Active]";

// Does nothing on an empty handle. The sprite is requested with unloading on destruction rather
// than on disable, because SetSelected keeps switching these images on and off.
void Load(const Handle<ImageFromAddressableWI>& image, const std::string& address) {
  if (auto* i = image.get()) i->Set(address, false, std::nullopt, ImageType::Simple, UnloadMode::WhenDestroyed);
}
void ShowButton(const Handle<PlaySelectionVariantButton>& b, bool shown) {
  if (auto* p = b.get()) p->object().SetActive(shown);
}
}  // namespace

// ---- triggered-play icon -------------------------------------------------------------------------------------------

void TriggeredPlayMapIcon::Describe(Fields& f) {
  f("_matchOutput", _matchOutput)("_championIcon", _championIcon)("_playerPowerIcon", _playerPowerIcon);
  f("_championPowerIcon", _championPowerIcon)("_comboIcon", _comboIcon)("_playIcon", _playIcon);
  // Only the label handle inside the TermLabel is described as a field; its term and parameters
  // are filled at run time by SetPlayName.
  f("_playNameLoca", _playNameLoca.label)("_playIconColour", _playIconColour);
}

// Builds an address in the rectangular atlas, e.g. id 12 gives
// "Champions/Rect/Atlas[Img_Champ_Rect_12]". Show below uses the small atlas instead.
std::string TriggeredPlayMapIcon::GetChampionIconAddress(proto::ChampionId id) {
  return "Champions/Rect/Atlas[Img_Champ_Rect_" + std::to_string(static_cast<int>(id)) + "]";
}

// Fills the whole icon from one triggered play. The champion is looked up on the blue side
// whatever side the surrounding widget shows, and stays unspecified while there is no match
// output.
void TriggeredPlayMapIcon::Show(const mc::TriggeredPlay& play) {
  proto::ChampionId champion = proto::CHAMPION_ID_UNSPECIFIED;
  if (MatchOutputPtr output = _matchOutput.Value())
    champion = Utils::GetChampionId(Utils::EntityOf(proto::SIDE_BLUE, play.role()), output->picks_and_bans());
  if (auto* icon = _championIcon.get())
    icon->Set(champion == proto::CHAMPION_ID_UNSPECIFIED
                  ? std::string()
                  : "Champions/Small/Atlas[Img_Champ_" + std::to_string(static_cast<int>(champion)) + "]");
  object().SetActive(true);
  SetPlayerPowerIcon(play.has_attribute_dominance());
  SetChampionPowerIcon(play.has_scaling_dominance());
  SetPlayName(play.play_name());
  SetPlayIcon(play.play_name());
  SetComboIcon(true);
}

void TriggeredPlayMapIcon::SetPlayerPowerIcon(bool shown) {
  if (auto* i = _playerPowerIcon.get()) i->Set(shown ? "Match/MatchUI/Atlas[Img_PlaySelection_PlayerPower]" : "");
}
void TriggeredPlayMapIcon::SetChampionPowerIcon(bool shown) {
  if (auto* i = _championPowerIcon.get()) i->Set(shown ? "Match/MatchUI/Atlas[Img_PlaySelection_ChampionPower]" : "");
}
// An unspecified play hides the label and leaves its last term in place; a real play sets the term
// first and then shows the label.
void TriggeredPlayMapIcon::SetPlayName(proto::PlayName name) {
  if (name == proto::PLAY_NAME_UNSPECIFIED) return _playNameLoca.SetShown(false);
  _playNameLoca.Set(PlayNameTerm(name));
  _playNameLoca.SetShown(true);
}
// Unlike the button backgrounds, this sprite is tinted with `_playIconColour` and requested with
// unloading on disable.
void TriggeredPlayMapIcon::SetPlayIcon(proto::PlayName name) {
  if (auto* i = _playIcon.get())
    i->Set(name == proto::PLAY_NAME_UNSPECIFIED ? "" : PlaySprite(name), false, _playIconColour, ImageType::Simple,
           UnloadMode::WhenDisabled);
}
void TriggeredPlayMapIcon::SetComboIcon(bool shown) {
  if (auto* i = _comboIcon.get()) i->Set(shown ? "Match/MatchUI/Atlas[Img_PlaySelection_Combo]" : "");
}

// ---- variant button ------------------------------------------------------------------------------------------------

void PlaySelectionVariantButton::Describe(Fields& f) {
  f("_icon", _icon)("_activeBackground", _activeBackground)
      .Required("_additionalActiveBackground", _additionalActiveBackground);
  f("_inactiveBackground", _inactiveBackground)("_triggeredPlayIcons", _triggeredPlayIcons);
}

// Loads the backgrounds and hides the triggered-play icons until SetTriggeredPlays fills them.
// Calling it again on a visible button therefore clears its plays from view. An empty `additional`
// leaves that background untouched.
void PlaySelectionVariantButton::Initialize(const std::string& active, const std::string& inactive,
                                            const std::string& additional) {
  Load(_activeBackground, active);
  Load(_inactiveBackground, inactive);
  if (!additional.empty()) Load(_additionalActiveBackground, additional);
  for (auto& icon : _triggeredPlayIcons)
    if (icon) icon->Hide();
}

void PlaySelectionVariantButton::SetIcon(const std::string& address) { Load(_icon, address); }

// Pairs icon k with triggered play k. With 3 icons and 1 play, icon 0 is shown and icons 1 and 2
// are hidden; plays beyond the number of icons are not displayed.
void PlaySelectionVariantButton::SetTriggeredPlays(const mc::PowerPlayVariant& variant) {
  for (size_t k = 0; k < _triggeredPlayIcons.size(); ++k) {
    auto* icon = _triggeredPlayIcons[k].get();
    if (!icon) continue;
    if (static_cast<int>(k) < variant.triggered_plays_size())
      icon->Show(variant.triggered_plays(static_cast<int>(k)));
    else
      icon->Hide();
  }
}

void PlaySelectionVariantButton::SetSelected(bool selected) {
  selected_ = selected;
  ShowOwner(_activeBackground, selected);
  ShowOwner(_inactiveBackground, !selected);
}

// ---- the family ----------------------------------------------------------------------------------------------------

void SelectionModeWidgetBase::ShowVariant(std::optional<int> variant) {
  // Exactly the button at the given index lights up and the others go dark. No value, or an index
  // past the last button, clears the highlight everywhere.
  for (size_t i = 0; i < buttons_.size(); ++i)
    if (auto* b = buttons_[i].get()) b->SetSelected(variant && *variant == static_cast<int>(i));
}

// Deactivates the buttons only; the widget's own object stays active and each button keeps its
// selected state.
void SelectionModeWidgetBase::Hide() {
  for (auto& b : buttons_) ShowButton(b, false);
}

// The highlight moves before the listener runs, so a listener that calls ShowVariant itself has
// the last word on what is lit.
void SelectionModeWidgetBase::OnClick(int variant) {
  ShowVariant(variant);
  if (OnVariantClicked) OnVariantClicked(variant);
}

void SelectionModeWidgetBase::ShowPlayButtons(const mc::PowerPlayOption& option, bool withPlayIcon) {
  for (size_t i = 0; i < buttons_.size(); ++i) {
    auto* b = buttons_[i].get();
    if (!b) continue;
    int variant = static_cast<int>(i);
    // The size check comes first because an option may carry fewer variants than there are
    // buttons: with 2 variants and 3 buttons, button 2 is hidden without reading a variant.
    bool enabled = variant < option.variants_size() && option.variants(variant).enabled();
    b->object().SetActive(enabled);
    // A hidden button keeps its old icon and plays; they are replaced the next time its variant is
    // enabled.
    if (!enabled) continue;
    if (withPlayIcon) b->SetIcon(PlaySprite(option.variants(variant).play_name()));
    b->SetTriggeredPlays(option.variants(variant));
  }
}

void ChampionSelectionModeWI::Describe(Fields& f) {
  f("_matchOutput", _matchOutput)("_championTop", _championTop)("_championJng", _championJng);
  f("_championMid", _championMid)("_championBot", _championBot)("_championSup", _championSup)("_side", _side);
  f.Op("OnClick", &ChampionSelectionModeWI::OnClick);
}

// Derived from `_side` at every call, so the reported mode changes as soon as SetSide does.
mc::SelectionMode ChampionSelectionModeWI::SelectionMode() const {
  return _side == proto::SIDE_BLUE ? mc::SELECTION_MODE_OWN_CHAMPION : mc::SELECTION_MODE_ENEMY_CHAMPION;
}

void ChampionSelectionModeWI::Initialize() {
  // Top, jungle, mid, bot, support: the order must match the role numbers minus one, which
  // GetRole, GetVariant and Show rely on.
  buttons_ = {_championTop, _championJng, _championMid, _championBot, _championSup};
  SetSide(_side);
}

// Can be called again to switch teams. It reinitializes the buttons, which hides their triggered
// plays, and does not refresh champion icons, so Show has to follow.
void ChampionSelectionModeWI::SetSide(proto::Side side) {
  _side = side;
  bool red = side == proto::SIDE_RED;
  for (auto& b : buttons_)
    if (b)
      b->Initialize(red ? "Match/MatchWorld/Atlas[Img_Matchvis_OpponentSelect_Active]"
                        : "Match/MatchWorld/Atlas[Img_Matchvis_OwnTeamSelect_Active]",
                    red ? "Match/MatchWorld/Atlas[Img_Matchvis_OpponentSelect_Inactive]"
                        : "Match/MatchWorld/Atlas[Img_Matchvis_OwnTeamSelect_Inactive]",
                    "");
}

proto::ChampionId ChampionSelectionModeWI::GetChampion(proto::Role role) {
  MatchOutputPtr output = _matchOutput.Value();
  if (!output) return proto::CHAMPION_ID_UNSPECIFIED;
  return Utils::GetChampionId(Utils::EntityOf(_side, role), output->picks_and_bans());
}

proto::Role ChampionSelectionModeWI::GetRole(int variant) { return RoleOfVariant(variant); }

// Inverse of GetRole for the five roles: role 4 gives variant 3, and GetRole(3) gives role 4 back.
// The top role and anything outside the range both yield 0, so 0 alone does not prove that top was
// meant.
int ChampionSelectionModeWI::GetVariant(proto::Role role) {
  return role >= proto::ROLE_JNG && role <= proto::ROLE_SUP ? static_cast<int>(role) - 1 : 0;
}

void ChampionSelectionModeWI::Show(const mc::PowerPlayOption& option, std::optional<int> selected) {
  // Roles count from 1 and buttons from 0, hence the `role - 1` below. The second bound keeps the
  // loop off the list before Initialize has filled it.
  for (int role = 1; role <= 5 && role <= static_cast<int>(buttons_.size()); ++role) {
    auto* b = buttons_[role - 1].get();
    if (!b) continue;
    b->SetSelected(false);
    bool enabled = role - 1 < option.variants_size() && option.variants(role - 1).enabled();
    b->object().SetActive(enabled);
    if (!enabled) continue;
    b->SetIcon(ChampionMapSprite(GetChampion(static_cast<proto::Role>(role))));
    b->SetTriggeredPlays(option.variants(role - 1));
  }
  ShowVariant(selected);
}

void LaneSelectionModeWI::Describe(Fields& f) {
  f("_laneButtonTop", _laneButtonTop)("_laneButtonMid", _laneButtonMid)("_laneButtonBot", _laneButtonBot);
  f.Op("OnClick", &LaneSelectionModeWI::OnClick);
}

void LaneSelectionModeWI::Initialize() {
  // Variant 0 is top, 1 is mid and 2 is bot.
  buttons_ = {_laneButtonTop, _laneButtonMid, _laneButtonBot};
  for (auto& b : buttons_)
    if (b) b->Initialize(kLaneActiveBorder, kLaneInactive, kLaneActive);
}

void LaneSelectionModeWI::Show(const mc::PowerPlayOption& option, std::optional<int> selected) {
  ShowPlayButtons(option, true);
  ShowVariant(selected);
}

void JungleSelectionModeWI::Describe(Fields& f) {
  f("_topJungle", _topJungle)("_botJungle", _botJungle);
  f.Op("OnClick", &JungleSelectionModeWI::OnClick);
}

void JungleSelectionModeWI::Initialize() {
  // Variant 0 is the top jungle and 1 the bottom jungle.
  buttons_ = {_topJungle, _botJungle};
  for (auto& b : buttons_)
    if (b)
      b->Initialize("Match/MatchUI/Atlas[Img_Matchvis_ZonerSelect_Active]",
                    "Match/MatchUI/Atlas[Img_Matchvis_ZonerSelect_Inactive]", "");
}

void JungleSelectionModeWI::Show(const mc::PowerPlayOption& option, std::optional<int> selected) {
  ShowPlayButtons(option, true);
  ShowVariant(selected);
}

void MonsterSelectionModeWI::Describe(Fields& f) {
  f("_dragonButton", _dragonButton)("_hydraButton", _hydraButton);
  f.Op("OnClick", &MonsterSelectionModeWI::OnClick);
}

void MonsterSelectionModeWI::Initialize() {
  // Variant 0 is the dragon and 1 the hydra, although their sprites in Show are numbered the other
  // way round.
  buttons_ = {_dragonButton, _hydraButton};
  for (auto& b : buttons_)
    if (b)
      b->Initialize("Match/MatchWorld/Atlas[Img_Matchvis_MonsterSelect_Active]",
                    "Match/MatchWorld/Atlas[Img_Matchvis_MonsterSelect_Inactive]", "");
}

void MonsterSelectionModeWI::Show(const mc::PowerPlayOption& option, std::optional<int> selected) {
  // Passes false because these buttons carry fixed monster portraits, set below, instead of the
  // play's icon.
  ShowPlayButtons(option, false);
  ShowVariant(selected);
  if (auto* h = _hydraButton.get()) h->SetIcon("Match/MatchWorld/Atlas[Img_Matchvis_Monster_Round_O1]");
  if (auto* d = _dragonButton.get()) d->SetIcon("Match/MatchWorld/Atlas[Img_Matchvis_Monster_Round_O2]");
}

void BaseSelectionModeWI::Describe(Fields& f) {
  f("_ownBaseButton", _ownBaseButton)("_enemyBaseButton", _enemyBaseButton);
  f.Op("OnClick", &BaseSelectionModeWI::OnClick);
}

void BaseSelectionModeWI::Initialize() {
  // Variant 0 is the own base and 1 the enemy base.
  buttons_ = {_ownBaseButton, _enemyBaseButton};
  if (auto* own = _ownBaseButton.get()) own->Initialize(kLaneActiveBorder, kLaneInactive, kLaneActive);
}

void BaseSelectionModeWI::Show(const mc::PowerPlayOption& option, std::optional<int> selected) {
  ShowPlayButtons(option, true);
  ShowVariant(selected);
}

// SelectionModeWidgetBase is not listed: it still has pure virtual methods, so it cannot be
// instantiated.
TOLVA_COMPONENT(TriggeredPlayMapIcon);
TOLVA_COMPONENT(PlaySelectionVariantButton);
TOLVA_COMPONENT(ChampionSelectionModeWI);
TOLVA_COMPONENT(LaneSelectionModeWI);
TOLVA_COMPONENT(JungleSelectionModeWI);
TOLVA_COMPONENT(MonsterSelectionModeWI);
TOLVA_COMPONENT(BaseSelectionModeWI);

}  // namespace tolva
