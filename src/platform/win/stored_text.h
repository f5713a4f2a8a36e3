#pragma once
// The stored form of texts: a language column holds a text as the bytes of the language's
// default ANSI code page, each byte kept as one character of the system ANSI code page. These
// conversions serve the command scripts and the translator exchange alike.
//
// Rules this module guarantees:
// - UnicodeToStored: text -> bytes of the language's code page ("?" for what it lacks) -> one
//   system-code-page character per byte. StoredToUnicode is the reverse: each character -> its
//   system-code-page byte ("?" for a character that code page lacks) -> text in the language's
//   code page. For text of the language's code page they are each other's inverse; for a
//   language whose code page is the system's they leave such text unchanged.
// - The empty text stays empty for every locale, known or not.
// - A locale without an ANSI code page (or an unknown one) follows the caller's rule:
//   NoCodePage::KeepText leaves the text unchanged in both directions; NoCodePage::UseSystem
//   converts with the system ANSI code page (so characters it lacks become "?" on the way in).
// - Nothing fails for the locales' code pages, which are all supported; a code page that cannot
//   be converted raises error 5.
// - Nothing is lost without notice: UnicodeToStored tells the caller (`lost`) which characters the
//   code page lacks (each once, in the order they first occur; "" when none), and
//   LostCharactersLine words that for the user: which text, which language, which characters.
//   Text that is not valid UTF-8 counts as U+FFFD there. StoredToUnicode tells (`unreadable`) the
//   characters of a text that is no stored form (characters the system code page lacks) and
//   U+FFFD for byte sequences the language's code page does not define, each once.
// - Since the system code page is single-byte, a stored text has as many characters as the
//   language's code page needed bytes, and every stored byte survives StoredToUnicode followed
//   by UnicodeToStored for single-byte language code pages.
#include <string>
#include <string_view>

#include "platform/win/locale.h"

namespace win {

enum class NoCodePage {
  KeepText,   // the text is stored as it is (the command scripts' rule)
  UseSystem,  // the system ANSI code page stands in (the translator exchange's rule)
};

// The locale ID of a language column name: the leading decimal number after the first
// character, rounded to a whole number ("L1049" -> 1049, "L10.5x" -> 10); 0 when there is none
// or it does not fit a locale ID.
LCID LanguageColumnLocale(std::string_view columnName);

// The code page a language's texts are stored in: its default ANSI code page, 0 when none.
int StoredCodePage(LCID lcid);

// `lost`, when given, receives the characters that became "?" (see the rules).
std::string UnicodeToStored(std::string_view text, LCID lcid, NoCodePage rule, std::string* lost = nullptr);
// `unreadable`, when given, receives what cannot be read back as the language's text (see the
// rules); "" when the text converts whole.
std::string StoredToUnicode(std::string_view stored, LCID lcid, NoCodePage rule, std::string* unreadable = nullptr);

// The same for a language column named "L" and the locale ID.
std::string UnicodeToStoredForColumn(std::string_view text, std::string_view columnName, NoCodePage rule,
                                     std::string* lost = nullptr);
std::string StoredToUnicodeForColumn(std::string_view stored, std::string_view columnName, NoCodePage rule,
                                     std::string* unreadable = nullptr);

// The characters of `text` that `codePage` lacks (CodePageAcp: the system's), each once, in the
// order they first occur.
std::string CharactersLacking(int codePage, std::string_view text);

// The user's line about characters a text lost: `what` names the text ("Index text A.t1"), e.g.
//   Index text A.t1, language 1049 (code page 1251): the characters "Ä€" cannot be stored and
//   became "?"
// (one line). The code page is the one UnicodeToStored used under `rule`. Where the text was
// refused instead of stored with "?" (an edit that keeps the old text), the line ends
//   cannot be stored; the text was not changed
enum class LostText { BecameQuestionMarks, Refused };
std::string LostCharactersLine(std::string_view what, LCID lcid, NoCodePage rule, std::string_view lost,
                               LostText outcome = LostText::BecameQuestionMarks);

// A stored text as a font of the given Windows character set shows it: each character -> its
// system-code-page byte -> text in the character set's code page (CodePageOfCharset). Measuring
// and drawing a stored text in a language's font go through this.
std::string StoredTextForCharset(std::string_view stored, int charset);

}  // namespace win
