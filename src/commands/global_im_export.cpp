#include "commands/global_im_export.h"

#include <unordered_set>
#include <vector>

#include "commands/value_text.h"
#include "frame/mresources.h"
#include "platform/vb/conversions.h"

namespace {

using ValueText::EqualsNoCase;
using ValueText::TrimBlanks;

constexpr std::string_view kCrLf = "\r\n";

void RemoveNul(std::string& s) {
  if (s.find('\0') == std::string::npos) return;
  std::erase(s, '\0');
}

// Position of the first '"' or CR from `from` on (npos when none). A plain loop: find_first_of
// asks memchr once per character.
size_t FindQuoteOrCr(std::string_view s, size_t from = 0) {
  for (size_t i = from; i < s.size(); ++i)
    if (s[i] == '"' || s[i] == '\r') return i;
  return std::string_view::npos;
}

bool NeedsQuotes(std::string_view s) {
  if (s.empty()) return false;
  if (s.front() == ' ' || s.back() == ' ' || s.front() == '<') return true;
  for (char c : s)
    if (c == '\t' || c == '\r' || c == '\n' || c == '"') return true;
  return false;
}

void AppendQuoted(std::string& out, std::string_view s) {
  out += '"';
  for (char c : s) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

// The quoted part open before `from` is closed by a '"' that ends a field: followed by TAB, CR LF
// or the end of the text.
bool QuoteClosesAsField(std::string_view t, size_t from) {
  size_t pos = from;
  while (true) {
    size_t p = t.find('"', pos);
    if (p == std::string_view::npos) return false;
    if (p + 1 < t.size() && t[p + 1] == '"') {
      pos = p + 2;
      continue;
    }
    return p + 1 == t.size() || t[p + 1] == '\t' || (t[p + 1] == '\r' && p + 2 < t.size() && t[p + 2] == '\n');
  }
}

// A quote opens a field when only blanks stand before it in its line, or a TAB right before it.
bool OpensField(std::string_view t, size_t lineStart, size_t at) {
  if (at > lineStart && t[at - 1] == '\t') return true;
  for (size_t i = lineStart; i < at; ++i)
    if (t[i] != ' ') return false;
  return true;
}

// Lines end at CR LF. Only a quoted part that opened its field runs on over a CR LF, and only when
// a quote closes it later as a field ends; a quote inside a field ends with its line, so a stray
// '"' in a hand-written value cannot swallow the lines after it.
std::vector<std::string_view> SplitLines(std::string_view t) {
  std::vector<std::string_view> lines;
  size_t start = 0;      // where the current record line begins
  size_t lineStart = 0;  // where the current physical line begins (for the field test)
  size_t i = 0;
  enum class Quote { None, Field, Inline } quote = Quote::None;
  const size_t n = t.size();
  while (true) {
    i = FindQuoteOrCr(t, i);
    if (i == std::string_view::npos) break;
    if (t[i] == '"') {
      if (quote != Quote::None) {
        if (i + 1 < n && t[i + 1] == '"') {
          i += 2;
          continue;
        }
        quote = Quote::None;
      } else {
        quote = OpensField(t, lineStart, i) ? Quote::Field : Quote::Inline;
      }
      ++i;
      continue;
    }
    if (i + 1 < n && t[i + 1] == '\n') {
      if (quote == Quote::Field && QuoteClosesAsField(t, i + 2)) {
        i += 2;
        lineStart = i;
        continue;
      }
      lines.push_back(t.substr(start, i - start));
      i += 2;
      start = lineStart = i;
      quote = Quote::None;
      continue;
    }
    ++i;
  }
  lines.push_back(t.substr(start));
  return lines;
}

bool IsBlankLine(std::string_view s) {
  for (char c : s)
    if (c != ' ' && c != '\t' && c != '\r') return false;
  return true;
}

// Leading TABs go; trailing TABs go from the third position on.
std::string_view TrimTabs(std::string_view s) {
  size_t b = 0;
  while (b < s.size() && s[b] == '\t') ++b;
  s.remove_prefix(b);
  while (s.size() > 2 && s.back() == '\t') s.remove_suffix(1);
  return s;
}

bool IsTagLine(std::string_view treated) {
  std::string_view s = TrimTabs(treated);
  return !s.empty() && s.front() == '<' && s.find('>') == s.size() - 1;
}

// Splits one line into fields; an unquoted CR counts as a blank.
// A line without quotes and CRs: its fields are views into the line.
bool SplitPlainFields(std::string_view line, std::vector<std::string_view>& views) {
  if (FindQuoteOrCr(line) != std::string_view::npos) return false;
  views.clear();
  size_t start = 0;
  while (true) {
    size_t p = line.find('\t', start);
    if (p == std::string_view::npos) {
      views.push_back(line.substr(start));
      return true;
    }
    views.push_back(line.substr(start, p - start));
    start = p + 1;
  }
}

// False when a quoted part is still open at the end of the line.
bool ParseFields(std::string_view line, std::vector<std::string>& fields) {
  fields.clear();
  fields.emplace_back();
  bool inQuote = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (inQuote) {
      if (c == '"') {
        if (i + 1 < line.size() && line[i + 1] == '"') {
          fields.back() += '"';
          ++i;
        } else {
          inQuote = false;
        }
      } else {
        fields.back() += c;
      }
      continue;
    }
    switch (c) {
      case '"':
        inQuote = true;
        break;
      case '\t':
        fields.emplace_back();
        break;
      case '\r':
        fields.back() += ' ';
        break;
      default:
        fields.back() += c;
    }
  }
  return !inQuote;
}

// The number (from 1) of the text line at which `at` (a position inside `text`) stands.
size_t LineNumber(std::string_view text, const char* at) {
  size_t n = 1;
  const size_t end = static_cast<size_t>(at - text.data());
  for (size_t p = text.find("\r\n"); p != std::string_view::npos && p < end; p = text.find("\r\n", p + 2)) ++n;
  return n;
}

double NumberOf(const vb::Variant& v) {
  double d = 0;
  if (vb::NumericValue(v, d)) return d;
  if (v.IsString()) return ValueText::LeadingNumber(v.AsString());
  vb::Raise(vb::err::TypeMismatch);
}

std::string FieldName(const vb::Variant& v) { return v.IsString() ? v.AsString() : ValueText::TextOf(v); }

}  // namespace

std::string CGlobalImExport::FormatValue(const vb::Variant& value, int32_t typeCode) {
  vb::Variant v = vb::ValueOf(value);
  if (v.IsNull() || v.IsEmpty()) return (typeCode == AdoType::Currency || typeCode == AdoType::Boolean) ? "0" : "";
  switch (typeCode) {
    case AdoType::SmallInt:
    case AdoType::Integer:
    case AdoType::Double:
      return ValueText::NumberText(NumberOf(v), 15);
    case AdoType::Single:
    case AdoType::Currency:
      return ValueText::NumberText(static_cast<float>(NumberOf(v)), 7);
    case AdoType::Boolean:
      return NumberOf(v) != 0 ? "-1" : "0";
    case AdoType::VarWChar: {
      std::string copy;
      const std::string& s = v.IsString() ? v.AsString() : (copy = ValueText::TextOf(v));
      if (!NeedsQuotes(s)) return s;
      std::string out;
      AppendQuoted(out, s);
      return out;
    }
    case AdoType::LongVarBinary: {
      static constexpr char kHex[] = "0123456789ABCDEF";
      std::string out;
      auto put = [&](uint8_t b) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
      };
      if (v.IsByteArray()) {
        for (uint8_t b : v.AsBytes()) put(b);
      } else if (v.IsString()) {
        for (char c : v.AsString()) put(static_cast<uint8_t>(c));
      }
      return out;
    }
    default:
      return {};
  }
}

std::string CGlobalImExport::ArrayToString(const vb::Variant& arr, const vb::Variant& DBFields,
                                           const vb::Variant& ExcludedFieldNames, bool ExclamateHeader) {
  auto fields = DBFields.IsObject() ? std::dynamic_pointer_cast<CDBFields>(DBFields.AsObject()) : nullptr;
  if (!fields) vb::Raise(vb::err::TypeMismatch);
  return ArrayToString(arr, *fields, ExcludedFieldNames, ExclamateHeader);
}

namespace {

// The header and the record lines of one section, for the descriptors and the names left out.
class LineWriter {
 public:
  LineWriter(const CDBFields& DBFields, const vb::Variant& ExcludedFieldNames, int32_t fieldCount) {
    std::unordered_set<std::string> excluded;
    if (ExcludedFieldNames.IsArray() && !ExcludedFieldNames.IsByteArray()) {
      for (const vb::Variant& e : ExcludedFieldNames.AsArray().Data()) excluded.insert(ValueText::Lower(FieldName(e)));
    } else if (ExcludedFieldNames.IsString()) {
      excluded.insert(ValueText::Lower(ExcludedFieldNames.AsString()));
    }
    if (fieldCount > DBFields.Count()) vb::Raise(vb::err::SubscriptOutOfRange);
    skip_.resize(static_cast<size_t>(fieldCount));
    types_.resize(static_cast<size_t>(fieldCount));
    bool firstName = true;
    for (int32_t i = 0; i < DBFields.Count(); ++i) {
      const CDBField& f = *DBFields.Item(i + 1);
      bool out = excluded.contains(ValueText::Lower(f.Name));
      if (!out) {
        if (!firstName) header_ += '\t';
        firstName = false;
        header_ += f.Name;
      }
      if (i < fieldCount) {
        skip_[static_cast<size_t>(i)] = out;
        types_[static_cast<size_t>(i)] = f.DataType;
      }
    }
  }
  const std::string& Header() const { return header_; }
  // One record line; value(i) is field i.
  template <class Value>
  void Append(std::string& out, Value&& value) const {
    const size_t lineStart = out.size();
    bool allEmpty = true;
    bool first = true;
    for (size_t i = 0; i < skip_.size(); ++i) {
      if (skip_[i]) continue;
      const vb::Variant& v = value(static_cast<int32_t>(i));
      if (!first) out += '\t';
      first = false;
      const size_t before = out.size();
      if (v.IsString() && types_[i] == AdoType::VarWChar && !NeedsQuotes(v.AsString()))
        out += v.AsString();
      else
        out += CGlobalImExport::FormatValue(v, types_[i]);
      if (out.size() != before) allEmpty = false;
    }
    if (allEmpty) out.insert(lineStart, "\"\"");
    out += kCrLf;
  }

 private:
  std::vector<bool> skip_;
  std::vector<int32_t> types_;
  std::string header_;
};

}  // namespace

std::string CGlobalImExport::ArrayToString(const vb::Variant& arr, const CDBFields& DBFields,
                                           const vb::Variant& ExcludedFieldNames, bool ExclamateHeader) {
  if (!arr.IsArray() || arr.IsByteArray()) return "";
  const vb::SafeArray& a = arr.AsArray();
  if (a.Dimensions() != 1 && a.Dimensions() != 2) return "";
  const int32_t fieldCount = a.Bounds()[0].count;
  const int32_t recordCount = a.Dimensions() == 2 ? a.Bounds()[1].count : 1;
  const LineWriter writer(DBFields, ExcludedFieldNames, fieldCount);

  std::string out;
  out.reserve(writer.Header().size() + static_cast<size_t>(recordCount) * (static_cast<size_t>(fieldCount) * 12 + 2));
  if (!ExclamateHeader) {
    out += writer.Header();
    out += kCrLf;
  }
  const std::string statusText = MResources::LoadResStringG(203);
  const std::vector<vb::Variant>& data = a.Data();
  for (int32_t j = 0; j < recordCount; ++j) {
    writer.Append(out, [&](int32_t i) -> const vb::Variant& { return data[static_cast<size_t>(j) * fieldCount + i]; });
    RaiseStatus(statusText, j, recordCount);
  }
  // The joining of the lines reports as PasteTogetherArrayOfStrings does.
  if (Status) {
    const std::string joinText = MResources::LoadResStringG(200);
    for (int32_t i = ExclamateHeader ? 1 : 0; i <= recordCount; ++i) RaiseStatus(joinText, i, recordCount);
  }
  RemoveNul(out);
  return out;
}

int64_t CGlobalImExport::AppendRows(std::string& out, const CDBFields& DBFields, const vb::Variant& ExcludedFieldNames,
                                    const std::function<bool(std::vector<vb::Variant>&)>& next) {
  const LineWriter writer(DBFields, ExcludedFieldNames, DBFields.Count());
  const size_t start = out.size();
  std::vector<vb::Variant> row(static_cast<size_t>(DBFields.Count()));
  const std::string statusText = MResources::LoadResStringG(203);
  int64_t records = 0;
  while (next(row)) {
    if (records == 0) {  // as a table of rows: no header without a record
      out += writer.Header();
      out += kCrLf;
    }
    writer.Append(out, [&](int32_t i) -> const vb::Variant& { return row[static_cast<size_t>(i)]; });
    if (++records % 1000 == 0) RaiseStatus(statusText, 0, 1);
  }
  RaiseStatus(statusText, 1, 1);
  if (out.find('\0', start) != std::string::npos) {
    std::string tail = out.substr(start);
    RemoveNul(tail);
    out.resize(start);
    out += tail;
  }
  return records;
}

std::string CGlobalImExport::PasteTogetherArrayOfStrings(const vb::Variant& StringArray, int32_t StartLine,
                                                         bool SuppressDoubleCrLF) {
  const std::string statusText = MResources::LoadResStringG(200);
  if (!StringArray.IsArray() || StringArray.IsByteArray()) {
    RaiseStatus(statusText, 1, 1);
    return ValueText::TextOf(StringArray);
  }
  const vb::SafeArray& a = StringArray.AsArray();
  if (a.Dimensions() != 1) return "";
  std::string out;
  const int32_t upper = a.UBound(1);
  for (int32_t i = StartLine; i <= upper; ++i) {
    out += ValueText::TextOf(a.At(i));
    out += kCrLf;
    RaiseStatus(statusText, i, upper);
  }
  if (SuppressDoubleCrLF) {
    std::string joined;
    joined.reserve(out.size());
    size_t pos = 0;
    while (true) {
      size_t p = out.find("\r\n\r\n", pos);
      if (p == std::string::npos) break;
      joined.append(out, pos, p - pos);
      joined += kCrLf;
      pos = p + 4;
    }
    joined.append(out, pos, std::string::npos);
    out = std::move(joined);
  }
  return out;
}

vb::Variant CGlobalImExport::DefinitionFromCSVToArray(std::string& DefinitionName, std::string& sCSV) {
  RemoveNul(sCSV);
  return DefinitionFromCSVToArray(std::string_view(DefinitionName), std::string_view(sCSV));
}

void CGlobalImExport::NoteProblem(std::string line) {
  if (problems_.size() < kMaxProblems)
    problems_.push_back(std::move(line));
  else
    ++moreProblems_;
}

std::vector<std::string> CGlobalImExport::Problems() const {
  std::vector<std::string> out = problems_;
  if (moreProblems_) out.push_back("and " + std::to_string(moreProblems_) + " more lines like these");
  return out;
}

vb::Variant CGlobalImExport::DefinitionFromCSVToArray(std::string_view DefinitionName, std::string_view text) {
  problems_.clear();
  moreProblems_ = 0;
  std::string cleaned;
  if (text.find('\0') != std::string_view::npos) {
    cleaned.assign(text);
    RemoveNul(cleaned);
    text = cleaned;
  }
  if (text.empty()) return {};
  const std::vector<std::string_view> lines = SplitLines(text);
  const std::string wanted = "<" + std::string(TrimBlanks(DefinitionName)) + ">";
  const std::string statusText = MResources::LoadResStringG(201) + std::string(DefinitionName);
  const int32_t last = static_cast<int32_t>(lines.size()) - 1;

  std::vector<vb::Variant> records;
  std::vector<std::string> header;
  std::vector<vb::Variant> headerNames;
  std::vector<std::string> fields;
  std::vector<std::string_view> views;
  bool open = false;
  bool hasHeader = false;
  const std::string section(TrimBlanks(DefinitionName));
  auto problem = [&](std::string_view at, const std::string& what) {
    NoteProblem("line " + std::to_string(LineNumber(text, at.data())) + " of <" + section + ">: " + what);
  };
  for (int32_t i = 0; i <= last; ++i) {
    RaiseStatus(statusText, i, last);
    std::string_view line = TrimBlanks(lines[static_cast<size_t>(i)]);
    if (IsBlankLine(line)) continue;
    if (IsTagLine(line)) {
      open = EqualsNoCase(TrimTabs(line), wanted);
      if (!open) continue;
      header.assign(1, std::string());
      headerNames.assign(1, vb::Variant(std::string()));
      hasHeader = false;
      if (i < last) {
        std::string_view next = TrimBlanks(lines[static_cast<size_t>(i) + 1]);
        if (IsBlankLine(next)) {
          ++i;
        } else if (!IsTagLine(next)) {
          if (!ParseFields(next, header)) problem(next, "a quotation mark is never closed");
          ++i;
          hasHeader = true;
          headerNames.clear();
          for (const auto& h : header) headerNames.emplace_back(h);
        }
      }
      continue;
    }
    if (!open) continue;
    const bool plain = SplitPlainFields(line, views);
    if (!plain && !ParseFields(line, fields)) problem(line, "a quotation mark is never closed");
    const size_t count = plain ? views.size() : fields.size();
    if (!hasHeader)
      problem(line, "the section has no header line");
    else if (count != headerNames.size())
      problem(line, std::to_string(count) + " values for " + std::to_string(headerNames.size()) + " field names");
    const size_t n = std::min(count, headerNames.size());
    if (n == 0) continue;
    vb::SafeArray rec({vb::Bound{0, 2}, vb::Bound{0, static_cast<int32_t>(n)}});
    std::vector<vb::Variant>& d = rec.Data();
    for (size_t c = 0; c < n; ++c) {
      d[2 * c] = headerNames[c];
      d[2 * c + 1] = plain ? vb::Variant(views[c]) : vb::Variant(std::move(fields[c]));
    }
    records.emplace_back(std::move(rec));
  }
  if (records.empty()) return vb::Null;
  return vb::SafeArray::FromList(std::move(records));
}

int CGlobalImExport::ArrayDimensions(const vb::Variant& value) {
  if (value.IsByteArray()) return 1;
  if (!value.IsArray()) return 0;
  return value.AsArray().Dimensions();
}

vb::Variant CGlobalImExport::ConvertArrayOfArraysTo2DArray(const vb::Variant& arr) {
  if (!arr.IsArray() || arr.IsByteArray()) return {};
  std::vector<const vb::SafeArray*> rows;
  int32_t fieldCount = -1;
  for (const vb::Variant& e : arr.AsArray().Data()) {
    if (!e.IsArray() || e.IsByteArray() || e.AsArray().Dimensions() != 2 || e.AsArray().Bounds()[1].count < 1) continue;
    const vb::SafeArray& t = e.AsArray();
    if (fieldCount < 0) fieldCount = t.Bounds()[0].count;
    if (t.Bounds()[0].count < fieldCount) continue;
    rows.push_back(&t);
  }
  if (rows.empty()) return {};
  vb::SafeArray out({vb::Bound{0, fieldCount}, vb::Bound{0, static_cast<int32_t>(rows.size())}});
  for (size_t j = 0; j < rows.size(); ++j) {
    const vb::SafeArray& t = *rows[j];
    for (int32_t c = 0; c < fieldCount; ++c) out.At(c, static_cast<int32_t>(j)) = t.At(t.LBound(1) + c, t.LBound(2));
  }
  return out;
}

int32_t CGlobalImExport::GetParameterIndex(const vb::Variant& v, std::string_view ParameterName) {
  if (ArrayDimensions(v) != 2 || v.IsByteArray()) return 0;
  const vb::SafeArray& a = v.AsArray();
  const int32_t cols = a.Bounds()[1].count;
  for (int32_t c = 0; c < cols; ++c) {
    const vb::Variant& name = a.At(a.LBound(1), a.LBound(2) + c);
    // A text name is compared where it is: a paste asks each of its records for its names.
    if (name.IsString() ? EqualsNoCase(name.AsString(), ParameterName) : EqualsNoCase(FieldName(name), ParameterName))
      return c;
  }
  return cols;
}

bool CGlobalImExport::GetParameterValue(const vb::Variant& v, std::string_view ParameterName,
                                        std::string& Parametervalue) {
  if (ArrayDimensions(v) != 2 || v.IsByteArray()) return false;
  const vb::SafeArray& a = v.AsArray();
  if (a.Bounds()[0].count < 2) return false;
  int32_t c = GetParameterIndex(v, ParameterName);
  if (c >= a.Bounds()[1].count) return false;
  Parametervalue = ValueText::TextOf(a.At(a.LBound(1) + 1, a.LBound(2) + c));
  return true;
}

bool CGlobalImExport::GetTDBGridSelection(vb::Variant& arrids, const vb::Variant& tdb, std::string_view IdField) {
  if (!tdb.IsObject() || tdb.IsNothing()) vb::Raise(vb::err::ObjectRequired);
  vb::Variant sel = tdb.AsObject()->GetProperty("SelBookmarks");
  if (!sel.IsObject() || sel.IsNothing()) vb::Raise(vb::err::ObjectRequired);
  const int32_t count = ValueText::RoundToLong(NumberOf(vb::ValueOf(sel.AsObject()->GetProperty("Count"))));
  if (count <= 0) return false;
  vb::Variant name{std::string(IdField)};
  vb::Variant column = tdb.AsObject()->GetProperty("Columns", std::span<const vb::Variant>(&name, 1));
  if (!column.IsObject() || column.IsNothing()) vb::Raise(vb::err::ObjectRequired);
  std::vector<vb::Variant> ids;
  ids.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    vb::Variant index(i);
    vb::Variant bookmark = sel.AsObject()->GetProperty("Item", std::span<const vb::Variant>(&index, 1));
    // CellValue is a property with an argument: the grid refuses it as a method.
    ids.push_back(vb::ValueOf(column.AsObject()->GetProperty("CellValue", std::span<const vb::Variant>(&bookmark, 1))));
  }
  arrids = vb::SafeArray::FromList(std::move(ids));
  return true;
}

int32_t CGlobalImExport::StatusMaxFromArrays(std::initializer_list<InPlace> values) {
  int32_t sum = 0;
  for (const InPlace& each : values) {
    const vb::Variant& v = each.value;
    int d = ArrayDimensions(v);
    if (v.IsByteArray())
      sum += static_cast<int32_t>(v.AsBytes().size()) - 1;
    else if (d == 1)
      sum += v.AsArray().UBound(1);
    else if (d == 2)
      sum += v.AsArray().UBound(2);
  }
  return sum;
}
