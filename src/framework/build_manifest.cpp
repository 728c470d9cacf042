/*
 * Reads the build manifest from JSON and makes the version label's text. BuildManifestFromDisk
 * loads the manifest at the first Value call and hands out the same shared record afterwards;
 * BuildNumberFromBuildManifest takes its number from there. The label component writes once at
 * Start, then on updates compares the team id with the one last shown and rewrites only when it
 * differs.
 */
#include "framework/build_manifest.h"

#include <boost/json.hpp>
#include <fstream>
#include <sstream>

#include "engine/content/library.h"
#include "engine/services/format.h"
#include "framework/converter_util.h"
#include "framework/text_format.h"

namespace tolva {

namespace {
/// Fills the described string and int fields from the object's members of the same names.
class JsonReader : public Fields {
 public:
  explicit JsonReader(const boost::json::object& o) : o_(o) {}
  // A missing key or a value of another JSON type leaves the field at its default: "buildNumber":
  // "42" is a string, so the number stays 0.
  void Field(const char* name, Slot slot) override {
    const boost::json::value* v = o_.if_contains(name);
    if (!v) return;
    if (slot.type->kind == Kind::String && v->is_string())
      *static_cast<std::string*>(slot.ptr) = std::string(v->as_string());
    else if (slot.type->kind == Kind::Int && v->is_int64())
      slot.type->setInt(slot.ptr, v->as_int64());
  }

 private:
  // Only a reference is kept, so the parsed document must outlive the reader.
  const boost::json::object& o_;
};
}  // namespace

BuildManifest ParseBuildManifest(std::string_view json) {
  boost::system::error_code ec;
  // With an error code, malformed text does not throw here; it ends in the same runtime_error as
  // valid JSON that is no object, such as [1].
  boost::json::value doc = boost::json::parse(json, ec);
  if (ec || !doc.is_object()) throw std::runtime_error("the build manifest is not a JSON object");
  BuildManifest m;
  JsonReader reader(doc.as_object());
  m.Describe(reader);
  return m;
}

// Returns the static itself, so assigning through the reference changes the text for every later
// caller.
std::function<std::string()>& AppVersionSource() {
  static std::function<std::string()> source = [] { return std::string("0.1.0"); };
  return source;
}

std::function<std::string()>& EngineVersionSource() {
  static std::function<std::string()> source = [] { return std::string("tolva-engine 0.1"); };
  return source;
}

std::shared_ptr<BuildManifest> BuildManifestFromDisk::Value() {
  // If loading throws, nothing is cached and the next call tries again.
  if (!cached_) cached_ = LoadFromDisk();
  return cached_;
}

std::shared_ptr<BuildManifest> BuildManifestFromDisk::LoadFromDisk() {
  ++loads;
  if (ContentLibrary::HasCurrent()) {
    // A file that cannot be opened falls through to the local manifest, but one that opens and
    // does not parse throws.
    std::ifstream in(ContentLibrary::Current().PathOf(resource), std::ios::binary);
    if (in) {
      std::stringstream s;
      s << in.rdbuf();
      return std::make_shared<BuildManifest>(ParseBuildManifest(s.str()));
    }
  }
  return CreateLocalManifest();
}

std::shared_ptr<BuildManifest> BuildManifestFromDisk::CreateLocalManifest() {
  auto m = std::make_shared<BuildManifest>();
  m->buildStartTime = text::FormatDate(DateTime::Now().ticks, "dd/MM/yyyy HH:mm");  // the game's day-first order
  m->cloudBuildTargetName = "Custom";
  m->projectId = "tolva-client";
  m->scmBranch = "develop";
  m->kilnarVersion = EngineVersionSource()();
  return m;
}

std::optional<int32_t> BuildNumberFromBuildManifest::Compute() {
  auto m = manifest.Value();
  return m ? std::optional(m->buildNumber) : std::nullopt;
}

void TextFromVersionNumberAndUserId::Describe(Fields& f) {
  f.Required("_teamId", teamId)
      .Required("_buildNumber", buildNumber)("_includeTeamId", includeTeamId)("_textField", textField);
}

void TextFromVersionNumberAndUserId::UpdateIfChanged() {
  std::optional<int32_t> id = teamId->Value();
  // Optionals are compared, so logging in or out counts as a change too.
  if (id != currentTeamId) ForceUpdate();
}

void TextFromVersionNumberAndUserId::ForceUpdate() {
  currentTeamId = teamId->Value();
  std::string build = buildNumber->Value().value_or(std::string());
  std::string team = currentTeamId ? std::to_string(*currentTeamId) : "(not logged in)";
  std::string text = includeTeamId ? Format("{0}Build {1} {2} -- TeamId: {3}", {"", AppVersionSource()(), build, team})
                                   : Format("{0} {1} {2}", {"", AppVersionSource()(), build});
  TargetOf(*this, textField).SetText(std::move(text));
}

TOLVA_ASSET(BuildManifestFromDisk);
TOLVA_COMPONENT(BuildNumberFromBuildManifest);
TOLVA_COMPONENT(TextFromVersionNumberAndUserId);

}  // namespace tolva
