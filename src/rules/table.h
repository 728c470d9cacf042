#pragma once
// The reader the six rule tables share: tab-separated UTF-8 text with RFC 4180 quoting, one to three header rows
// joined into column paths ("CHAMPION/ID", "//TEAM", "ID/"), and typed cells. A bad cell is reported and read as
// a fallback, so that one cell does not lose the catalogue; a missing row or required column, or a required
// number that does not convert, fails the whole table.
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "rules/enum_converter.h"
#include "rules/types.h"

namespace tolva::rules {

/// A place in a table: file name, line (from 1) and column (the cell's position in its row, from 1; 0 for the
/// row as a whole).
struct TablePlace {
  std::string file;
  int line = 0;
  int column = 0;
  /// "Plays.tsv:4:7".
  std::string Text() const;
};

/// A table that cannot be read; nothing of it is kept. `what()` is the place, ": " and the reason.
class TableLoadError : public std::runtime_error {
 public:
  TableLoadError(TablePlace place, const std::string& reason);
  const TablePlace& place() const { return place_; }
  const std::string& reason() const { return reason_; }

 private:
  TablePlace place_;
  std::string reason_;
};

/// Hears of every cell that was read as a fallback.
class ILogger {
 public:
  virtual ~ILogger() = default;
  virtual void Error(const TablePlace& place, std::string_view message) = 0;
};

/// Writes each problem to the engine log as an error line "file:line:column: message".
class EngineLogger final : public ILogger {
 public:
  void Error(const TablePlace& place, std::string_view message) override;
};

/// One cell as a value parser sees it.
struct Cell {
  std::string_view text;
  std::string_view field;  // the column path
  std::string_view table;  // the file name
  TablePlace place;
  ILogger* logger = nullptr;  // none: problems pass silently

  void Log(std::string_view message) const;
  /// Logs "CSV Error: Invalid <field> in <table>" followed by `detail`.
  void Invalid(std::string_view detail) const;
};

/// The tables' invariant number format: optional sign, white space around allowed; floats take "." as the
/// decimal point, an exponent, and pass over "," as a thousands separator. Nothing for text that does not
/// convert or does not fit a 32-bit integer or a finite float.
std::optional<int> ParseTableInt(std::string_view text);
std::optional<float> ParseTableFloat(std::string_view text);

/// Reads one table row by row. Use: SkipRow / ReadHeaderRow as the table's layout says, EndHeader, then NextRow
/// and the accessors for each data row.
class CsvParser {
 public:
  /// The parser reads `text` in place: it must outlive the parser.
  CsvParser(std::string_view text, std::string name, ILogger* logger);

  /// Throws TableLoadError "Cannot skip row, reached end of file already" at the end of the text.
  void SkipRow();
  /// Adds one header row's cells to the column paths. Throws TableLoadError at the end of the text ("Cannot read
  /// header row, reached end of file already") and for a later row with more cells than the first.
  void ReadHeaderRow();
  /// Fixes the columns; of two columns with the same path the later one is read.
  void EndHeader();
  /// Moves to the next data row that is not blank (empty, white space or tabs only); false at the end.
  /// Throws std::logic_error before EndHeader.
  bool NextRow();

  const std::string& Name() const { return name_; }
  /// The place of the current row.
  TablePlace RowPlace() const { return {name_, row_.line, 0}; }

  // Required cells: a missing column, a row too short, or a number that does not convert fails the table.
  int RequiredInt(std::string_view path);
  float RequiredFloat(std::string_view path);
  std::string RequiredText(std::string_view path);
  /// An invalid value is logged ("'x' is not a valid Aspect") and gives the zero value.
  template <class E>
  E RequiredEnum(std::string_view path);
  template <class Parse>
  auto Required(Parse parse, std::string_view path) {
    return parse(CellOf(RequiredColumn(path), path));
  }

  // Optional cells: a missing column is logged ("Field <path> does not exist in <table>") and gives the fallback.
  /// A cell that is no integer logs "Cannot parse <table> field <path> (value: <cell>) as Int32" and gives 0.
  int OptionalInt(std::string_view path);
  std::optional<std::string> OptionalText(std::string_view path);
  /// With `fallback`; if `parse` throws, logs "Couldn't parse <path> from <table> (value: <cell>)" and the failure.
  template <class T, class Parse>
  T Optional(T fallback, Parse parse, std::string_view path);
  /// The fallback is what `parse` gives for an empty cell.
  template <class Parse>
  auto Optional(Parse parse, std::string_view path) {
    using T = std::decay_t<decltype(parse(std::declval<const Cell&>()))>;
    return Optional<T>(parse(Cell{}), parse, path);
  }
  template <class E>
  E OptionalEnum(std::string_view path, E fallback = E{});

 private:
  struct Record {
    std::vector<std::string> cells;
    int line = 0;
    bool blank = false;
  };

  std::optional<Record> ReadRecord();
  std::string ReadCell(int line, int column);
  std::optional<size_t> ColumnOf(std::string_view path) const;
  size_t RequiredColumn(std::string_view path) const;
  Cell CellOf(size_t column, std::string_view path) const;
  bool Missing(std::string_view path) const;
  [[noreturn]] void Fail(int column, const std::string& reason) const;

  std::string_view text_;
  size_t pos_ = 0;
  int line_ = 1;
  std::string name_;
  ILogger* logger_;
  std::optional<std::vector<std::string>> columnNames_;
  std::map<std::string, size_t, std::less<>> columnIndices_;
  bool headerEnded_ = false;
  Record row_;
};

// ---- value parsers ---------------------------------------------------------------------------------------------

std::optional<std::string> StringOrNull(const Cell& cell);
/// Problems log ": Expected int but got '<text>'" (or float) after the "Invalid" prefix.
int IntOrZero(const Cell& cell);
std::optional<int> IntOrNull(const Cell& cell);
std::optional<float> FloatOrNull(const Cell& cell);
/// True only for the exact text "TRUE".
bool BoolOrFalse(const Cell& cell);
/// "ALL" gives the five roles TOP to SUP; a role name that one role; blank none; anything else none and a log.
std::vector<Role> ListOfRoles(const Cell& cell);

/// Roles at a place, as "JNG@TOP_JNG" or "ALL@B00" writes it.
struct RolesAndLocationReference {
  std::vector<Role> roles;
  LocationReference location = proto::matchcalc::LOCATION_REFERENCE_UNSPECIFIED;
  friend bool operator==(const RolesAndLocationReference&, const RolesAndLocationReference&) = default;
};
std::optional<RolesAndLocationReference> RolesAtLocationOrNull(const Cell& cell);

/// A cell that names no member logs ": '<text>' is not a valid <Type>" and gives the zero value.
template <class E>
E ParseRequiredEnum(const Cell& cell) {
  E value;
  if (EnumConverter<E>::TryConvert(cell.text, value)) return value;
  cell.Invalid(": '" + std::string(cell.text) + "' is not a valid " + EnumConverter<E>::TypeName());
  return value;
}

/// Blank (or white space only) gives the zero value; otherwise as ParseRequiredEnum.
bool IsBlank(std::string_view text);
template <class E>
E EnumOrDefault(const Cell& cell) {
  return IsBlank(cell.text) ? E{} : ParseRequiredEnum<E>(cell);
}

// ---- templates -------------------------------------------------------------------------------------------------

template <class E>
E CsvParser::RequiredEnum(std::string_view path) {
  return Required(ParseRequiredEnum<E>, path);
}

template <class T, class Parse>
T CsvParser::Optional(T fallback, Parse parse, std::string_view path) {
  auto column = ColumnOf(path);
  if (!column) return Missing(path), fallback;
  Cell cell = CellOf(*column, path);
  try {
    return parse(cell);
  } catch (const TableLoadError&) {
    throw;
  } catch (const std::exception& e) {
    cell.Log("Couldn't parse " + std::string(path) + " from " + name_ + " (value: " + std::string(cell.text) +
             "): " + e.what());
    return fallback;
  }
}

template <class E>
E CsvParser::OptionalEnum(std::string_view path, E fallback) {
  return Optional<E>(fallback, EnumOrDefault<E>, path);
}

}  // namespace tolva::rules
