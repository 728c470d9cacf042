#pragma once
// The one routing table: every feature adds its paths, its parts of the full game state and its steps of the
// database layout here.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/schema.h"
#include "server/wire.h"

namespace tolva::server {

class Call;
class GameState;

/// What a handler answers: a game state (the server adds the version and, when the client needs it, every
/// part), a JSON body of its own, or a whole answer (content files).
struct Reply {
  enum class Kind { State, Json, Raw };
  Kind kind = Kind::State;
  Answer answer;
  static Reply State() { return {}; }
  static Reply Json(std::string body) { return {Kind::Json, Answer{.body = std::move(body)}}; }
  static Reply Raw(Answer a) { return {Kind::Raw, std::move(a)}; }
};

using Handler = std::function<Reply(Call&)>;
/// Writes one part of the full state for the call's account.
using PartWriter = std::function<void(Call&, GameState&)>;

enum class Access {
  Open,     // before login: configuration, time, the login paths
  Session,  // a valid "VD-Auth" session, else 401
};

struct RouteOptions {
  Access access = Access::Session;
  /// Pays or collects: a resent copy (same session, path, body and state version as one of the session's recent
  /// such requests) gets the first answer again instead of running twice. Only for routes whose success changes
  /// the state version, which is what tells a later repeat from a resend.
  bool once = false;
  /// Exists only when the server runs with --developer; otherwise the path is unknown.
  bool developer = false;
  /// A guess at a secret (a password): limited per address to `limits.signInsPerMinute`, else 429.
  bool guess = false;
  /// Mostly reads: runs first on a reading connection beside the writers, without the server's lock, and
  /// again on the writing connection, in turn, only when it wants to write.
  bool reads = false;
};

struct Route {
  std::string name;
  Method method = Method::Post;
  bool prefix = false;  // GET routes match every name below theirs ("content/...")
  RouteOptions options;
  Handler handler;
};

class Routes {
 public:
  /// An API path, by its name without the version prefix ("state/get"). A name is registered once.
  void Post(std::string name, Handler handler, RouteOptions options = {});
  /// A GET of every name below `prefix` ("content" serves "content/<hash>/<file>"), open to everyone.
  void Get(std::string prefix, Handler handler);
  /// A part of the full game state, written in registration order.
  void Part(std::string name, PartWriter writer);
  /// A step of the database layout that the feature's tables and columns came with (`Migrations()` gathers
  /// every feature's). A released step keeps its number and script for good: databases in use have run it.
  void Migration(int version, Sql script) { migrations_.push_back({version, script}); }

  enum class Lookup { Found, NoSuchPath, WrongMethod };
  /// The route for a name and method; null with the reason otherwise. Without `developer`, developer routes
  /// do not exist, whatever the method.
  const Route* Find(std::string_view name, Method method, Lookup& why, bool developer = true) const;
  const std::vector<Route>& All() const { return routes_; }
  const std::vector<std::pair<std::string, PartWriter>>& Parts() const { return parts_; }
  const std::vector<server::Migration>& Migrations() const { return migrations_; }

 private:
  void Add(Route route);
  std::vector<Route> routes_;
  std::vector<std::pair<std::string, PartWriter>> parts_;
  std::vector<server::Migration> migrations_;
};

/// The route name of a request path: without the leading slash and without a version prefix, which is a first
/// segment of digits and dashes ("/1-0/state/get", "/2/state/get" and "/state/get" all give "state/get").
std::string RouteName(std::string_view path);

/// A feature of the server, declared once in its own file beside what it adds:
///
///     const Feature kLeague{"league", {.after = {"team"}}, RegisterLeague};
///
/// `RegisterFeatures` calls each feature's `add` in order: a feature follows those it names in `after`, and
/// otherwise the order is by name. The order is the order of the state's parts in every answer. A name taken
/// twice, an `after` that names no feature and a cycle are refused when the features are first ordered.
struct FeatureOrder {
  std::vector<std::string> after;
};
class Feature {
 public:
  Feature(std::string name, FeatureOrder order, void (*add)(Routes&));
  ~Feature();
  Feature(const Feature&) = delete;
  Feature& operator=(const Feature&) = delete;

  const std::string& Name() const { return name_; }
  const std::vector<std::string>& After() const { return order_.after; }
  void Add(Routes& routes) const { add_(routes); }

 private:
  std::string name_;
  FeatureOrder order_;
  void (*add_)(Routes&);
};

/// Every declared feature, in the order in which they register.
std::vector<const Feature*> Features();

/// Adds every declared feature's routes, parts and layout steps, in order.
void RegisterFeatures(Routes& routes);

}  // namespace tolva::server
