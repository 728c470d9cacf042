/*
 * Parses the configuration file and hands back a complete ServerConfig or throws. The "client" and
 * "game" objects are kept as compact text, and "game" is also read into an Economy.
 */
#include "server/config.h"

#include <boost/json.hpp>

#include "engine/services/files.h"
#include "engine/services/json.h"
#include "server/economy.h"

namespace tolva::server {

namespace bj = boost::json;

ServerConfig ServerConfig::Load(const std::filesystem::path& file) {
  std::string text = files::ReadText(file);
  boost::system::error_code ec;
  bj::value doc = bj::parse(text, ec);
  if (ec || !doc.is_object()) throw JsonError("", file.string() + " is not a JSON object");
  auto& o = doc.as_object();
  // The returned reference points into `doc`, which must outlive its use.
  auto member = [&](const char* name) -> const bj::object& {
    auto* v = o.if_contains(name);
    if (!v || !v->is_object()) throw JsonError(name, "missing object in " + file.string());
    return v->as_object();
  };
  ServerConfig c;
  c.clientDocument = bj::serialize(member("client"));
  c.gameNumbers = bj::serialize(member("game"));
  auto numbers = std::make_shared<Economy>();
  FromJson(c.gameNumbers, *numbers);
  // Const from here on: copies of the config share this one Economy.
  c.economy = std::move(numbers);
  FromJson(bj::serialize(member("limits")), c.limits);
  FromJson(bj::serialize(member("content")), c.content);
  c.folder = file.parent_path();
  return c;
}

}  // namespace tolva::server
