/*
 * Keeps a working copy of the own team's branding for the editors to change, and saves the team's
 * name data and branding through backend requests. The copy is taken from the team variable and
 * remembered as serialised text, so a later change of the team replaces it only when the saved
 * branding differs. Saving runs as coroutines held in a list: they raise an analytics event, may
 * wait on the player's answer in a modal or shop, and send through one helper that turns a refusal
 * into an alert. For branding the order is ownership check, lock check, price check, question,
 * purchase, then save, and a successful save closes the editor.
 */
#include "features/identity/team_branding_system.h"

#include <algorithm>

#include "engine/core/log.h"
#include "features/identity/identity_analytics.h"
#include "framework/loca.h"
#include "model/picture_edits.h"
#include "model/record.h"
#include "widgets/portrait/branding_edits.h"
#include "widgets/portrait/names.h"

namespace tolva {

namespace {

using model::Ptr;

// The parameters go behind a shared pointer, so one set can serve several texts, as title and
// content do in the purchase question.
AlertParams LocaArgs(model::LocaParams p) { return std::make_shared<model::LocaParams>(std::move(p)); }

// A key without a translation is shown as the key itself, so a missing text leaves a visible trace
// instead of a gap in the message.
std::string Translated(const std::string& key) { return Loca::Current().Translate(key).value_or(key); }

// Serialises the branding so that two of them can be compared by content and not by pointer. No
// branding gives the empty string, which therefore also counts as a state to compare with.
std::string Saved(const model::Branding* b) { return b ? model::WriteRecord(*b) : std::string(); }

/// "Jersey_color" for JERSEY_COLOR: the wire name in lower case with its first letter upper-cased.
std::string ToCamelCase(const model::BrandingType& type) {
  std::string s = type.ToString();
  // The cast to unsigned char is needed because the C character functions are undefined for
  // negative values other than EOF, which a plain char may hold.
  for (size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<char>(i == 0 ? std::toupper(static_cast<unsigned char>(s[i]))
                                    : std::tolower(static_cast<unsigned char>(s[i])));
  return s;
}

// The part of a refusal's body that is read; its value becomes the reason in `IdentityRefused`.
struct RefusalBody {
  std::string error;
  void Describe(Fields& f) { f("error", error); }
};

}  // namespace

}  // namespace tolva

namespace tolva::backend {

// Turns a 400 or 409 answer into an `IdentityRefused` exception and returns quietly for any other
// code, leaving that answer to the caller. The throw stands after the try block, so the catch
// there covers only failures to read the body. An unreadable body leaves the reason empty, which
// `Sent` later shows as the general text.
void ExplainIdentityRefusal(const ApiResponse& r) {
  if (r.responseCode != 400 && r.responseCode != 409) return;
  std::string reason;
  try {
    if (auto body = model::ReadRecord<RefusalBody>(r.Text())) reason = body->error;
  } catch (const std::exception&) {
    // a refusal without a readable reason is still a refusal
  }
  throw IdentityRefused(reason);
}

}  // namespace tolva::backend

namespace tolva {

// ---- nested answers -------------------------------------------------------------------------------------------

void TeamBrandingSystem::TeamBrandingPurchaseHandler::OnPurchaseSuccess() {
  // The shop is told to close before the result is set, because the result lets `ApplyBranding` go
  // on and open its question again. The close event may be absent; the answer is given regardless.
  if (GlobalGameEvent* close = _closeOnDemandShopEvent.get()) close->Invoke();
  _tcs.SetResult(true);
}

// The reason of the failure is not passed on: the waiting flow learns only that no purchase was
// made, and ends.
void TeamBrandingSystem::TeamBrandingPurchaseHandler::OnPurchaseFailed(FailureReason) {
  if (GlobalGameEvent* close = _closeOnDemandShopEvent.get()) close->Invoke();
  _tcs.SetResult(false);
}

// ---- the system -----------------------------------------------------------------------------------------------

void TeamBrandingSystem::Describe(Fields& f) {
  f.Required("_api", _api).Required("_analyticsSystem", _analyticsSystem).Required("_ownTeam", _ownTeam);
  f.Required("_gameConfigData", _gameConfigData).Required("_emblemInventory", _emblemInventory);
  f.Required("_currentBranding", _currentBranding).Required("_currentNationalityId", _currentNationalityId);
  f.Required("_allNationalitiesList", _allNationalitiesList).Required("_countryConfig", _countryConfig);
  f.Required("_currentEditorTabIndex", _currentEditorTabIndex);
  f.Required("_currentEditorRarityFilter", _currentEditorRarityFilter);
  f.Required("_currencyNeeded", _currencyNeeded).Required("_closeOnDemandShopEvent", _closeOnDemandShopEvent);
  f.Required("_openAlertModalEvent", _openAlertModalEvent).Required("_openCTAModalEvent", _openCTAModalEvent);
  f.Required("_closeAlertModalEvent", _closeAlertModalEvent);
  f.Required("_closeTeamBrandingEditorModalEvent", _closeTeamBrandingEditorModalEvent);
  f.Required("_closeTeamNameEditorModalEvent", _closeTeamNameEditorModalEvent);
  f.Op("Initialize", &TeamBrandingSystem::Initialize);
  f.Op("ResetBranding", &TeamBrandingSystem::ResetBranding);
  f.Op("ResetCurrentNationalityId", &TeamBrandingSystem::ResetCurrentNationalityId);
  f.Op("OnNationalitySelected", &TeamBrandingSystem::OnNationalitySelected);
  // The operation keeps the index name but is bound to the overload taking a plain integer; the
  // optional form, which can also mean no tab, is reached from code only.
  f.Op("SetTeamBrandingEditorTabIndex", &TeamBrandingSystem::SetTeamBrandingEditorTab);
  f.Op("SetTeamBrandingEditorRarityFilter", &TeamBrandingSystem::SetTeamBrandingEditorRarityFilter);
  f.Op("OnEmblemInventoryItemSelected", &TeamBrandingSystem::OnEmblemInventoryItemSelected);
  f.Op("OnTeamNameDataChanged", &TeamBrandingSystem::OnTeamNameDataChanged);
  f.Op("OnTeamBrandingChanged", &TeamBrandingSystem::OnTeamBrandingChanged);
}

// Publishes the sorted country ids, follows the own team and fills the working copy. It can run
// more than once, from `OnEnable` and as an operation, so it unsubscribes before subscribing to
// avoid being registered twice.
void TeamBrandingSystem::Initialize() {
  std::vector<std::string> ids;
  for (const auto& e : _countryConfig->GetAllFlags()) ids.push_back(e.country);
  std::sort(ids.begin(), ids.end());
  _allNationalitiesList->Set(std::make_shared<std::vector<std::string>>(std::move(ids)));
  _ownTeam->Unsubscribe(this);
  _ownTeam->Subscribe(this);
  ResetBranding();
}

void TeamBrandingSystem::OnValueChanged() {
  auto team = _ownTeam->Value();
  // Compares contents, so a new team record with an equal branding changes nothing. When the team
  // disappears the working copy stays as it is; when only its branding disappears, the text
  // becomes empty, differs, and the copy is reset.
  if (!team || Saved(team->branding.get()) == copiedFrom_) return;
  ResetBranding();
}

void TeamBrandingSystem::ResetBranding() {
  auto team = _ownTeam->Value();
  if (!team) return;
  // The remembered text must be updated together with the copy, or the next change of the team
  // would be judged against the wrong branding and could discard edits.
  copiedFrom_ = Saved(team->branding.get());
  // A clone is essential: picking an item writes into the working copy in place, and a shared
  // record would change the team's saved branding before anything was confirmed. A team without
  // branding starts from a default one.
  _currentBranding->Set(team->branding ? team->branding->Clone() : std::make_shared<model::Branding>());
}

void TeamBrandingSystem::ResetCurrentNationalityId() {
  // A team without a nationality yields the empty id; without a team the current choice is kept.
  if (auto team = _ownTeam->Value()) _currentNationalityId->Set(team->nationalityId.value_or(""));
}

void TeamBrandingSystem::OnNationalitySelected(const std::string& nationalityId) {
  _currentNationalityId->Set(nationalityId);
}

void TeamBrandingSystem::SetTeamBrandingEditorTabIndex(std::optional<int32_t> index) {
  _currentEditorTabIndex->Set(index);
  _currentEditorRarityFilter->Set(std::nullopt);
}

void TeamBrandingSystem::SetTeamBrandingEditorRarityFilter(std::optional<proto::Rarity> rarity) {
  _currentEditorRarityFilter->Set(rarity);
}

void TeamBrandingSystem::OnEmblemInventoryItemSelected(const Ptr<model::SelectedEmblemInventoryItem>& selection) {
  model::Ptr<model::Branding> scratch;
  const model::Ptr<model::Branding>& working = _currentBranding->Read(scratch);
  if (!selection || !selection->item || !working) return;
  const model::EmblemInventoryItem& item = *selection->item;
  model::Branding& b = *working;
  // Both colours have the type `COLOR_AB`, so the type alone cannot say which of the two fields is
  // meant; the selection's `colorA` flag settles it.
  if (const std::optional<BrandingField> which = BrandingFieldPicked(item.brandingType, selection->colorA)) {
    model::Str& field = BrandingFieldOf(b, *which);
    // The item the working copy holds already changes nothing, and nothing is told.
    if (SameName(field, item.id)) return;
    WriteName(field, item.id);
    // Its readers look at this field alone.
    NoteBrandingEdit(b, *which);
  } else {
    // The item belongs to no field of the branding, so nothing is written, but a general picture
    // edit is noted and the listeners are still told.
    model::NotePictureEdit();
  }
  // The working copy is written where the variable holds it: its readers are told, and no handle is counted in and
  // out.
  _currentBranding->OnChange.Invoke();
}

// Holds a flow while it is in flight. Finished ones are swept out first, so the list does not grow
// with each save, and a task already done on arrival is not stored.
void TeamBrandingSystem::Keep(Task<void> task) {
  std::erase_if(running_, [](const Task<void>& t) { return t.IsDone(); });
  if (!task.IsDone()) running_.push_back(std::move(task));
}

// Returns a copy, empty when no inventory is set, so callers need no null check and an absent
// inventory means nothing is owned.
model::EmblemInventory TeamBrandingSystem::Inventory() const {
  auto inventory = _emblemInventory->Value();
  return inventory ? *inventory : model::EmblemInventory{};
}

const model::GameConfigData& TeamBrandingSystem::Catalogue() const {
  // Static because the function returns a reference: the empty catalogue has to outlive the call.
  static const model::GameConfigData kNone;
  auto config = _gameConfigData->Value();
  return config ? *config : kNone;
}

// Gives true only when the request went through. A refusal is caught ahead of the general handler
// and explained in an alert after the try block; other failures end in a plain false.
Task<bool> TeamBrandingSystem::Sent(std::shared_ptr<backend::TolvaHttpRequest> request) {
  std::string refusal;
  bool refused = false;
  try {
    co_await send(_api, std::move(request));
    co_return true;
  } catch (const backend::IdentityRefused& r) {
    refused = true;
    refusal = r.reason;
  } catch (const std::exception&) {
    co_return false;  // the API client has told the player
  }
  if (refused) {
    // A reason this client has no text for reads as the general one.
    static const char* const kKnown[] = {
        "name.length",  "name.characters",  "name.taken",          "tag.length",      "tag.characters",
        "coach.length", "coach.characters", "nationality.unknown", "branding.locked", "emblem.funds"};
    // A listed reason becomes part of the text key: "name.taken" gives
    // "Modal/Error/Identity/name.taken", while an empty or unlisted one gives
    // "Modal/Error/Identity/Other". A new reason needs its entry here as well as its text.
    const bool known = std::find(std::begin(kKnown), std::end(kKnown), refusal) != std::end(kKnown);
    AlertModalUtils::SendStandardAlert("Modal/Error/Identity/Title",
                                       "Modal/Error/Identity/" + (known ? refusal : std::string("Other")),
                                       _openAlertModalEvent.get(), _closeAlertModalEvent.get());
  }
  co_return false;
}

void TeamBrandingSystem::OnTeamNameDataChanged(const Ptr<model::TeamNameData>& teamNameData) {
  if (teamNameData) Keep(SaveTeamNameData(teamNameData));
}

// The pointer is taken by value because the coroutine outlives the caller's reference once it
// suspends; the copy lives in its frame.
Task<void> TeamBrandingSystem::SaveTeamNameData(Ptr<model::TeamNameData> teamNameData) {
  auto team = _ownTeam->Value();
  // Raised before the request is sent, so it counts attempts, including those later refused.
  _analyticsSystem->Raise<analytics::OnTeamBrandingChangeAttempt>(
      TeamBrandingChangeDataBuilder().SetTeamNameDataChanged(teamNameData, team).Build());
  // The branding sent along is the team's saved one and not the working copy, so saving a name
  // does not also save unconfirmed branding edits.
  auto request = std::make_shared<backend::SetupTeamIdentityRequest>(
      backend::SetupTeamBody{teamNameData->name, teamNameData->tag, teamNameData->nationalityId,
                             teamNameData->coachName, team ? team->branding : nullptr});
  if (co_await Sent(request)) _closeTeamNameEditorModalEvent->Invoke();
}

void TeamBrandingSystem::OnTeamBrandingChanged(const Ptr<model::Branding>& branding) {
  // The edited copy travels on its own: the answers applied meanwhile replace the working copy.
  if (branding) Keep(ApplyBranding(branding->Clone()));
}

// Works in rounds: each either ends the flow or, after a successful purchase in the shop, starts
// over. Team, inventory and catalogue are read again in each round because they may have changed
// during the waits, and the attempt event is raised again too. The branding itself stays the one
// confirmed at the start.
Task<void> TeamBrandingSystem::ApplyBranding(Ptr<model::Branding> branding) {
  for (;;) {
    auto team = _ownTeam->Value();
    const model::EmblemInventory inventory = Inventory();
    const model::GameConfigData& catalogue = Catalogue();
    _analyticsSystem->Raise<analytics::OnTeamBrandingChangeAttempt>(
        TeamBrandingChangeDataBuilder()
            .SetTeamBrandingDataChanged(branding, team ? team->branding : nullptr, &inventory, &catalogue, team.get())
            .Build());
    // With everything owned or free there is nothing to ask or buy, so the branding is saved at
    // once.
    if (model::TeamBrandingUtils::IsUnlocked(*branding, inventory, catalogue)) {
      co_await UpdateBranding(branding);
      co_return;
    }
    std::vector<std::pair<std::string, const model::BrandingType*>> locked;
    if (model::TeamBrandingUtils::IsLiveOpsLocked(*branding, inventory, catalogue, locked)) {
      std::string items;
      // When both colours have the same id, a locked id cannot be assigned to one of them, so the
      // message names both. Otherwise the id is compared with each colour field in turn.
      const bool same = branding->colorA == branding->colorB;
      for (const auto& [id, type] : locked) {
        if (type != &model::BrandingType::COLOR_AB)
          items += Translated("Modal/Error/Branding/Locked/" + ToCamelCase(*type)) + " ";
        else if (same)
          items += Translated("Modal/Error/Branding/Locked/ColorA") + " " +
                   Translated("Modal/Error/Branding/Locked/ColorB") + " ";
        else if (id == branding->colorA)
          items += Translated("Modal/Error/Branding/Locked/ColorA") + " ";
        else if (id == branding->colorB)
          items += Translated("Modal/Error/Branding/Locked/ColorB") + " ";
      }
      AlertModalUtils::SendStandardAlert("Modal/Error/Branding/Locked/Title", "Modal/Error/Branding/Locked/Content",
                                         _openAlertModalEvent.get(), _closeAlertModalEvent.get(),
                                         LocaArgs({{"LOCKED_ITEMS", items}}));
      co_return;
    }
    // Any item that is neither unlocked nor for hard currency makes the whole branding unavailable, whatever the
    // others cost.
    const model::Price price = model::TeamBrandingUtils::GetPrice(*branding, inventory, catalogue);
    // This point is reached only when some item is not unlocked, so a price of zero in every
    // currency means there is nothing to buy it with. Without this check the player would be asked
    // to confirm a purchase costing nothing.
    if (model::TeamBrandingUtils::IsUnavailable(*branding, inventory, catalogue) ||
        (price.hc == 0 && price.vc == 0 && price.tickets == 0)) {
      log::Error("A branding with an item that is neither unlocked nor for sale could not be confirmed");
      AlertModalUtils::SendStandardAlert("Modal/Error/Branding/Unavailable/Title",
                                         "Modal/Error/Branding/Unavailable/Content", _openAlertModalEvent.get(),
                                         _closeAlertModalEvent.get());
      co_return;
    }
    if (!co_await ConfirmBrandingPurchase(price, branding)) co_return;
    // The balance may have changed while the question was open, so the team is read again. Without
    // a team both balances count as 0.
    team = _ownTeam->Value();
    const int32_t hc = team ? team->hc : 0, vc = team ? team->vc : 0;
    if (hc >= price.hc && vc >= price.vc) {
      auto list = std::make_shared<std::vector<Ptr<model::EmblemBuy>>>();
      // The list is worked out from the inventory as it is now, after the question, so an item
      // obtained in the meantime is not bought again.
      for (const auto& b : GetBuyList(*branding)) list->push_back(std::make_shared<model::EmblemBuy>(b));
      // The purchase has to succeed before the save is sent; if it fails, the flow ends with the
      // editor still open.
      if (!co_await Sent(std::make_shared<backend::EmblemBuyRequest>(list))) co_return;
      co_await UpdateBranding(branding);
      co_return;
    }
    // During the tutorial the shop is not offered; an alert states the missing hard currency
    // instead. With a price of 50 and a balance of 20, AMOUNT is 30.
    if (team && team->IsInTutorial()) {
      AlertModalUtils::SendStandardAlert("Modal/Error/NotEnoughResources/Title",
                                         "Modal/Error/NotEnoughResources/ContentHC", _openAlertModalEvent.get(),
                                         _closeAlertModalEvent.get(),
                                         LocaArgs({{"AMOUNT", std::to_string(price.hc - hc)}}));
      co_return;
    }
    // A declined, failed or abandoned shop ends the flow here with nothing saved.
    if (!co_await UpdateBrandingNotEnoughCurrency(price)) co_return;
    // After a purchase the player is asked again, with the new balance.
  }
}

Task<void> TeamBrandingSystem::UpdateBranding(Ptr<model::Branding> branding) {
  auto team = _ownTeam->Value();
  // The request carries the whole identity, so name, tag, nationality and coach name are filled
  // from the team as it stands, and only the branding is new.
  auto request = std::make_shared<backend::SetupTeamIdentityRequest>(backend::SetupTeamBody{
      team ? team->name : std::nullopt, team ? team->tag : std::nullopt, team ? team->nationalityId : std::nullopt,
      team ? team->coachName : std::nullopt, branding});
  if (!co_await Sent(request)) co_return;
  // The copy is taken from the own team and not from the branding just sent, so it shows whatever
  // the team variable holds once the request has returned.
  ResetBranding();
  _closeTeamBrandingEditorModalEvent->Invoke();
}

Task<bool> TeamBrandingSystem::UpdateBrandingNotEnoughCurrency(model::Price price) {
  // The shop is asked for what the team lacks, not for the whole price.
  auto team = _ownTeam->Value();
  auto need = std::make_shared<model::PriceNeed>();
  need->price = std::make_shared<model::Price>();
  // Clamped at zero so that a surplus in one currency does not become a negative need. For a price
  // of 50 hc and 10 vc with 20 hc and 100 vc in hand, the need is 30 hc and 0 vc.
  need->price->hc = std::max(0, price.hc - (team ? team->hc : 0));
  need->price->vc = std::max(0, price.vc - (team ? team->vc : 0));
  need->source = static_cast<int32_t>(OnDemandShopSource::Branding);
  Completion<bool> answer;
  // The task has to be taken before the completion is given away and cleared below.
  Task<bool> answered = answer.task();
  need->purchaseResponseHandler = std::make_shared<TeamBrandingPurchaseHandler>(answer, _closeOnDemandShopEvent);
  // The shop's handler holds the only completion: a shop that goes away without answering ends the wait.
  answer = {};
  _currencyNeeded->Invoke(need);
  // The request holds the handler and with it the completion. Keeping it in this frame during the
  // wait would keep the completion alive, and an abandoned shop would never end the wait.
  need.reset();
  try {
    co_return co_await answered;
  } catch (const TaskCancelled&) {
    co_return false;
  }
}

Task<bool> TeamBrandingSystem::ConfirmBrandingPurchase(model::Price price, Ptr<model::Branding> branding) {
  auto team = _ownTeam->Value();
  // Without a saved branding the comparison is made against a default one, so whatever differs
  // from the defaults counts as changed.
  const model::Branding saved = team && team->branding ? *team->branding : model::Branding{};
  const bool e = branding->emblem != saved.emblem;
  const bool j = branding->jerseyPattern != saved.jerseyPattern || branding->jerseyBaseColor != saved.jerseyBaseColor;
  const bool c = branding->colorA != saved.colorA || branding->colorB != saved.colorB;
  auto data = std::make_shared<AlertModalData>();
  data->title = model::MessageText::FromLocaKey("Modal/Confirm/BrandingBuyRequest/Title");
  // Picks one of eight texts by which groups changed against the saved branding, whether or not
  // the change costs anything. A new emblem and a new colour B with the same jersey give
  // "Modal/Confirm/BrandingBuyRequest/E1J0C1".
  data->content = model::MessageText::FromLocaKey(std::string("Modal/Confirm/BrandingBuyRequest/E") + (e ? "1" : "0") +
                                                  "J" + (j ? "1" : "0") + "C" + (c ? "1" : "0"));
  data->titleParams = data->contentParams = LocaArgs({{"PRICE", std::to_string(price.hc)}});
  Completion<bool> answer;
  Task<bool> asked = answer.task();
  // Both buttons share one completion through their copies: Cancel answers false and the confirm
  // button true.
  data->buttons = {AlertModalUtils::Button(
                       AlertModalButton::ModalButtonStyle::Normal, "Nav/Button/Cancel",
                       std::make_shared<ConfirmTeamBrandingPurchaseResponse>(false, answer, _closeAlertModalEvent)),
                   AlertModalUtils::Button(
                       AlertModalButton::ModalButtonStyle::CTA, "Modal/Confirm/BrandingBuyRequest/ConfirmButton",
                       std::make_shared<ConfirmTeamBrandingPurchaseResponse>(true, answer, _closeAlertModalEvent))};
  // The buttons hold the only completions: a question dropped unanswered ends the wait.
  answer = {};
  _openCTAModalEvent->Invoke(data);
  // The modal data owns the buttons, so this frame has to let go of it before waiting, or dropping
  // the question could not cancel the wait.
  data.reset();
  try {
    co_return co_await asked;
  } catch (const TaskCancelled&) {
    co_return false;  // the question went away unanswered
  }
}

// Lists what still has to be paid for. An item is left out when it is in the inventory, listed
// already, or unlocked without being owned.
std::vector<model::EmblemBuy> TeamBrandingSystem::GetBuyList(const model::Branding& branding) const {
  const model::EmblemInventory inventory = Inventory();
  const model::GameConfigData& catalogue = Catalogue();
  std::vector<model::EmblemBuy> list;
  auto add = [&](const model::BrandingType& type, const model::Str& id) {
    if (model::TeamBrandingUtils::HasInventoryItem(id, &type, inventory)) return;
    // Id and type must both match to count as a duplicate. Choosing the same unowned colour for A
    // and B therefore buys it once, while equal ids of different types stay separate purchases.
    if (std::any_of(list.begin(), list.end(),
                    [&](const model::EmblemBuy& b) { return b.id == id && b.type == type.ToString(); }))
      return;
    // The pointer from `get()` stays valid for the call because the temporary that holds the
    // configuration lives until the whole condition has been evaluated.
    if (model::TeamBrandingUtils::IsUnlocked(id, &type, inventory, catalogue.GetBrandingConfigById(&type, id).get()))
      return;
    list.push_back({id, type.ToString()});
  };
  add(model::BrandingType::EMBLEM, branding.emblem);
  add(model::BrandingType::COLOR_AB, branding.colorA);
  add(model::BrandingType::COLOR_AB, branding.colorB);
  add(model::BrandingType::JERSEY_COLOR, branding.jerseyBaseColor);
  add(model::BrandingType::JERSEY_PATTERN, branding.jerseyPattern);
  return list;
}

TOLVA_ASSET(CountryConfig);
TOLVA_ASSET(TeamBrandingSystem);

}  // namespace tolva
