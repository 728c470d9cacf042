/*
 * Splits delimited text into rows of cells in one forward pass. Rows calls Row until the text
 * ends, and Row calls Cell, which hands quoted cells to Quoted; they share the position pos_ and
 * the line count used in error messages. Cells are copied out, so the result does not depend on
 * the input text.
 */
#include "engine/services/table_reader.h"

namespace tolva {

namespace {

class Reader {
 public:
  Reader(std::string_view text, char sep) : t_(text), sep_(sep) {}

  TableRows Rows() {
    TableRows rows;
    while (pos_ < t_.size()) {
      std::vector<std::string> row = Row();
      // An empty line reads as one empty cell and is dropped, but a line holding just "" is kept,
      // which is why quotedRow_ exists.
      if (!(row.size() == 1 && row[0].empty() && !quotedRow_)) rows.push_back(std::move(row));
    }
    return rows;
  }

 private:
  bool AtRowEnd() const { return pos_ >= t_.size() || t_[pos_] == '\n' || t_.substr(pos_, 2) == "\r\n"; }

  void SkipRowEnd() {
    if (pos_ < t_.size() && t_[pos_] == '\r') ++pos_;
    if (pos_ < t_.size() && t_[pos_] == '\n') ++pos_;
    ++line_;
  }

  std::vector<std::string> Row() {
    std::vector<std::string> row;
    quotedRow_ = false;
    for (;;) {
      row.push_back(Cell());
      if (AtRowEnd()) break;
      // Cell stops at a separator or a row end, so this skips exactly the separator. "a,"
      // therefore gives two cells, the second empty.
      ++pos_;  // the separator
    }
    SkipRowEnd();
    return row;
  }

  std::string Cell() {
    if (pos_ < t_.size() && t_[pos_] == '"') return Quoted();
    size_t start = pos_;
    while (!AtRowEnd() && t_[pos_] != sep_) ++pos_;
    return std::string(t_.substr(start, pos_ - start));
  }

  std::string Quoted() {
    quotedRow_ = true;
    size_t startLine = line_;
    std::string cell;
    for (++pos_;; ++pos_) {
      if (pos_ >= t_.size()) throw TableError("line " + std::to_string(startLine) + ": quote not closed");
      char c = t_[pos_];
      // Tested before the closing quote, or a doubled quote would end the cell early.
      if (c == '"' && pos_ + 1 < t_.size() && t_[pos_ + 1] == '"') {
        cell += '"';
        ++pos_;
      } else if (c == '"') {
        ++pos_;
        break;
      } else if (c == '\r' && pos_ + 1 < t_.size() && t_[pos_ + 1] == '\n') {
        continue;  // the LF that follows is kept
      } else {
        if (c == '\n') ++line_;
        cell += c;
      }
    }
    if (!AtRowEnd() && t_[pos_] != sep_)
      throw TableError("line " + std::to_string(line_) + ": text after a closing quote");
    return cell;
  }

  std::string_view t_;
  char sep_;
  size_t pos_ = 0;
  size_t line_ = 1;
  bool quotedRow_ = false;
};

}  // namespace

TableRows ReadTable(std::string_view text, char separator) { return Reader(text, separator).Rows(); }

char GuessSeparator(std::string_view text) {
  bool quoted = false;
  for (char c : text) {
    // A doubled quote flips the state twice and so changes nothing.
    if (c == '"') quoted = !quoted;
    if (!quoted && c == '\n') break;
    if (!quoted && c == '\t') return '\t';
  }
  return ',';
}

}  // namespace tolva
