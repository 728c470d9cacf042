// Gift codes: "/redeem_codes/redeem" takes a code once per team and posts what it holds to the team's inbox, where
// the player collects it. Codes come from the file `redeem_codes.json` in the server's data folder, read at each
// redeem so that an operator may add codes while the server runs, and, under --developer, from
// "/debug/redeem_codes/create"; the server holds none of its own. A rejected code is a 400 answer with the
// reason's number and the term of the message the player sees; the code itself is never written to the log.
#include <algorithm>
#include <fstream>
#include <sstream>

#include "model/effects.h"
#include "model/record.h"
#include "model/redeem.h"
#include "server/call.h"
#include "server/db.h"
#include "server/economy.h"
#include "server/features/inbox.h"
#include "server/routes.h"

namespace tolva::server::features {

namespace {

/// The reasons of a rejection, as the client reports them.
enum class RedeemError : int32_t { Empty = 1, TooLong = 2, Malformed = 3, Unknown = 4, AlreadyUsed = 5 };

struct Rejection {
  RedeemError error;
  const char* locaKey;
};
constexpr Rejection kEmpty{RedeemError::Empty, "Modal/Error/RedeemCode/Empty"};
constexpr Rejection kTooLong{RedeemError::TooLong, "Modal/Error/RedeemCode/TooLong"};
constexpr Rejection kMalformed{RedeemError::Malformed, "Modal/Error/RedeemCode/Malformed"};
constexpr Rejection kUnknown{RedeemError::Unknown, "Modal/Error/RedeemCode/Unknown"};
constexpr Rejection kAlreadyUsed{RedeemError::AlreadyUsed, "Modal/Error/RedeemCode/AlreadyUsed"};

Reply Refuse(const Rejection& r) {
  model::RedeemCodeErrorData body;
  body.errorcode = static_cast<int32_t>(r.error);
  body.locaKey = r.locaKey;
  return Reply::Raw(Answer{.status = 400, .body = ToJson(body, {.compact = true})});
}

/// One code and what it grants: currency effects, as the inbox grants them.
struct GiftCode {
  std::string code;
  model::RefArray<model::EffectResult> rewards;
  void Describe(Fields& f) { f("code", code)("rewards", rewards); }
};
struct GiftCodeFile {
  model::RefArray<GiftCode> codes;
  void Describe(Fields& f) { f("codes", codes); }
};

/// Codes are capitals, figures and dashes only: the modal types capitals, and a code with anything else (lower
/// case, spaces, markup) is no code the server ever gives out. Nothing here depends on the locale.
bool WellFormed(std::string_view code) {
  return std::ranges::all_of(code, [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'; });
}

/// What a code grants as the inbox posts it; throws std::invalid_argument for a reward it cannot grant.
std::vector<model::EffectResult> RewardsOf(const GiftCode& g) {
  std::vector<model::EffectResult> out;
  if (g.rewards)
    for (auto& r : *g.rewards)
      if (r) out.push_back(*r);
  if (out.empty()) throw std::invalid_argument("a code grants something");
  return out;
}

/// The code as the file in the data folder or the developer's table holds it; none when neither knows it. A file
/// that does not read is the operator's fault and counts as holding no codes.
std::optional<GiftCode> Lookup(Call& call, const std::string& code) {
  auto& q = call.Database().Prepare("SELECT body FROM redeem_codes WHERE code = ?1");
  if (q.Bind(code).Step()) return *model::ReadRecord<GiftCode>(q.Text(0));
  std::ifstream in(call.DataDir() / "redeem_codes.json", std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  try {
    auto file = model::ReadRecord<GiftCodeFile>(text.str());
    if (file->codes)
      for (auto& g : *file->codes)
        if (g && g->code == code) return *g;
  } catch (const std::exception&) {
    // an unreadable file holds no codes; the operator sees it when no code of it works
  }
  return std::nullopt;
}

Reply Redeem(Call& call) {
  model::RedeemCodeBody body;
  try {
    body = call.Body<model::RedeemCodeBody>();
  } catch (const Refusal&) {
    return Refuse(kMalformed);
  }
  const std::string& code = body.code;
  if (code.empty()) return Refuse(kEmpty);
  if (code.size() > static_cast<size_t>(std::max(1, EconomyOf(call).redeemCodeMaxLength))) return Refuse(kTooLong);
  if (!WellFormed(code)) return Refuse(kMalformed);
  std::optional<GiftCode> gift = Lookup(call, code);
  if (!gift) return Refuse(kUnknown);
  auto& used = call.Database().Prepare("SELECT 1 FROM redeem_uses WHERE code = ?1 AND account_id = ?2");
  if (used.Bind(code, call.session.accountId).Step()) return Refuse(kAlreadyUsed);

  inbox::Message m;
  m.templateId = "Reward";
  m.data = R"({"title":{"text":"Inbox/RedeemCode/Title","textType":"Loca"},)"
           R"("description":{"text":"Inbox/RedeemCode/Content","textType":"Loca"}})";
  m.inboxTextKey = "Inbox/RedeemCode/Row";
  m.icon = "gift";
  m.locaParams["GROUP"] = code;
  try {
    m.rewards = RewardsOf(*gift);
    inbox::Post(call, call.session.accountId, m);
  } catch (const std::invalid_argument&) {
    // a code that grants nothing the inbox can give is refused as if it were unknown, and stays unused
    return Refuse(kUnknown);
  }
  call.Database()
      .Prepare("INSERT INTO redeem_uses (code, account_id, at_ms) VALUES (?1, ?2, ?3)")
      .Bind(code, call.session.accountId, call.NowMs())
      .Run();
  call.Changed();
  return Reply::State();
}

/// Creates a code, or replaces what an existing one grants: {"code": "...", "rewards": [effects]}.
Reply DebugCreate(Call& call) {
  auto g = call.Body<GiftCode>();
  if (g.code.empty() || !WellFormed(g.code) ||
      g.code.size() > static_cast<size_t>(std::max(1, EconomyOf(call).redeemCodeMaxLength)))
    throw Refusal(400, "a code is capitals, figures and dashes, no longer than the longest the backend reads");
  std::vector<model::EffectResult> rewards;
  try {
    rewards = RewardsOf(g);
  } catch (const std::invalid_argument& fault) {
    throw Refusal(400, fault.what());
  }
  for (auto& r : rewards)
    if (r.effectType != std::string("CURRENCY") || r.value <= 0 || !r.subType ||
        (*r.subType != "VC" && *r.subType != "HC" && *r.subType != "FAME"))
      throw Refusal(400, "a code grants currency (VC, HC or FAME) above 0");
  call.Database()
      .Prepare("INSERT INTO redeem_codes (code, body) VALUES (?1, ?2) ON CONFLICT(code) DO UPDATE SET body = ?2")
      .Bind(g.code, ToJson(g, {.compact = true}))
      .Run();
  return Reply::Json("{}");
}

// The codes the developer route made, and each code's use by each team.
constexpr Sql kRedeemTables = R"sql(
CREATE TABLE redeem_codes (
  code TEXT PRIMARY KEY,
  body TEXT NOT NULL
);
CREATE TABLE redeem_uses (
  code TEXT NOT NULL,
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  at_ms INTEGER NOT NULL,
  PRIMARY KEY (code, account_id)
);
)sql";

void RegisterRedeem(Routes& routes) {
  routes.Post("redeem_codes/redeem", Redeem, {.once = true});
  routes.Post("debug/redeem_codes/create", DebugCreate, {.developer = true});
  routes.Migration(18, kRedeemTables);
}

const Feature kFeature{"redeem", {.after = {"inbox"}}, RegisterRedeem};

}  // namespace

}  // namespace tolva::server::features
