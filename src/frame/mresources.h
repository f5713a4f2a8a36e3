#pragma once
// Numbered texts: every text the user sees has a number and a German and an English form, in two
// tables, "R" (the editor's own texts) and "G" (global commands and definition text).
//
// Rules:
// - The German form of text n is stored under n, the English form under n + 100000.
// - The language is chosen once per thread: LCID 1033 gives English, every other value German.
// - A text registered twice keeps its first form.
// - Looking up a number that is not registered gives "Resource <n> not found" and never fails; an
//   empty registered text is returned as "".
#include <cstdint>
#include <string>
#include <vector>

#include "platform/vb/variant.h"

namespace MResources {

inline constexpr int32_t kEnglishOffset = 100000;

struct TextEntry {
  int32_t number;
  const char* german;
  const char* english;
};

// Chooses the language from an LCID value (1031 German, 1033 English, any other German) and
// registers every text anew.
void InitResources(int32_t lcid);

// Registers element i of texts under number + i * 100000 (German, then English).
void AddResStringsR(int32_t number, const vb::SafeArray& texts);
void AddResStringsG(int32_t number, const vb::SafeArray& texts);

std::string LoadResStringR(int32_t number);
std::string LoadResStringG(int32_t number);

// 0 for German, 100000 for English.
int32_t LangOffset();
bool IsEnglish();

// Registers the general texts (R 10 to 12); the full table registers them again, which is ignored.
void FillGeneralResStrings();

// Drops the tables and returns to German, as at the start of a thread (tests).
void Reset();

}  // namespace MResources

namespace MResourceTable {
const std::vector<MResources::TextEntry>& TableR();
const std::vector<MResources::TextEntry>& TableG();
// Registers every text of both tables.
void FillResStrings();
}  // namespace MResourceTable
