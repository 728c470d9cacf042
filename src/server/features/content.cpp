// GET "/content/<sha256>/<file>": the content files, immutable at their address.
#include "server/call.h"
#include "server/content_host.h"
#include "server/routes.h"

namespace tolva::server::features {

namespace {

Reply Serve(Call& call) {
  std::string_view rest = call.route;
  // Cuts by length without comparing, so the route must begin with "content/": "content/ab/x.png"
  // leaves "ab/x.png" as the key to look up.
  rest.remove_prefix(std::string_view("content/").size());
  const ContentHost::File* f = call.Content().Find(rest);
  if (!f) return Reply::Raw(ErrorAnswer(404, "no such content"));
  // Caches may keep this for 365 days without asking again, so changed bytes need a new address;
  // HTTP requires the quotes around the ETag.
  return Reply::Raw(
      {.body = f->bytes,
       .contentType = f->contentType,
       .headers = {{"Cache-Control", "public, max-age=31536000, immutable"}, {"ETag", '"' + f->sha256 + '"'}}});
}

void RegisterContent(Routes& routes) { routes.Get("content", Serve); }

const Feature kFeature{"content", {}, RegisterContent};

}  // namespace

}  // namespace tolva::server::features
