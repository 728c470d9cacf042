/*
 * Turns a message record into display text. OnAfterRead caches the kind named by textType in
 * _textType, and GetLocalizedString chooses by that cache, so code that sets textType itself must
 * call OnAfterRead again. GetText adds the styling on top, and JoinSnippets chains the styled
 * texts of several messages.
 */
#include "model/message_text.h"

#include "engine/core/enum_members.h"
#include "engine/services/loca.h"

TOLVA_ENUM_MEMBERS(tolva::model::MessageText::MessageTextType, Raw, Loca, InlineLoca);

namespace tolva::model {

namespace {

/// The type of that name; Raw for no text or any other.
MessageText::MessageTextType ParseType(const Str& type) {
  auto t = type ? EnumFromName<MessageText::MessageTextType>(*type) : std::nullopt;
  return t.value_or(MessageText::MessageTextType::Raw);
}

std::string CurrentLanguage() {
  auto* loca = CurrentLocalization();
  return loca ? loca->CurrentCode() : std::string();
}

}  // namespace

void MessageText::OnAfterRead() { _textType = ParseType(textType); }

Ptr<MessageText> MessageText::FromLocaKey(Str key) {
  auto t = std::make_shared<MessageText>();
  t->text = std::move(key);
  t->textType = "Loca";
  // Must follow the assignment of textType: _textType starts as Raw, and the key would otherwise
  // be shown untranslated.
  t->OnAfterRead();
  return t;
}

Ptr<MessageText> MessageText::FromRawString(Str text) {
  auto t = std::make_shared<MessageText>();
  t->text = std::move(text);
  t->textType = "Raw";
  t->OnAfterRead();
  return t;
}

Str MessageText::GetLocalizedString(const LocaParams* locaParams) const {
  if (!text) return std::nullopt;
  switch (_textType) {
    case MessageTextType::InlineLoca: {
      if (!loca) return text;
      if (auto it = loca->find(CurrentLanguage()); it != loca->end()) return it->second;
      if (auto it = loca->find("en"); it != loca->end()) return it->second;
      return text;
    }
    case MessageTextType::Loca: {
      std::string key = *text;
      // Works on a copy, so text keeps its backslashes: "menu\play" is looked up as "menu/play".
      std::replace(key.begin(), key.end(), '\\', '/');
      return Translate(key, locaParams ? *locaParams : LocaParams{});
    }
    case MessageTextType::Raw: break;
  }
  return text;
}

Str MessageText::GetText(bool styled, const LocaParams* locaParams) const {
  Str s = GetLocalizedString(locaParams);
  if (!styled || !s) return s;
  std::string out;
  size_t start = 0;
  while (start <= s->size()) {
    // Without a further space find gives npos, which min cuts to the text's size; the next start
    // is then size + 1 and ends the loop, where npos + 1 would wrap to 0 and start over. In "a  b"
    // the second space gives end == start and adds no word.
    size_t end = std::min(s->find(' ', start), s->size());
    if (end > start) out += AddHashtagStyleToWord(std::string_view(*s).substr(start, end - start)) + " ";
    start = end + 1;
  }
  return out;
}

std::string MessageText::AddHashtagStyleToWord(std::string_view word) {
  if (word.starts_with('#') || word.starts_with('@')) return "<style=Hashtag>" + std::string(word) + "</style>";
  return std::string(word);
}

std::string MessageText::JoinSnippets(const RefArray<MessageText>& snippets, const LocaParams* locaParams) {
  std::string out;
  if (!snippets) return out;
  for (auto& s : *snippets) {
    if (!s) continue;
    Str plain = s->GetText(true);
    if (plain && !plain->empty()) out += s->GetText(true, locaParams).value_or("") + " ";
  }
  return out;
}

}  // namespace tolva::model
