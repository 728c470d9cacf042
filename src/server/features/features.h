#pragma once
// Each feature file registers its own paths and state parts.

namespace tolva::server {
class Routes;
}

namespace tolva::server::features {

void RegisterTime(Routes& routes);           // "/time"
void RegisterConfig(Routes& routes);         // "/config/get", developer "/config/reload"
void RegisterLogin(Routes& routes);          // "/user/login"
void RegisterAccountLinks(Routes& routes);   // "/user/login/add", conflicts, platform sign-in and links
void RegisterEmailAccounts(Routes& routes);  // "/auth/...": e-mail accounts of the sign-in service
void RegisterState(Routes& routes);          // "/state/get" and the account's parts of the state
void RegisterContent(Routes& routes);        // GET "/content/<sha256>/<file>"
void RegisterDebug(Routes& routes);          // developer "/debug/ping"
void RegisterTeam(Routes& routes);           // "/setup/...", "/player/seen", "/team/get", "/unlocks/confirm"
void RegisterLeague(Routes& routes);         // "/league/get", "/fixtures/get", "/fixtures/getLatest"
void RegisterScrims(Routes& routes);         // "/match/scrim/create", "/match/scrim/reroll"
void RegisterHouse(Routes& routes);          // "/gaminghouse/upgrade...", "/staff/...", developer "/debug/staff/cooldown"

}  // namespace tolva::server::features
