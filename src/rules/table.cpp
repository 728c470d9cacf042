/*
 * Turns the text of a table into typed values in three stages. ReadRecord and ReadCell cut the
 * text into records, moving the shared position pos_ and line counter line_ forward. Header
 * records are joined into column paths, which EndHeader turns into a lookup; NextRow then puts one
 * data record at a time into row_. The accessors look up a path, wrap the matching cell of row_ in
 * a Cell together with its place and logger, and hand its text to a value parser. Structural
 * faults throw TableLoadError, while the value parsers at the end log and return a fallback.
 */
#include "rules/table.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "engine/core/log.h"
#include "rules/constants.h"

namespace tolva::rules {

std::string TablePlace::Text() const { return file + ":" + std::to_string(line) + ":" + std::to_string(column); }

// The base class is initialised before the members, so place.Text() is read before place is moved
// into place_.
TableLoadError::TableLoadError(TablePlace place, const std::string& reason)
    : std::runtime_error(place.Text() + ": " + reason), place_(std::move(place)), reason_(reason) {}

void EngineLogger::Error(const TablePlace& place, std::string_view message) {
  log::Error(place.Text() + ": " + std::string(message));
}

void Cell::Log(std::string_view message) const {
  if (logger) logger->Error(place, message);
}

void Cell::Invalid(std::string_view detail) const {
  Log("CSV Error: Invalid " + std::string(field) + " in " + std::string(table) + std::string(detail));
}

namespace {

// The cast matters for UTF-8 text: where char is signed, bytes from 0x80 up are negative, and
// std::isspace is undefined for such values.
bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

/// Removes a leading sign; true when it was a minus.
bool TakeSign(std::string_view& s) {
  if (s.empty() || (s[0] != '-' && s[0] != '+')) return false;
  bool minus = s[0] == '-';
  s.remove_prefix(1);
  return minus;
}

}  // namespace

bool IsBlank(std::string_view text) { return Trim(text).empty(); }

std::optional<int> ParseTableInt(std::string_view text) {
  std::string_view s = Trim(text);
  // The sign is taken off by hand because std::from_chars does not accept a leading "+".
  bool minus = TakeSign(s);
  // Asking for a digit here refuses a second sign: without it, "--5" would lose one minus and
  // from_chars would accept the other.
  if (s.empty() || !std::isdigit(static_cast<unsigned char>(s[0]))) return std::nullopt;
  // The 64-bit value leaves room for the lowest int: "-2147483648" is first read as 2147483648,
  // which does not fit 32 bits, and passes the range check once negated.
  int64_t value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  value = minus ? -value : value;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int>(value);
}

std::optional<float> ParseTableFloat(std::string_view text) {
  std::string digits;
  // Commas are dropped wherever they stand, without checking groups of three: "1,234.5" gives
  // 1234.5 and "1,5" gives 15.
  for (char c : Trim(text))
    if (c != ',') digits += c;
  std::string_view s = digits;
  bool minus = TakeSign(s);
  // Only plain decimal forms: no "inf", "nan" or hexadecimal.
  if (s.empty() || !(std::isdigit(static_cast<unsigned char>(s[0])) || s[0] == '.')) return std::nullopt;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.' && c != 'e' && c != 'E' && c != '+' && c != '-')
      return std::nullopt;
  float value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
  // Comparing end with the end of the text refuses half-read numbers: for "1e", from_chars stops
  // after the 1 and reports no error.
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) return std::nullopt;
  return minus ? -value : value;
}

// ---- rows ------------------------------------------------------------------------------------------------------

CsvParser::CsvParser(std::string_view text, std::string name, ILogger* logger)
    : text_(text), name_(std::move(name)), logger_(logger) {
  if (text_.substr(0, 3) == "\xEF\xBB\xBF") text_.remove_prefix(3);  // a byte order mark is no text
}

// The line comes from row_, so this suits faults in the row read last; ReadCell and the
// end-of-text checks build their own place because row_ is not set for them yet.
void CsvParser::Fail(int column, const std::string& reason) const {
  throw TableLoadError({name_, row_.line, column}, reason);
}

// Reads one cell and leaves pos_ on the tab or line feed after it, or at the end of the text. A
// quote counts as quoting when it is the first character; further in, as in 5" x, it is plain
// text. The line and column passed in are used for error places.
std::string CsvParser::ReadCell(int line, int column) {
  std::string cell;
  if (pos_ >= text_.size() || text_[pos_] != '"') {
    size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] != '\t' && text_[pos_] != '\n') ++pos_;
    cell.assign(text_.substr(start, pos_ - start));
    // A carriage return is dropped when it belongs to the line end; one before a tab stays in the
    // cell.
    if (!cell.empty() && cell.back() == '\r' && (pos_ >= text_.size() || text_[pos_] == '\n')) cell.pop_back();
    return cell;
  }
  for (++pos_;; ++pos_) {
    if (pos_ >= text_.size()) throw TableLoadError({name_, line, column}, "quote not closed");
    char c = text_[pos_];
    // A doubled quote stands for one quote and must be tested before the closing quote: "a""b" in
    // quotes gives a"b.
    if (c == '"' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '"') {
      cell += '"';
      ++pos_;
    } else if (c == '"') {
      ++pos_;
      break;
    } else if (c == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') {
      continue;  // the line feed that follows is kept
    } else {
      if (c == '\n') ++line_;
      cell += c;
    }
  }
  if (pos_ < text_.size() && text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') ++pos_;
  if (pos_ < text_.size() && text_[pos_] != '\t' && text_[pos_] != '\n')
    throw TableLoadError({name_, line_, column}, "text after a closing quote");
  return cell;
}

// Gives the next record, or none at the end of the text. Lines without any character are passed
// over, but a line of tabs or spaces is returned with blank set, so SkipRow and ReadHeaderRow
// count it as a row while NextRow skips it.
std::optional<CsvParser::Record> CsvParser::ReadRecord() {
  while (pos_ < text_.size()) {
    Record record;
    record.line = line_;
    size_t start = pos_;
    bool quoted = false;
    for (;;) {
      quoted = quoted || (pos_ < text_.size() && text_[pos_] == '"');
      record.cells.push_back(ReadCell(record.line, static_cast<int>(record.cells.size()) + 1));
      if (pos_ >= text_.size() || text_[pos_] == '\n') break;
      // Stepping over the tab and reading again means that a tab at the end of a line yields one
      // more, empty cell.
      ++pos_;  // the tab
    }
    // Taken before the line feed is passed, so an empty line ending in CR LF shows up here as
    // "\r".
    std::string_view raw = text_.substr(start, pos_ - start);
    if (pos_ < text_.size()) ++pos_;  // the line feed
    ++line_;
    // A line holding just "" has an empty cell too, but its quotes make it a record, and one that
    // is not blank.
    if (!quoted && (raw.empty() || raw == "\r")) continue;  // an empty line is no record
    record.blank = !quoted && IsBlank(raw);
    return record;
  }
  return std::nullopt;
}

void CsvParser::SkipRow() {
  auto record = ReadRecord();
  if (!record) throw TableLoadError({name_, line_, 0}, "Cannot skip row, reached end of file already");
  row_ = std::move(*record);
}

void CsvParser::ReadHeaderRow() {
  auto record = ReadRecord();
  if (!record) throw TableLoadError({name_, line_, 0}, "Cannot read header row, reached end of file already");
  row_ = std::move(*record);
  if (!columnNames_) {
    columnNames_ = row_.cells;
    return;
  }
  if (row_.cells.size() > columnNames_->size())
    Fail(static_cast<int>(columnNames_->size()) + 1, "header row has more cells than the first header row");
  // Empty cells still add their slash: "", "", "TEAM" in one column over three rows become
  // "//TEAM". Where a later row is shorter, the columns beyond its end keep their path unchanged.
  for (size_t i = 0; i < row_.cells.size(); ++i) (*columnNames_)[i] += "/" + row_.cells[i];
}

void CsvParser::EndHeader() {
  columnIndices_.clear();
  if (columnNames_)
    for (size_t i = 0; i < columnNames_->size(); ++i) columnIndices_[(*columnNames_)[i]] = i;
  headerEnded_ = true;
}

bool CsvParser::NextRow() {
  // A wrong order of calls is an error in the program, not in the table, hence std::logic_error
  // instead of TableLoadError.
  if (!headerEnded_) throw std::logic_error("You must call EndHeader before using NextRow for the first time");
  // At the end of the text row_ is left as it was, so it still holds the last row read.
  while (auto record = ReadRecord()) {
    if (record->blank) continue;
    row_ = std::move(*record);
    return true;
  }
  return false;
}

// ---- cells -----------------------------------------------------------------------------------------------------

std::optional<size_t> CsvParser::ColumnOf(std::string_view path) const {
  auto it = columnIndices_.find(path);
  if (it == columnIndices_.end()) return std::nullopt;
  return it->second;
}

size_t CsvParser::RequiredColumn(std::string_view path) const {
  auto column = ColumnOf(path);
  if (!column) Fail(0, "required column " + std::string(path) + " does not exist");
  return *column;
}

// The result holds views into row_, name_ and the caller's path, so it must be used before another
// row is read.
Cell CsvParser::CellOf(size_t column, std::string_view path) const {
  // A row that ends early fails the table for optional columns as well, since their accessors also
  // come through here.
  if (column >= row_.cells.size())
    Fail(static_cast<int>(column) + 1,
         "row ends before column " + std::string(path) + " (" + std::to_string(row_.cells.size()) + " cells)");
  return Cell{row_.cells[column], path, name_, {name_, row_.line, static_cast<int>(column) + 1}, logger_};
}

// Nothing records that a column was reported, so the message comes again for each row that asks
// for it.
bool CsvParser::Missing(std::string_view path) const {
  if (logger_) logger_->Error(RowPlace(), "Field " + std::string(path) + " does not exist in " + name_);
  return false;
}

int CsvParser::RequiredInt(std::string_view path) {
  Cell cell = CellOf(RequiredColumn(path), path);
  if (auto v = ParseTableInt(cell.text)) return *v;
  throw TableLoadError(cell.place, std::string(path) + ": '" + std::string(cell.text) + "' is not an integer");
}

float CsvParser::RequiredFloat(std::string_view path) {
  Cell cell = CellOf(RequiredColumn(path), path);
  if (auto v = ParseTableFloat(cell.text)) return *v;
  throw TableLoadError(cell.place, std::string(path) + ": '" + std::string(cell.text) + "' is not a number");
}

std::string CsvParser::RequiredText(std::string_view path) {
  return std::string(CellOf(RequiredColumn(path), path).text);
}

int CsvParser::OptionalInt(std::string_view path) {
  auto column = ColumnOf(path);
  if (!column) return Missing(path), 0;
  Cell cell = CellOf(*column, path);
  // An empty cell does not convert either, so it is logged here, whereas IntOrZero takes it
  // silently as 0.
  if (auto v = ParseTableInt(cell.text)) return *v;
  cell.Log("Cannot parse " + name_ + " field " + std::string(path) + " (value: " + std::string(cell.text) +
           ") as Int32");
  return 0;
}

std::optional<std::string> CsvParser::OptionalText(std::string_view path) {
  auto column = ColumnOf(path);
  if (!column) return Missing(path), std::nullopt;
  return std::string(CellOf(*column, path).text);
}

// ---- value parsers ---------------------------------------------------------------------------------------------

std::optional<std::string> StringOrNull(const Cell& cell) {
  if (cell.text.empty()) return std::nullopt;
  return std::string(cell.text);
}

// Here and in the two parsers below, empty text is a silent fallback, but a cell of spaces does
// not convert and is logged.
int IntOrZero(const Cell& cell) {
  if (cell.text.empty()) return 0;
  if (auto v = ParseTableInt(cell.text)) return *v;
  cell.Invalid(": Expected int but got '" + std::string(cell.text) + "'");
  return 0;
}

std::optional<int> IntOrNull(const Cell& cell) {
  if (cell.text.empty()) return std::nullopt;
  if (auto v = ParseTableInt(cell.text)) return v;
  cell.Invalid(": Expected int but got '" + std::string(cell.text) + "'");
  return std::nullopt;
}

std::optional<float> FloatOrNull(const Cell& cell) {
  if (cell.text.empty()) return std::nullopt;
  if (auto v = ParseTableFloat(cell.text)) return v;
  cell.Invalid(": Expected float but got '" + std::string(cell.text) + "'");
  return std::nullopt;
}

// Other text, "true" and "1" included, gives false without a log.
bool BoolOrFalse(const Cell& cell) { return cell.text == "TRUE"; }

std::vector<Role> ListOfRoles(const Cell& cell) {
  if (IsBlank(cell.text)) return {};
  if (cell.text == "ALL") return {Constants::Roles.begin(), Constants::Roles.end()};
  if (Role role; EnumConverter<Role>::TryConvert(cell.text, role)) return {role};
  cell.Invalid(": Expected Role or ALL or empty, but got '" + std::string(cell.text) + "'");
  return {};
}

std::optional<RolesAndLocationReference> RolesAtLocationOrNull(const Cell& cell) {
  if (IsBlank(cell.text)) return std::nullopt;
  // Splits at each "@": "JNG@TOP_JNG" gives two parts, "JNG" one and "A@B@C" three; anything but
  // two is refused.
  std::vector<std::string_view> parts;
  for (size_t start = 0;;) {
    size_t at = cell.text.find('@', start);
    parts.push_back(cell.text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  std::string prefix = "CSV Error: Invalid " + std::string(cell.field) + " in " + std::string(cell.table) + ": ";
  if (parts.size() != 2) {
    cell.Log(prefix + "'" + std::string(cell.text) + "' has " + std::to_string(parts.size()) + " part(s)");
    return std::nullopt;
  }
  Cell first = cell;
  first.text = parts[0];
  // Without a logger ListOfRoles stays silent, so a bad first part is reported once, by the
  // message below that uses the original cell.
  first.logger = nullptr;
  std::vector<Role> roles = ListOfRoles(first);
  // A blank first part, as in "@B00", also gives no roles and is refused here.
  if (roles.empty()) return cell.Log(prefix + "First part is not a role: " + std::string(parts[0])), std::nullopt;
  LocationReference location;
  if (!EnumConverter<LocationReference>::TryConvert(parts[1], location) ||
      location == proto::matchcalc::LOCATION_REFERENCE_UNSPECIFIED)
    return cell.Log(prefix + "Second part is not a location reference: " + std::string(parts[1])), std::nullopt;
  return RolesAndLocationReference{std::move(roles), location};
}

}  // namespace tolva::rules
