#pragma once
// Texts the player reads: a literal, a localisation key, or per-language texts written inline.
#include "model/record.h"

namespace tolva::model {

/// Named parameters of a localisation key.
using LocaParams = std::map<std::string, std::string, std::less<>>;

/// A text as the backend sends it; `GetText` resolves it in the current language.
struct MessageText {
  Str text{};
  Str textType{};
  Dict<std::string> loca{};
  enum class MessageTextType : int32_t { Raw, Loca, InlineLoca };
  /// `textType` as read; an absent or unknown type is Raw. Not saved.
  MessageTextType _textType = MessageTextType::Raw;

  static Ptr<MessageText> FromLocaKey(Str key);
  static Ptr<MessageText> FromRawString(Str text);
  /// The text in the current language: none without text; the key translated for Loca; the current
  /// language's entry, else "en", else `text` for InlineLoca.
  Str GetLocalizedString(const LocaParams* locaParams = nullptr) const;
  /// Styled: single spaces between the words, hashtags and mentions marked, one trailing space.
  Str GetText(bool styled, const LocaParams* locaParams = nullptr) const;
  std::string ToString() const { return GetText(true).value_or(""); }
  /// A word starting with "#" or "@" wrapped in the hashtag style; any other word unchanged.
  static std::string AddHashtagStyleToWord(std::string_view word);
  /// The styled texts of the non-empty snippets, each followed by one space.
  static std::string JoinSnippets(const RefArray<MessageText>& snippets, const LocaParams* locaParams = nullptr);
  void OnAfterRead();
  void Describe(Fields& f) { f("text", text)("textType", textType)("loca", loca); }
};
}  // namespace tolva::model
