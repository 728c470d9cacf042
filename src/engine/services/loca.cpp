/*
 * Holds terms with one text per language, picks the language in use and fills placeholders. Import
 * reads a table, appends languages not met before and stores each text at its language's index in
 * languages_; Translate uses current_, an index into the same list, to pick the text. The indexes
 * stay valid because languages are only appended until Clear drops texts, languages and choice
 * together. Changes to terms, globals or the current language end in Notify, which marks layout
 * and drawing dirty and calls the listeners.
 */
#include "engine/services/loca.h"

#include <cstdlib>

#include "engine/core/log.h"
#include "engine/scene/runtime.h"
#include "engine/services/files.h"
#include "engine/services/format.h"
#include "engine/services/settings.h"
#include "engine/services/table_reader.h"

namespace tolva {

namespace {

std::string Normalize(std::string_view code) {
  std::string c = text::AsciiLower(code);
  for (char& ch : c)
    if (ch == '_') ch = '-';
  return c;
}

std::string_view Primary(std::string_view code) { return code.substr(0, code.find('-')); }

// Looks up the primary part, so "pt-br" gives "Português" and "en-gb" and "en-us" both give
// "English". A code without an entry is its own name.
std::string NativeName(std::string_view code) {
  static const std::map<std::string, std::string, std::less<>> kNames = {
      {"en", "English"},    {"de", "Deutsch"},    {"fr", "Français"}, {"es", "Español"}, {"it", "Italiano"},
      {"pt", "Português"},  {"nl", "Nederlands"}, {"pl", "Polski"},   {"sv", "Svenska"}, {"da", "Dansk"},
      {"fi", "Suomi"},      {"no", "Norsk"},      {"cs", "Čeština"},  {"tr", "Türkçe"},  {"ru", "Русский"},
      {"uk", "Українська"}, {"ja", "日本語"},     {"ko", "한국어"},   {"zh", "中文"},    {"ar", "العربية"}};
  auto it = kNames.find(Primary(code));
  return it == kNames.end() ? std::string(code) : it->second;
}

bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }

// Drops one sign at most and compares text, not numbers: "-1" is one, while "1.0", "01" and "--1"
// are not.
bool IsOne(std::string_view value) {
  if (!value.empty() && (value[0] == '+' || value[0] == '-')) value.remove_prefix(1);
  return value == "1";
}

/// The text of the placeholder that starts at `text[0]` ('{'), with its length; nullopt when none starts there.
std::optional<std::pair<std::string, size_t>> Placeholder(std::string_view text, const auto& lookup) {
  if (text.size() < 3 || !IsNameStart(text[1])) return std::nullopt;
  size_t end = 2;
  while (end < text.size() && IsNameChar(text[end])) ++end;
  size_t close = text.find('}', end);
  if (close == std::string_view::npos) return std::nullopt;
  // For "{N|one|two}", end is 2 and close is 10, so the name is "N" and the forms are "|one|two".
  // split is then 4, which gives "one" and "two", and the returned length is 11.
  std::string_view name = text.substr(1, end - 1);
  std::string_view forms = text.substr(end, close - end);  // "" or "|one|other"
  // Starting at 1 skips the leading bar. An empty form is allowed: "item{N||s}" gives "item" for 1
  // and "items" for 5.
  size_t split = forms.find('|', 1);
  bool plural = forms.size() > 0 && forms[0] == '|' && split != std::string_view::npos &&
                forms.find('|', split + 1) == std::string_view::npos;
  // A '{' among the forms means the '}' found belongs to a later placeholder. Refusing here lets
  // the caller reach that one on its own.
  if (!forms.empty() && (!plural || forms.find('{') != std::string_view::npos)) return std::nullopt;
  const std::string* value = lookup(name);
  if (!value) return std::nullopt;
  if (!plural) return std::pair{*value, close + 1};
  std::string_view chosen = IsOne(*value) ? forms.substr(1, split - 1) : forms.substr(split + 1);
  return std::pair{std::string(chosen), close + 1};
}

}  // namespace

std::string FillPlaceholders(std::string_view text,
                             const std::function<const std::string*(std::string_view name)>& lookup) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    size_t open = text.find('{', i);
    if (open == std::string_view::npos) {
      out += text.substr(i);
      break;
    }
    out += text.substr(i, open - i);
    if (auto filled = Placeholder(text.substr(open), lookup)) {
      out += filled->first;
      // Continues after the closing brace, so braces inside an inserted value are not filled in
      // turn.
      i = open + filled->second;
    } else {
      out += '{';
      // Moves on by one character, not past the whole brace group, so "{{NAME}" still becomes "{"
      // and the value.
      i = open + 1;
    }
  }
  return out;
}

// The settings are not owned and may be null. They are read when a language is restored, so they
// must outlive this object.
Localization::Localization(Settings* settings) : settings_(settings) {}

std::vector<std::string> Localization::Import(std::string_view table) {
  TableRows rows = ReadTable(table, GuessSeparator(table));
  if (rows.empty() || text::AsciiLower(rows[0][0]) != "key")
    throw TableError("line 1: a term table starts with a header row \"key,<language>,...\"");
  std::vector<size_t> column;  // language index of each column after the key
  for (size_t c = 1; c < rows[0].size(); ++c) {
    std::string code = Normalize(rows[0][c]);
    auto same = std::find_if(languages_.begin(), languages_.end(), [&](auto& l) { return l.code == code; });
    // Taken before push_back, which may invalidate the iterator. For a new code it equals the old
    // size, the index the language is about to get.
    size_t at = static_cast<size_t>(same - languages_.begin());
    if (same == languages_.end()) languages_.push_back({code, NativeName(code), true});
    column.push_back(at);
  }
  std::vector<std::string> held;
  held.reserve(rows.size() - 1);
  for (size_t r = 1; r < rows.size(); ++r) {
    auto& texts = terms_[rows[r][0]];
    // Terms from earlier tables may have shorter lists. Resizing keeps their texts and adds empty
    // ones for the new languages.
    texts.resize(languages_.size());
    // With en and de loaded, a table "key,de,fr" has column {1, 2}: its texts go to indexes 1 and
    // 2, and the English one at 0 stays. Cells beyond the header are ignored, and a short row
    // leaves the remaining texts as they were.
    for (size_t c = 1; c < rows[r].size() && c - 1 < column.size(); ++c) texts[column[c - 1]] = rows[r][c];
    held.push_back(std::move(rows[r][0]));
  }
  // Runs before Notify so that listeners see a current language. Later tables keep the language
  // already in use.
  if (!current_) RestoreLanguage();
  Notify();
  return held;
}

std::vector<std::string> Localization::ImportFile(const std::filesystem::path& file) {
  return Import(files::ReadText(file));
}

// Global parameters, listeners and the saved language stay. With current_ empty, the next Import
// restores the language again.
void Localization::Clear() {
  terms_.clear();
  languages_.clear();
  current_.reset();
  Notify();
}

// Tries the saved choice, the device's language and English in that order, then settles for the
// first language of the tables.
void Localization::RestoreLanguage() {
  std::string chosen = settings_ ? settings_->GetText("Language") : "";
  for (const std::string& code : {chosen, DeviceLanguage(), std::string("en")})
    if (!code.empty() && (current_ = Find(code))) return;
  if (!languages_.empty()) current_ = 0;
}

// Three passes, from strict to loose, each in list order and skipping disabled languages. With
// "en-gb" and "en" loaded, "en-us" has no exact match and takes "en" in the second pass; without
// "en", the third pass takes "en-gb".
std::optional<size_t> Localization::Find(std::string_view code) const {
  std::string want = Normalize(code);
  auto pick = [&](auto&& fits) -> std::optional<size_t> {
    for (size_t i = 0; i < languages_.size(); ++i)
      if (languages_[i].enabled && fits(languages_[i].code)) return i;
    return std::nullopt;
  };
  if (auto exact = pick([&](const std::string& c) { return c == want; })) return exact;
  if (auto base = pick([&](const std::string& c) { return c == Primary(want); })) return base;
  return pick([&](const std::string& c) { return Primary(c) == Primary(want); });
}

std::optional<std::string> Localization::Translate(std::string_view term, const Params& params) const {
  auto it = terms_.find(term);
  if (it == terms_.end()) return std::nullopt;
  const auto& texts = it->second;
  size_t lang = current_.value_or(0);
  std::string_view text;
  // The list is shorter than languages_ when a later table added languages without this term; such
  // a text counts as empty.
  if (lang < texts.size()) text = texts[lang];
  if (text.empty() && !texts.empty()) text = texts[0];
  return FillPlaceholders(text, [&](std::string_view name) -> const std::string* {
    // The call's parameters come first, so they hide globals of the same name.
    if (auto p = params.find(name); p != params.end()) return &p->second;
    if (auto g = globals_.find(name); g != globals_.end()) return &g->second;
    return nullptr;
  });
}

bool Localization::Exists(std::string_view term) const { return terms_.find(term) != terms_.end(); }

void Localization::SetGlobal(std::string_view name, std::string value) {
  globals_.insert_or_assign(std::string(name), std::move(value));
  Notify();
}

std::string Localization::CurrentCode() const { return current_ ? languages_[*current_].code : ""; }
std::string Localization::CurrentName() const { return current_ ? languages_[*current_].name : ""; }

bool Localization::SetLanguage(std::string_view code) {
  auto at = Find(code);
  if (!at) return false;
  // Stores the code that matched, not the one asked for. This comes before the test for no change,
  // so that picking the language already in use is remembered too.
  if (settings_) settings_->SetText("Language", languages_[*at].code);
  if (at == current_) return true;
  current_ = at;
  Notify();
  return true;
}

void Localization::SetEnabled(std::string_view code, bool enabled) {
  std::string want = Normalize(code);
  for (size_t i = 0; i < languages_.size(); ++i) {
    if (languages_[i].code != want) continue;
    languages_[i].enabled = enabled;
    // Switching a language off while it is in use moves to the first one still on.
    if (!enabled && current_ == i) {
      // Find may pick a relative of the first language, such as "en-gb" for a disabled "en";
      // otherwise the loop takes the first enabled one. With none left, current_ is empty and
      // Translate uses index 0.
      current_ = Find(languages_[0].code);
      if (!current_)
        for (size_t j = 0; j < languages_.size() && !current_; ++j)
          if (languages_[j].enabled) current_ = j;
      Notify();
    }
  }
}

std::string Localization::DeviceLanguage() {
  const char* lang = std::getenv("LANG");
  std::string_view l = lang ? lang : "";
  // Cuts the encoding and modifier first, so "C.UTF-8" also counts as "C".
  l = l.substr(0, l.find_first_of(".@"));
  if (l.empty() || l == "C" || l == "POSIX") return "en";
  return Normalize(l);
}

int Localization::Subscribe(std::function<void()> fn) {
  int token = nextToken_++;
  // Shared ownership keeps a function alive through Notify's snapshot, even when it unsubscribes
  // itself while running.
  listeners_.emplace_back(token, std::make_shared<std::function<void()>>(std::move(fn)));
  return token;
}

void Localization::Unsubscribe(int token) {
  std::erase_if(listeners_, [&](auto& l) { return l.first == token; });
}

void Localization::Notify() {
  // Texts that show terms may now measure differently wherever they are: every canvas is laid out again.
  if (Runtime::HasCurrent()) {
    auto& rt = Runtime::Current();
    rt.layoutDirty = rt.drawDirty = true;
  }
  // A copy, so that listeners may subscribe and unsubscribe during the call; one removed meanwhile is skipped.
  auto snapshot = listeners_;
  for (auto& [token, fn] : snapshot) {
    bool still = std::any_of(listeners_.begin(), listeners_.end(), [&](auto& l) { return l.first == token; });
    if (still) Guarded("language change listener", [&] { (*fn)(); });
  }
}

}  // namespace tolva
