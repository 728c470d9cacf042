#pragma once
// Comma- and tab-separated tables (RFC 4180 quoting).
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tolva {

class TableError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using TableRows = std::vector<std::vector<std::string>>;

/// Rows of cells. A cell in double quotes may hold separators, line breaks and doubled quotes ("" for ");
/// CRLF and LF both end a row, and a CRLF inside quotes becomes LF. Empty lines are skipped. Throws TableError
/// (with the line) for an unclosed quote or text after a closing quote.
TableRows ReadTable(std::string_view text, char separator);
/// Tab when the first line has a tab outside quotes, else comma.
char GuessSeparator(std::string_view text);

}  // namespace tolva
