/*
 * Turns terms into translated text and keeps labels in step with the language. CSV text becomes
 * rows, rows fill per-language maps, and Loca::Current() picks the installed or built-in tables
 * that the helpers and components read. A lookup is followed by filling named parameters and, for
 * labels and general translations, the global ones. A language switch reaches Localize through its
 * own listener and other subscribers through LocaChangedVariable, which shares one registration
 * among them. Each registration must be removed from the tables that issued its token, so both
 * remember which tables those were.
 */
#include "framework/loca.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/core/text_refs.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "engine/services/format.h"
#include "engine/services/loca.h"
#include "engine/ui/label.h"
#include "framework/text_format.h"

namespace tolva {

// ---- CSV ------------------------------------------------------------------------------------------------------------

std::vector<std::vector<std::string>> ParseCsv(std::string_view text) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string field;
  // fieldStarted tells an empty field from one that has opened, so a quote opens quoting only as
  // the first character of a field, and a last field of "" still counts at the end of the text.
  bool quoted = false, fieldStarted = false;
  auto endField = [&] {
    row.push_back(std::move(field));
    // A moved-from string has an unspecified value, so it is cleared before the next field is
    // appended to it.
    field.clear();
    fieldStarted = false;
  };
  auto endRow = [&] {
    endField();
    if (!(row.size() == 1 && row[0].empty())) rows.push_back(std::move(row));  // blank lines carry nothing
    row.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (quoted) {
      // Inside quotes, commas and line breaks are plain text. Only a quote is special: two in a
      // row give one, so "a ""b""" yields a "b", and a single one ends the quoting.
      if (c != '"') {
        field += c;
      } else if (i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else {
        quoted = false;
      }
    } else if (c == '"' && !fieldStarted) {
      quoted = fieldStarted = true;
    } else if (c == '"') {
      throw std::runtime_error("CSV: a quote inside an unquoted field");
    } else if (c == ',') {
      endField();
    } else if (c == '\r' || c == '\n') {
      // CR, LF and CRLF each end one row; the LF of a CRLF is skipped here so that it does not end
      // a second one.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      endRow();
    } else {
      field += c;
      fieldStarted = true;
    }
  }
  if (quoted) throw std::runtime_error("CSV: unterminated quoted field");
  // Ends a last row that has no line break. The text "a," gets here with an empty field but one
  // field in the row, and so yields two fields, "a" and "".
  if (!field.empty() || !row.empty() || fieldStarted) endRow();
  return rows;
}

// ---- tables ---------------------------------------------------------------------------------------------------------

void LocaTables::LoadCsv(std::string_view text) {
  // The whole text is parsed before any table is touched, so a CSV error leaves the tables as they
  // were. Texts already held are overwritten cell by cell.
  auto rows = ParseCsv(text);
  if (rows.empty()) return;
  const auto& header = rows[0];
  if (header.empty() || header[0] != "key") throw std::runtime_error("CSV: the header must begin with \"key\"");
  for (size_t r = 1; r < rows.size(); ++r) {
    const auto& row = rows[r];
    // Every parsed row has at least one field, so row[0] exists. Rows without a key are skipped.
    if (row[0].empty()) continue;
    // Rows may be shorter or longer than the header; cells without a language code are ignored. An
    // empty cell is not stored, so it neither erases an earlier text nor makes the term count as
    // present.
    for (size_t c = 1; c < header.size() && c < row.size(); ++c)
      if (!row[c].empty()) tables_[header[c]][row[0]] = row[c];
  }
}

void LocaTables::ImportTable(std::string_view csv) {
  LoadCsv(csv);
  // Setting the same language again is what notifies the listeners, so labels pick up the imported
  // texts. It runs only if the load did not throw.
  SetLanguage(language_);
}

void LocaTables::LoadCsvFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read localisation table " + path);
  std::stringstream s;
  s << in.rdbuf();
  LoadCsv(s.str());
}

void LocaTables::SetTerm(const std::string& language, const std::string& term, std::string translation) {
  tables_[language][term] = std::move(translation);
}

void LocaTables::SetGlobalParam(const std::string& name, std::string value) { globals_[name] = std::move(value); }

void LocaTables::SetLanguage(std::string language) {
  language_ = std::move(language);
  // A copy: a listener may add or remove listeners.
  auto listeners = listeners_;
  for (auto& [token, cb] : listeners) cb();
}

void LocaTables::Clear() {
  // Drops terms and global parameters but keeps the language and the listeners, and notifies
  // nobody.
  tables_.clear();
  globals_.clear();
}

std::optional<std::string> LocaTables::Translate(std::string_view term) const {
  auto table = tables_.find(language_);
  if (table == tables_.end()) return std::nullopt;
  auto it = table->second.find(term);
  if (it == table->second.end()) return std::nullopt;
  return it->second;
}

bool LocaTables::HasTerm(std::string_view term) const { return Translate(term).has_value(); }

std::string LocaTables::ApplyParams(std::string_view text, const LocaParams& params) const {
  // The lambda hands out a pointer, so a translated value needs storage that outlives the call.
  // The next translated parameter overwrites it.
  std::string scratch;
  return FillPlaceholders(text, [&](std::string_view name) -> const std::string* {
    for (const auto& p : params) {
      // The first parameter with a matching name wins.
      if (p.name != name) continue;
      if (!p.translate) return &p.value;
      auto t = Translate(p.value);
      // A value that is no known term stands as it is, so parameters such as a day number can
      // leave translate on.
      scratch = t ? *t : p.value;
      return &scratch;
    }
    return nullptr;
  });
}

std::string LocaTables::ApplyGlobalParams(std::string_view text) const {
  return FillPlaceholders(text, [&](std::string_view name) -> const std::string* {
    auto it = globals_.find(name);
    return it == globals_.end() ? nullptr : &it->second;
  });
}

int LocaTables::AddLanguageListener(std::function<void()> cb) {
  // Tokens only count up and are not reused, so a stale token cannot remove a later listener.
  // Removing an unknown token does nothing.
  listeners_.emplace_back(nextToken_, std::move(cb));
  return nextToken_++;
}

void LocaTables::RemoveLanguageListener(int token) {
  std::erase_if(listeners_, [&](auto& l) { return l.first == token; });
}

namespace {
/// The running game's terms: the built-in tables, the installed ones and the language-change source. Each runtime
/// starts with empty tables and none installed.
struct LocaState : RuntimeService {
  LocaTables builtIn;
  ILocalization* installed = nullptr;
  LocaChangedVariable changed;
};
LocaState& State() {
  static LocaState outside;  // for code that runs without a runtime
  return Runtime::HasCurrent() ? Runtime::Current().Service<LocaState>() : outside;
}
}  // namespace

namespace Loca {
ILocalization& Current() {
  LocaState& s = State();
  return s.installed ? *s.installed : s.builtIn;
}
void Install(ILocalization* tables) {
  // The language listener moves with the tables: the old ones may be about to go.
  LocaChangedVariable::Instance().Detach();
  // Detach works on the remembered tables and Attach reads Loca::Current(), so the pointer has to
  // change between the two calls. Listeners are moved, not notified.
  State().installed = tables;
  LocaChangedVariable::Instance().Attach();
}
LocaTables& BuiltIn() { return State().builtIn; }
void ConnectLabels() {
  // The lambdas ask for Current() at each lookup, so tables installed later are used without
  // connecting again.
  Term::Resolver() = [](const std::string& term) { return Current().Translate(term); };
  Term::Checker() = [](const std::string& term) { return Current().HasTerm(term); };
}
}  // namespace Loca

// ---- LocaUtils ------------------------------------------------------------------------------------------------------

namespace LocaUtils {

namespace {
std::string Translated(std::string_view term, const LocaParams& params) {
  ILocalization& loca = Loca::Current();
  // A missing term gives an empty text, not the term itself. Global parameters are left to the
  // caller.
  return loca.ApplyParams(loca.Translate(term).value_or(std::string()), params);
}

// Indexed by DayOfWeek(), so the order must begin with Sunday at 0. The names become part of term
// keys such as "Time/Day/Long/Sunday" and are not shown directly.
const char* const kWeekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
}  // namespace

std::string GetTranslationWithParam(std::string_view term, std::string paramName, std::string paramValue) {
  return GetTranslationWithParams(term, {{std::move(paramName), std::move(paramValue)}});
}

std::string GetTranslationWithParams2(std::string_view term, std::string paramName1, std::string paramValue1,
                                      std::string paramName2, std::string paramValue2) {
  return GetTranslationWithParams(
      term, {{std::move(paramName1), std::move(paramValue1)}, {std::move(paramName2), std::move(paramValue2)}});
}

std::string GetTranslationWithParams(std::string_view term, const LocaParams& params) {
  // Global parameters go last, so a global placeholder brought in by a parameter's value is filled
  // too.
  return Loca::Current().ApplyGlobalParams(Translated(term, params));
}

std::string GetHumanReadableDate(DateTime dateTime, DateTime now, bool allowRelative, bool shortForm) {
  // Only the date's own parameters are filled here; global placeholders in a date term stay as
  // they are.
  LocaParams params = HumanReadableDateLocaParams(dateTime, now);
  return Translated(HumanReadableDateLocaKey(dateTime, now, allowRelative, shortForm), params);
}

std::string GetHumanReadableDate(int64_t timestamp, DateTime now, bool allowRelative) {
  return GetHumanReadableDate(DateUtil::TimestampToDateTime(timestamp), now, allowRelative, false);
}

LocaParams HumanReadableDateLocaParams(DateTime dateTime, DateTime now) {
  // The distance is taken in whichever direction is not negative; past or future is expressed by
  // the term key alone.
  TimeSpan distance = (dateTime >= now ? dateTime - now : now - dateTime);
  std::string month = std::to_string(dateTime.Month());
  const char* weekday = kWeekdays[dateTime.DayOfWeek()];
  // Each entry keeps translate at its default of true. The month and day names rely on it: for
  // March, MONTHNAME holds the term "Time/Month/Long/3", which ApplyParams replaces by its
  // translation.
  return {
      {"MONTH", month},
      {"MONTHNAME", Format("Time/Month/Long/{0}", {month})},
      {"MONTHNAME_SHORT", Format("Time/Month/Short/{0}", {month})},
      {"DAY", std::to_string(dateTime.Day())},
      {"DAYNAME", Format("Time/Day/Long/{0}", {weekday})},
      {"DAYNAME_SHORT", Format("Time/Day/Short/{0}", {weekday})},
      {"TIME", dateTime.ShortTimeText()},
      {"MINUTES", std::to_string(distance.Minutes())},
      {"SECONDS", std::to_string(distance.Seconds())},
  };
}

std::string HumanReadableDateLocaKey(DateTime dateTime, DateTime now, bool allowRelative, bool shortForm) {
  // Equal times count as future, so a zero distance with relative wording gives
  // "Time/Future/Seconds".
  bool future = dateTime >= now;
  TimeSpan span = future ? dateTime - now : now - dateTime;
  DateTime neighbour = future ? now + TimeSpan::FromDays(1) : now - TimeSpan::FromDays(1);
  std::string name = "Date";
  bool relativeUnit = false;
  if (allowRelative) {
    // The tests run from the narrowest span to the widest and the first match wins. Five minutes
    // across midnight is therefore "Minutes", not "Tomorrow".
    if (span < TimeSpan::FromSeconds(60)) {
      name = "Seconds", relativeUnit = true;
    } else if (span < TimeSpan::FromMinutes(10)) {
      // Two moments less than two days apart share a weekday only when they fall on the same date,
      // so comparing weekdays is enough here. The next test uses the same idea with the adjacent
      // day: Monday 01:00 to Tuesday 23:00 is 46 hours, yet still "Tomorrow".
      name = "Minutes", relativeUnit = true;
    } else if (span < TimeSpan::FromDays(2) && dateTime.DayOfWeek() == now.DayOfWeek()) {
      name = "Today";
    } else if (span < TimeSpan::FromDays(3) && dateTime.DayOfWeek() == neighbour.DayOfWeek()) {
      // The limit of six days keeps a weekday name unambiguous, since the same weekday comes round
      // only after more than six. From Monday 10:00, Wednesday 09:00 gives "Time/Future/SameWeek".
      name = future ? "Tomorrow" : "Yesterday";
    } else if (span < TimeSpan::FromDays(6)) {
      name = "SameWeek";
    }
  }
  std::string key = std::string(future ? "Time/Future/" : "Time/Past/") + name;
  if (shortForm && !relativeUnit) key += "Short";
  return key;
}

}  // namespace LocaUtils

// ---- casing ---------------------------------------------------------------------------------------------------------

namespace StringExtensions {

namespace {

constexpr char32_t kRawByte = 0x110000;  // above every code point: a malformed byte, written back as it was

/// Decodes one UTF-8 code point at `i`, advancing it.
char32_t Decode(std::string_view s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  // The lead byte tells how many continuation bytes follow. For 0xC3 0xA9, extra is 1, the mask
  // leaves 3, and (3 << 6) | 0x29 gives 0xE9.
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  if (c < 0x80) {
    ++i;
    return c;
  }
  // A stray continuation byte or a sequence cut off by the end of the text consumes one byte only,
  // so the bytes after it are decoded on their own.
  if (extra == 0 || i + extra >= s.size()) {
    ++i;
    return kRawByte + c;
  }
  char32_t cp = c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    unsigned char n = static_cast<unsigned char>(s[i + k]);
    if ((n & 0xC0) != 0x80) {
      ++i;
      return kRawByte + c;
    }
    cp = (cp << 6) | (n & 0x3F);
  }
  i += extra + 1;
  return cp;
}

void Encode(char32_t cp, std::string& out) {
  // Reverses the marking done by Decode: 0x110080 is written as the single byte 0x80. The case
  // mappings leave such values alone because they lie above all their ranges.
  if (cp >= kRawByte)
    out += static_cast<char>(cp - kRawByte);
  else
    text::AppendCodePoint(out, cp);
}

// The culture-invariant case pairs of the scripts the game ships in: Latin, Greek and Cyrillic.
char32_t Upper(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  // 0xF7 is the division sign, which sits among the letters but has no case; Lower leaves out the
  // multiplication sign 0xD7 likewise.
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 32;
  if (c == 0xFF) return 0x178;
  if (c >= 0x100 && c <= 0x17F && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F) {
    // In this block upper and lower case alternate, mostly with the capital on the even code, as
    // in 0x100 and 0x101. In these two stretches the capital is odd, as in 0x139 and 0x13A. The
    // codes excluded above do not fit the pairing.
    bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (oddUpper ? (c % 2 == 0) : (c % 2 == 1)) return c - 1;
    return c;
  }
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 32;
  if (c >= 0x430 && c <= 0x44F) return c - 32;
  if (c >= 0x450 && c <= 0x45F) return c - 80;
  return c;
}

char32_t Lower(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  if (c == 0x178) return 0xFF;
  if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x138 && c != 0x149 && c != 0x17F) {
    bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (oddUpper ? (c % 2 == 1) : (c % 2 == 0)) return c + 1;
    return c;
  }
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  return c;
}

template <class Map>
std::string Mapped(std::string_view s, Map map, size_t count) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  // Counts code points, not bytes. With a count of 1 only the first is mapped and the remaining
  // bytes are appended untouched; npos maps the whole text.
  for (size_t n = 0; i < s.size() && n < count; ++n) Encode(map(Decode(s, i)), out);
  out.append(s.substr(i));
  return out;
}

}  // namespace

std::string ToCapitalized(std::string_view str) { return Mapped(str, &Upper, 1); }
std::string ToLowerInvariant(std::string_view str) { return Mapped(str, &Lower, std::string_view::npos); }
std::string ToUpperInvariant(std::string_view str) { return Mapped(str, &Upper, std::string_view::npos); }

}  // namespace StringExtensions

// ---- LocaChangedVariable --------------------------------------------------------------------------------------------

LocaChangedVariable& LocaChangedVariable::Instance() { return State().changed; }

void LocaChangedVariable::Subscribe(IValueChangedListener* listener) {
  // The listener has to be added first, because Attach does nothing while there are no
  // subscribers.
  OnChange.Subscribe(listener);
  Attach();
}

void LocaChangedVariable::Unsubscribe(IValueChangedListener* listener) {
  OnChange.Unsubscribe(listener);
  if (OnChange.NumSubscribers() == 0) Detach();
}

void LocaChangedVariable::Attach() {
  // Safe to call repeatedly: an existing registration is kept, so one switch does not invoke the
  // subscribers twice.
  if (registeredWith_ || OnChange.NumSubscribers() == 0) return;
  registeredWith_ = &Loca::Current();
  token_ = registeredWith_->AddLanguageListener([this] { OnValueChanged(); });
}

void LocaChangedVariable::Detach() {
  if (!registeredWith_) return;
  registeredWith_->RemoveLanguageListener(token_);
  registeredWith_ = nullptr;
}

// ---- NamingScheme ---------------------------------------------------------------------------------------------------

void NamingScheme::Describe(Fields& f) { f("_separator", separator)("_capitalization", capitalization); }

std::vector<std::string> NamingScheme::Decode(std::string_view raw) const {
  std::vector<std::string> words;
  // The separator takes precedence over capitalisation. It must not be empty in this loop, since
  // finding an empty string would never advance. Empty pieces are dropped, so "a__b" with "_"
  // gives "a" and "b".
  if (!separator.empty()) {
    for (size_t start = 0;;) {
      size_t at = raw.find(separator, start);
      std::string_view piece = raw.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
      if (!piece.empty()) words.emplace_back(piece);
      if (at == std::string_view::npos) break;
      start = at + separator.size();
    }
  } else if (capitalization == Capitalization::CapitalizeWords) {
    size_t start = 0;
    // Starts at 1 so that a leading capital opens no empty word: "MaxHealth" gives "Max" and
    // "Health". Only ASCII capitals split, and each one does, so "HPMax" gives "H", "P" and "Max".
    for (size_t i = 1; i < raw.size(); ++i)
      if (raw[i] >= 'A' && raw[i] <= 'Z') {
        words.emplace_back(raw.substr(start, i - start));
        start = i;
      }
    if (!raw.empty()) words.emplace_back(raw.substr(start));
  } else {
    // With neither separator nor word capitals there is nothing to split on, so the identifier is
    // one word, even when empty.
    words.emplace_back(raw);
  }
  return words;
}

std::string NamingScheme::Encode(const std::vector<std::string>& words) const {
  std::string out;
  for (size_t i = 0; i < words.size(); ++i) {
    if (i > 0) out += separator;
    out += EncodeWord(words[i]);
  }
  return out;
}

std::string NamingScheme::EncodeWord(const std::string& word) const {
  switch (capitalization) {
    case Capitalization::Any: return word;
    case Capitalization::CapitalizeWords:
      // Lower-cased first because ToCapitalized leaves the rest of the word unchanged: "HEALTH"
      // becomes "Health".
      return StringExtensions::ToCapitalized(StringExtensions::ToLowerInvariant(word));
    case Capitalization::AllLowerCase: return StringExtensions::ToLowerInvariant(word);
    case Capitalization::AllUpperCase: return StringExtensions::ToUpperInvariant(word);
  }
  throw std::logic_error(TypeOf<Capitalization>().enumInfo->Name(static_cast<int64_t>(capitalization)));
}

// ---- Localize -------------------------------------------------------------------------------------------------------

void Localize::Describe(Fields& f) {
  f("_term", term_)("_label", label);
  f.Op("SetTerm", &Localize::SetTerm);
}

void Localize::OnEnable() {
  // Remembered because Loca::Current() may return other tables by the time of OnDisable, and the
  // token means something only to the tables that issued it.
  listeningTo_ = &Loca::Current();
  token_ = listeningTo_->AddLanguageListener([this] {
    ++languageStamp_;
    OnLocalize(true);
  });
  // Forced, because language switches made while disabled were not heard and did not raise
  // languageStamp_.
  OnLocalize(true);
}

void Localize::OnDisable() {
  // Does nothing on a second call, which matters because OnDestroy runs it again after a disable.
  if (listeningTo_) listeningTo_->RemoveLanguageListener(token_);
  listeningTo_ = nullptr;
}

void Localize::SetTerm(std::string term) {
  term_ = std::move(term);
  // While inactive only the term is stored; OnEnable writes the text later.
  if (ActiveAndEnabled()) OnLocalize(false);
}

void Localize::WriteTerm(std::string_view term) {
  term_.assign(term);
  if (ActiveAndEnabled()) OnLocalize(false);
}

void Localize::OnLocalize(bool force) {
  auto* holder = object().Get<LocalizationParams>();
  // Versions start at 0, so -1 marks an object without parameters, and gaining or losing the
  // component counts as a change.
  const int paramsVersion = holder ? holder->Version() : -1;
  if (!force && writtenTerm_ == term_ && writtenLanguage_ == languageStamp_ && writtenParams_ == paramsVersion) return;
  Label* target = label.get();
  // A label that was never set is looked up on the object and kept. One that was set and then
  // destroyed is not replaced, and ends in the exception below.
  if (!target && !label.Destroyed() && (target = object().Get<Label>())) label = Handle<Label>(target);
  if (!target) throw NullAccess("Localize needs a label on " + object().Path());
  LocaParams params;
  if (holder) params = holder->Params();
  ILocalization& loca = Loca::Current();
  std::string text = term_.empty() ? std::string() : loca.Translate(term_).value_or(std::string());
  target->SetText(loca.ApplyGlobalParams(loca.ApplyParams(text, params)));
  // Recorded only after the label was written, so an exception on the way leaves the next call
  // free to try again.
  writtenTerm_ = term_;
  writtenLanguage_ = languageStamp_;
  writtenParams_ = paramsVersion;
}

// ---- LocalizationParams ---------------------------------------------------------------------------------------------

void LocalizationParams::SetParameterValue(const std::string& name, std::string value, bool isTerm) {
  for (auto& e : params_)
    if (e.name == name) {
      // An unchanged value keeps the version, which lets an unforced Localize::OnLocalize skip the
      // rewrite. Setting a value does not itself refresh the label.
      if (e.value == value && e.isTerm == isTerm) return;
      e.value = std::move(value);
      e.isTerm = isTerm;
      ++version_;
      return;
    }
  params_.push_back({name, std::move(value), isTerm});
  ++version_;
}

std::optional<std::string> LocalizationParams::GetParameterValue(const std::string& name) const {
  for (auto& e : params_)
    if (e.name == name) return e.value;
  return std::nullopt;
}

LocaParams LocalizationParams::Params() const {
  LocaParams out;
  // isTerm becomes the translate flag, so plain values are inserted without a lookup.
  for (auto& e : params_) out.push_back({e.name, e.value, e.isTerm});
  return out;
}

void LocalizationParams::OnLocalize() {
  if (auto* l = object().Get<Localize>()) l->OnLocalize(true);
}

TOLVA_ASSET(NamingScheme);
TOLVA_COMPONENT(Localize);
TOLVA_COMPONENT(LocalizationParams);

}  // namespace tolva
