/*
 * Keeps the numbered German and English texts in one map per thread and looks them up by table
 * letter and number. InitResources sets the language offset, starts an empty map and fills it from
 * TableR and TableG. Both languages are stored, and the offset picks one at lookup, so a thread
 * needs its own InitResources call before lookups find texts.
 */
#include "frame/mresources.h"

#include <memory>
#include <unordered_map>

namespace MResources {
namespace {

struct Tables {
  std::unordered_map<std::string, std::string> texts;  // key: table letter + number
};

thread_local std::unique_ptr<Tables> g_colRes;
thread_local int32_t g_langOffset = 0;

// Creates the map on first use, so a lookup before InitResources gives the "not found" text
// instead of failing.
Tables& Res() {
  if (!g_colRes) g_colRes = std::make_unique<Tables>();
  return *g_colRes;
}

std::string Key(char table, int64_t number) { return std::string(1, table) + std::to_string(number); }

// The position counts from LBound, so arrays of any lower bound work: for number 10 the first
// element goes to "R10", the second to "R100010". An element that is no string is skipped but
// still uses up its position.
void Add(char table, int32_t number, const vb::SafeArray& texts) {
  if (texts.Dimensions() != 1) return;
  for (int32_t i = texts.LBound(); i <= texts.UBound(); ++i) {
    const vb::Variant& v = texts.At(i);
    if (!v.IsString()) continue;
    // A key already present keeps its first text.
    Res().texts.emplace(
        Key(table, static_cast<int64_t>(number) + static_cast<int64_t>(i - texts.LBound()) * kEnglishOffset),
        v.AsString());
  }
}

void AddPair(char table, const TextEntry& e) {
  Res().texts.emplace(Key(table, e.number), e.german);
  Res().texts.emplace(Key(table, static_cast<int64_t>(e.number) + kEnglishOffset), e.english);
}

// The offset goes into the key only; the "not found" text names the number the caller asked for.
std::string Load(char table, int32_t number) {
  auto it = Res().texts.find(Key(table, static_cast<int64_t>(number) + g_langOffset));
  if (it != Res().texts.end()) return it->second;
  return "Resource " + std::to_string(number) + " not found";
}

}  // namespace

void InitResources(int32_t lcid) {
  if (lcid == 1031) {
    g_langOffset = 0;
  } else if (lcid == 1033) {
    g_langOffset = kEnglishOffset;
  }
  g_colRes = std::make_unique<Tables>();
  FillGeneralResStrings();
  MResourceTable::FillResStrings();
}

void AddResStringsR(int32_t number, const vb::SafeArray& texts) { Add('R', number, texts); }
void AddResStringsG(int32_t number, const vb::SafeArray& texts) { Add('G', number, texts); }

std::string LoadResStringR(int32_t number) { return Load('R', number); }
std::string LoadResStringG(int32_t number) { return Load('G', number); }

int32_t LangOffset() { return g_langOffset; }
bool IsEnglish() { return g_langOffset == kEnglishOffset; }

void FillGeneralResStrings() {
  for (const TextEntry& e : MResourceTable::TableR()) {
    if (e.number >= 10 && e.number <= 12) AddPair('R', e);
  }
}

void Reset() {
  g_colRes.reset();
  g_langOffset = 0;
}

}  // namespace MResources

namespace MResourceTable {
void FillResStrings() {
  for (const MResources::TextEntry& e : TableR())
    MResources::AddResStringsR(e.number, vb::SafeArray::FromList({vb::Variant(e.german), vb::Variant(e.english)}));
  for (const MResources::TextEntry& e : TableG())
    MResources::AddResStringsG(e.number, vb::SafeArray::FromList({vb::Variant(e.german), vb::Variant(e.english)}));
}
}  // namespace MResourceTable
