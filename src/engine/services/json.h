#pragma once
// JSON for described records: written in declaration order, read by member name.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/describe.h"

namespace tolva {

/// A document that does not fit the record. `path()` names the offending member ("team.players[3].role"), empty
/// for the document itself; `what()` is "path: reason".
class JsonError : public std::runtime_error {
 public:
  JsonError(std::string path, const std::string& reason);
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

struct JsonWriteOptions {
  /// Leaves out members holding 0, false, enumeration member 0, an empty optional or a null handle, and members
  /// holding the default their field declares. Empty text and empty lists are still written.
  bool omitDefaults = false;
  /// One line without spaces; otherwise two-space indentation.
  bool compact = false;
};

struct JsonReadOptions {
  size_t maxBytes = 16u << 20;
  int maxDepth = 64;
  /// Members the document lacks or holds as null are set to the zero of their type (false, 0, member 0, empty
  /// text and lists, null handles), or to the default a field declares, instead of keeping their value.
  bool missingAsZero = false;
  /// Integer members take only numbers written as integers ("1"), not those written with a fraction or an
  /// exponent ("1.0", "1e0"), for documents from outside that must say exactly what they mean.
  bool integersAsWritten = false;
};

/// Appends the text as a quoted JSON string, with quotes, backslashes and control characters escaped.
void AppendJsonString(std::string& out, std::string_view text);

/// Writes any described value. Enumerations by member name, 64-bit integers exactly, colours as "#rrggbbaa",
/// vectors as arrays, string maps as objects, custom leaves by their printed text. Links and leaves without a
/// text form are left out. An empty optional outside a record is null.
std::string WriteJson(Slot value, const JsonWriteOptions& options = {});

/// Reads into an existing value: members the document lacks, and members that are null, keep what the value
/// held (or become zero, see `missingAsZero`), and unknown members are ignored; read into a fresh value for a clean
/// result. Lists and maps take the document's elements. Enumerations accept names or numbers; integers are read exactly
/// and range-checked. A record with `OnAfterRead()` has it called once its members are read. Throws JsonError.
void ReadJson(std::string_view text, Slot value, const JsonReadOptions& options = {});

template <class T>
std::string ToJson(const T& value, const JsonWriteOptions& options = {}) {
  return WriteJson(Slot{&TypeOf<T>(), const_cast<T*>(&value)}, options);
}
template <class T>
void FromJson(std::string_view text, T& value, const JsonReadOptions& options = {}) {
  ReadJson(text, Slot{&TypeOf<T>(), &value}, options);
}

/// The document, compact, with the value of every member named in `names` (at any depth) replaced by "***", for
/// logs. A text that is not JSON is withheld whole: the result only says how long it was.
std::string MaskJson(std::string_view text, const std::vector<std::string>& names);

}  // namespace tolva
