// Reads any bytes as JSON into nested described records. A document either fits, and then writing the value and
// reading that back gives the same text, or it is refused with JsonError; nothing else may escape.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/enum_members.h"
#include "engine/services/json.h"

using namespace tolva;

namespace {

enum class Tier : uint8_t { Low, Mid, High };

struct Leaf {
  std::string label;
  int64_t big = 0;
  int small = 0;
  uint16_t tiny = 0;
  float f = 0;
  // Not double: the JSON library's parser may read a 17-digit double one unit in the last place off, so only
  // floats come back exactly.
  float d = 0;
  bool on = false;
  Tier tier = Tier::Low;
  std::optional<int> rank;
  Color color;
  Vec2 at;
  void Describe(Fields& fields) {
    fields("label", label)("big", big)("small", small)("tiny", tiny)("f", f)("d", d)("on", on)("tier", tier);
    fields("rank", rank)("color", color)("at", at);
  }
};

struct Branch {
  std::string name;
  std::vector<Leaf> leaves;
  std::map<std::string, Leaf> byName;
  std::optional<Leaf> spare;
  std::vector<std::vector<int64_t>> grid;
  std::map<std::string, std::vector<Tier>> tiers;
  std::vector<std::optional<float>> gaps;
  std::vector<Branch> children;
  int reads = 0;
  void Describe(Fields& fields) {
    fields("name", name)("leaves", leaves)("byName", byName)("spare", spare)("grid", grid)("tiers", tiers);
    fields("gaps", gaps)("children", children);
  }
  void OnAfterRead() { ++reads; }
};

[[noreturn]] void Fault(const char* what, const std::string& a, const std::string& b = {}) {
  std::fprintf(stderr, "%s\n--- first\n%s\n--- second\n%s\n", what, a.c_str(), b.c_str());
  std::abort();
}

void CheckRoundTrip(const Branch& value) {
  std::string written = ToJson(value, {.compact = true});
  Branch back;
  try {
    FromJson(written, back);
  } catch (const JsonError& e) {
    Fault("the writer's own output does not read back", written, e.what());
  }
  std::string again = ToJson(back, {.compact = true});
  if (again != written) Fault("a value read back writes differently", written, again);
}

void CheckMask(std::string_view text) {
  std::string masked = MaskJson(text, {"label", "name"});
  if (masked.rfind("(not JSON", 0) == 0) return;
  // The masked document is itself JSON, and masking it again hides nothing more. (Numbers may come back with
  // other last digits: the parser reads doubles to within an ulp.)
  std::string again = MaskJson(masked, {"label", "name"});
  auto hidden = [](const std::string& s) {
    size_t n = 0;
    for (size_t at = s.find("\"***\""); at != std::string::npos; at = s.find("\"***\"", at + 1)) ++n;
    return n;
  };
  if (again.rfind("(not JSON", 0) == 0 || hidden(again) != hidden(masked))
    Fault("masking is not stable", masked, again);
}

}  // namespace

TOLVA_ENUM_MEMBERS(Tier, Low, Mid, High);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  Branch value;
  try {
    FromJson(text, value, {.maxDepth = 24});
  } catch (const JsonError&) {
    CheckMask(text);
    return 0;
  }
  CheckRoundTrip(value);
  CheckMask(text);
  return 0;
}
