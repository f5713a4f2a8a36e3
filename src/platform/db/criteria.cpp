/*
 * Turns the text of a row condition into a tree of CriteriaNode and answers it in two ways: by
 * testing a row in memory, or by writing an SQL condition whose literals are bound separately.
 * Criteria::Parse runs a recursive-descent Parser and then estimates from the tree whether SQLite
 * can take the SQL. Eval and Sql walk the same tree, so a change to a rule for Null, text, Boolean
 * or binary fields in one needs its counterpart in the other. Column indexes are fixed while
 * parsing, so the rows and column lists passed later must use the same field order.
 */
#include "platform/db/criteria.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/db/sql_functions.h"
#include "platform/vb/conversions.h"

namespace db {

namespace {

[[noreturn]] void Bad(std::string_view text, std::string_view why) {
  RaiseAdo(ado_err::InvalidArgument, "Invalid criteria \"" + std::string(text) + "\": " + std::string(why) + ".");
}

// The dot belongs to a word so that Table.Column reads as one name, and bytes from 0x80 up keep
// UTF-8 letters in it. The cast matters because isalnum is undefined for a negative char.
bool IsWordChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || static_cast<unsigned char>(c) >= 0x80;
}

bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// A whole text that is a decimal number ("5", "-100", "1.5", "+2").
bool ParseWholeNumber(std::string_view s, double& out) {
  if (s.empty()) return false;
  size_t i = 0;
  if (s[i] == '+' || s[i] == '-') ++i;
  bool digits = false, point = false;
  for (; i < s.size(); ++i) {
    if (std::isdigit(static_cast<unsigned char>(s[i])))
      digits = true;
    else if (s[i] == '.' && !point)
      point = true;
    else if ((s[i] == 'e' || s[i] == 'E') && digits) {
      // strtod needs a terminated string, which a view does not promise, hence the copy. It must
      // reach the end of the text: "1e3" gives 1000, while "1e" stops at the "e" and is no number.
      std::string rest(s);
      char* end = nullptr;
      out = std::strtod(rest.c_str(), &end);
      return end && *end == '\0';
    } else
      return false;
  }
  // A lone sign or point, such as "-" or ".", gets this far without a digit and is refused.
  if (!digits) return false;
  out = std::strtod(std::string(s).c_str(), nullptr);
  return true;
}

bool IsBinaryType(int32_t t) { return t == adBinary || t == adVarBinary || t == adLongVarBinary; }

// Days since 1899-12-30 of a civil date.
double DateSerial(int y, int m, int d) {
  // The year is counted from March, which puts the leap day at its end; January and February
  // belong to the year before.
  y -= m <= 2;
  // Rounds down for negative years too, since C++ division would round them towards zero; yoe then
  // stays within 0 to 399.
  int era = (y >= 0 ? y : y - 399) / 400;
  int yoe = y - era * 400;
  int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  long days = static_cast<long>(era) * 146097 + doe - 719468;  // since 1970-01-01
  // 25569 is the serial of 1970-01-01. For that date era is 4, yoe 369, doy 306 and doe 135080, so
  // days comes to 0 and the result is 25569.
  return static_cast<double>(days + 25569);
}

// A whole number of at most four digits (with an optional sign and leading blanks, as the date
// parts were always read); false for anything longer, so no part can overflow the date arithmetic.
bool DatePart(std::string_view s, size_t& i, int& out) {
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  size_t start = i;
  int v = 0;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
    if (i - start == 4) return false;
    v = v * 10 + (s[i++] - '0');
  }
  if (i == start) return false;
  out = negative ? -v : v;
  return true;
}

// The separators choose the order of the parts, so 2024-03-01, 03/01/2024 and 01.03.2024 all give
// serial 45352. Both separators must be the same character, and apart from blanks nothing may
// follow the third part.
bool ParseDate(std::string_view s, double& serial) {
  int a = 0, b = 0, c = 0;
  size_t i = 0;
  if (!DatePart(s, i, a) || i >= s.size()) return false;
  char s1 = s[i++];
  if (!DatePart(s, i, b) || i >= s.size()) return false;
  char s2 = s[i++];
  if (!DatePart(s, i, c)) return false;
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  if (i != s.size()) return false;
  if (s1 == '-' && s2 == '-')
    serial = DateSerial(a, b, c);  // yyyy-mm-dd
  else if (s1 == '/' && s2 == '/')
    serial = DateSerial(c, a, b);  // mm/dd/yyyy
  else if (s1 == '.' && s2 == '.')
    serial = DateSerial(c, b, a);  // dd.mm.yyyy
  else
    return false;
  return true;
}

// Recursive descent from the weakest binding to the strongest: OR, AND, NOT or parentheses, then
// one comparison. The methods share the position i_ and leave it just past what they consumed.
// Errors leave by exception through Bad, so no method has to restore the state of a failed parse.
class Parser {
 public:
  Parser(std::string_view text, const std::function<int(std::string_view)>& resolve) : s_(text), resolve_(resolve) {}

  std::unique_ptr<CriteriaNode> Run() {
    SkipBlanks();
    if (i_ >= s_.size()) Bad(s_, "empty criteria");
    auto node = ParseOr();
    SkipBlanks();
    // ParseOr stops at the first thing it cannot join to the condition, such as a surplus ")".
    // Text left over is therefore an error, reported with a position counted from 1.
    if (i_ < s_.size()) Bad(s_, "unexpected text at position " + std::to_string(i_ + 1));
    return node;
  }

 private:
  void SkipBlanks() {
    while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_]))) ++i_;
  }

  // The keyword at the current position (a whole word), without consuming it.
  bool PeekKeyword(std::string_view kw) {
    // Blanks are skipped even when the keyword then does not match, so i_ may move on a false
    // result, though never past a visible character.
    SkipBlanks();
    if (i_ + kw.size() > s_.size()) return false;
    if (!SameWord(s_.substr(i_, kw.size()), kw)) return false;
    size_t end = i_ + kw.size();
    // The keyword must end at a word boundary: "OR" is not found in "ORDER", but "NOT(" does hold
    // NOT.
    return end == s_.size() || !IsWordChar(s_[end]);
  }
  bool TakeKeyword(std::string_view kw) {
    if (!PeekKeyword(kw)) return false;
    i_ += kw.size();
    return true;
  }

  // A chain of terms joined by one keyword is one node; a term that is itself such a chain (in
  // parentheses) gives its terms to it.
  template <class Next>
  std::unique_ptr<CriteriaNode> ParseChain(std::string_view keyword, CriteriaNode::Kind kind, Next next) {
    auto first = (this->*next)();
    // A single term is returned as it is, without a wrapper, which is why And and Or nodes have at
    // least two terms.
    if (!PeekKeyword(keyword)) return first;
    auto n = std::make_unique<CriteriaNode>();
    n->kind = kind;
    auto add = [&](std::unique_ptr<CriteriaNode> term) {
      // Flattening keeps the tree shallow: "a=1 OR (b=2 OR c=3)" becomes one Or node with three
      // terms. A nested node of the other kind stays whole, since its grouping matters.
      if (term->kind == kind) {
        for (auto& t : term->terms) n->terms.push_back(std::move(t));
      } else {
        n->terms.push_back(std::move(term));
      }
    };
    add(std::move(first));
    while (TakeKeyword(keyword)) add((this->*next)());
    return n;
  }

  std::unique_ptr<CriteriaNode> ParseOr() { return ParseChain("OR", CriteriaNode::Kind::Or, &Parser::ParseAnd); }
  std::unique_ptr<CriteriaNode> ParseAnd() { return ParseChain("AND", CriteriaNode::Kind::And, &Parser::ParseFactor); }

  std::unique_ptr<CriteriaNode> ParseFactor() {
    // A run of NOTs is read in a loop: an even number cancels out.
    bool negate = false;
    while (TakeKeyword("NOT")) negate = !negate;
    SkipBlanks();
    std::unique_ptr<CriteriaNode> inner;
    if (i_ < s_.size() && s_[i_] == '(') {
      // Counts the parentheses open now, not those seen so far, so "(a=1) AND (b=2)" never goes
      // above 1. The check comes before the recursion to bound the stack.
      if (++nesting_ > Criteria::kMaxNesting)
        Bad(s_, "parentheses nested deeper than " + std::to_string(Criteria::kMaxNesting));
      ++i_;
      inner = ParseOr();
      SkipBlanks();
      if (i_ >= s_.size() || s_[i_] != ')') Bad(s_, "missing \")\"");
      ++i_;
      --nesting_;
    } else {
      inner = ParseComparison();
    }
    return negate ? Negated(std::move(inner)) : std::move(inner);
  }

  // Negating a Not node hands back its child, so "NOT (NOT a=1)" is just the comparison. That is
  // sound because a condition here is either true or false: a comparison with a Null field counts
  // as false, not as unknown.
  static std::unique_ptr<CriteriaNode> Negated(std::unique_ptr<CriteriaNode> node) {
    if (node->kind == CriteriaNode::Kind::Not) return std::move(node->terms.front());
    auto n = std::make_unique<CriteriaNode>();
    n->kind = CriteriaNode::Kind::Not;
    n->terms.push_back(std::move(node));
    return n;
  }

  std::string ParseField() {
    SkipBlanks();
    if (i_ >= s_.size()) Bad(s_, "a field name is missing");
    std::string name;
    if (s_[i_] == '[') {
      size_t end = s_.find(']', i_);
      if (end == std::string_view::npos) Bad(s_, "missing \"]\"");
      name = std::string(s_.substr(i_ + 1, end - i_ - 1));
      i_ = end + 1;
      // [Table].[Column]
      if (i_ + 1 < s_.size() && s_[i_] == '.' && s_[i_ + 1] == '[') {
        size_t end2 = s_.find(']', i_ + 1);
        if (end2 == std::string_view::npos) Bad(s_, "missing \"]\"");
        // Joins both parts with a dot, so "[T].[C]" reaches the resolver as "T.C", the same as the
        // unbracketed form.
        name += "." + std::string(s_.substr(i_ + 2, end2 - i_ - 2));
        i_ = end2 + 1;
      }
    } else {
      size_t start = i_;
      while (i_ < s_.size() && IsWordChar(s_[i_])) ++i_;
      name = std::string(s_.substr(start, i_ - start));
    }
    if (name.empty()) Bad(s_, "a field name is missing");
    return name;
  }

  // Fills value with the typed literal and literalText with its characters. Both are kept because
  // the field's type decides later which one counts: a text field is compared with literalText, a
  // numeric one with value.
  void ParseValue(CriteriaNode& n) {
    SkipBlanks();
    if (i_ >= s_.size()) Bad(s_, "a value is missing");
    char c = s_[i_];
    if (c == '\'' || c == '"') {
      std::string text;
      ++i_;
      for (;;) {
        if (i_ >= s_.size()) Bad(s_, "a quoted text is not closed");
        if (s_[i_] == c) {
          // A doubled quote stands for one and does not end the text: 'O''Brien' gives O'Brien.
          // The other kind of quote needs no doubling.
          if (i_ + 1 < s_.size() && s_[i_ + 1] == c) {
            text += c;
            i_ += 2;
            continue;
          }
          ++i_;
          break;
        }
        text += s_[i_++];
      }
      n.value = vb::Variant(text);
      n.literalText = text;
      n.literalIsText = true;
      return;
    }
    if (c == '#') {
      size_t end = s_.find('#', i_ + 1);
      if (end == std::string_view::npos) Bad(s_, "a date is not closed");
      double serial = 0;
      if (!ParseDate(s_.substr(i_ + 1, end - i_ - 1), serial)) Bad(s_, "not a date");
      n.value = vb::Variant(vb::Date{serial});
      // literalIsText stays false, but the text between the # signs is kept, because a comparison
      // with a text field uses it as written.
      n.literalText = std::string(s_.substr(i_ + 1, end - i_ - 1));
      i_ = end + 1;
      return;
    }
    size_t start = i_;
    while (i_ < s_.size() && !std::isspace(static_cast<unsigned char>(s_[i_])) && s_[i_] != ')') ++i_;
    std::string word(s_.substr(start, i_ - start));
    if (word.empty()) Bad(s_, "a value is missing");
    n.literalText = word;
    double number = 0;
    // The number test comes first, then the three keywords; what remains is plain text. Quoted
    // 'True' or 'Null' never gets here, so it stays text.
    if (ParseWholeNumber(word, number)) {
      n.value = vb::Variant(number);
    } else if (SameWord(word, "True")) {
      n.value = vb::Variant(true);
    } else if (SameWord(word, "False")) {
      n.value = vb::Variant(false);
    } else if (SameWord(word, "Null")) {
      n.value = vb::Variant(vb::Null);
    } else {
      n.value = vb::Variant(word);
      n.literalIsText = true;
    }
  }

  std::unique_ptr<CriteriaNode> ParseComparison() {
    auto n = std::make_unique<CriteriaNode>();
    n->field = ParseField();
    // Resolving the name while parsing reports an unknown field at once, and evaluation can then
    // index the row directly.
    n->column = resolve_(n->field);
    if (n->column < 0) Bad(s_, "no field \"" + n->field + "\"");
    SkipBlanks();
    if (TakeKeyword("IS")) {
      bool negate = TakeKeyword("NOT");
      if (!TakeKeyword("NULL")) Bad(s_, "IS must be followed by NULL");
      n->kind = negate ? CriteriaNode::Kind::IsNotNull : CriteriaNode::Kind::IsNull;
      return n;
    }
    bool notLike = false;
    if (PeekKeyword("NOT")) {
      size_t save = i_;
      TakeKeyword("NOT");
      if (!PeekKeyword("LIKE")) {
        i_ = save;
        Bad(s_, "an operator is missing");
      }
      notLike = true;
    }
    if (TakeKeyword("LIKE")) {
      n->kind = CriteriaNode::Kind::Like;
      ParseValue(*n);
      if (n->value.IsNull()) Bad(s_, "LIKE needs a pattern");
      // A pattern is text whatever its form, so LIKE 5 matches against the characters "5".
      n->literalIsText = true;
      // NOT LIKE is built as Not over Like, so a Null field, for which Like is false, satisfies
      // NOT LIKE.
      return notLike ? Negated(std::move(n)) : std::move(n);
    }
    std::string_view rest = s_.substr(i_);
    auto take = [&](std::string_view op, CriteriaNode::Op value) {
      if (rest.substr(0, op.size()) == op) {
        i_ += op.size();
        n->op = value;
        return true;
      }
      return false;
    };
    // Two-character operators are tried before their one-character beginnings; otherwise "<="
    // would be taken as "<" and leave "=" to start the value. The first match ends the chain, so
    // i_ advances once.
    if (!(take("<>", CriteriaNode::Op::Ne) || take("<=", CriteriaNode::Op::Le) || take(">=", CriteriaNode::Op::Ge) ||
          take("=<", CriteriaNode::Op::Le) || take("=>", CriteriaNode::Op::Ge) || take("=", CriteriaNode::Op::Eq) ||
          take("<", CriteriaNode::Op::Lt) || take(">", CriteriaNode::Op::Gt)))
      Bad(s_, "an operator is missing");
    n->kind = CriteriaNode::Kind::Compare;
    ParseValue(*n);
    return n;
  }

  std::string_view s_;
  const std::function<int(std::string_view)>& resolve_;
  size_t i_ = 0;
  int nesting_ = 0;  // parentheses open at i_
};

// The result means something only when ok is true. Text is read as a number too, so the quoted
// literal '5' can be compared with a numeric field.
double NumberOf(const vb::Variant& v, bool& ok) {
  double d = 0;
  ok = vb::NumericValue(v, d);
  if (!ok && v.Type() == vb::VarType::String) ok = ParseWholeNumber(v.AsString(), d);
  return d;
}

std::string TextOf(const vb::Variant& v) {
  if (v.IsString()) return v.AsString();
  if (v.IsBoolean()) return v.AsBoolean() ? "True" : "False";
  bool ok = false;
  double d = NumberOf(v, ok);
  if (!ok) return {};
  // Whole numbers are written without a point or exponent, so 5.0 gives "5" and matches the
  // literal 5. The bound keeps the conversion to long long in range; other values get up to 15
  // significant digits.
  if (std::floor(d) == d && std::fabs(d) < 1e15) return std::to_string(static_cast<long long>(d));
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", d);
  return buf;
}

bool Holds(int c, CriteriaNode::Op op) {
  switch (op) {
    case CriteriaNode::Op::Eq:
      return c == 0;
    case CriteriaNode::Op::Ne:
      return c != 0;
    case CriteriaNode::Op::Lt:
      return c < 0;
    case CriteriaNode::Op::Gt:
      return c > 0;
    case CriteriaNode::Op::Le:
      return c <= 0;
    case CriteriaNode::Op::Ge:
      return c >= 0;
  }
  return false;
}

const char* SqlOp(CriteriaNode::Op op) {
  switch (op) {
    case CriteriaNode::Op::Eq:
      return " = ";
    case CriteriaNode::Op::Ne:
      return " <> ";
    case CriteriaNode::Op::Lt:
      return " < ";
    case CriteriaNode::Op::Gt:
      return " > ";
    case CriteriaNode::Op::Le:
      return " <= ";
    case CriteriaNode::Op::Ge:
      return " >= ";
  }
  return " = ";
}

std::string Quote(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// Recurses over the tree, stopping And at the first false term and Or at the first true one. The
// row and columns must be long enough for every resolved column index.
bool Eval(const CriteriaNode& n, const std::vector<vb::Variant>& row, const std::vector<ColumnInfo>& columns) {
  switch (n.kind) {
    case CriteriaNode::Kind::And:
      for (const auto& t : n.terms)
        if (!Eval(*t, row, columns)) return false;
      return true;
    case CriteriaNode::Kind::Or:
      for (const auto& t : n.terms)
        if (Eval(*t, row, columns)) return true;
      return false;
    case CriteriaNode::Kind::Not:
      return !Eval(*n.terms.front(), row, columns);
    case CriteriaNode::Kind::IsNull:
      // An Empty value counts as Null here, as it does in the comparisons.
      return row[n.column].IsNull() || row[n.column].IsEmpty();
    case CriteriaNode::Kind::IsNotNull:
      return !(row[n.column].IsNull() || row[n.column].IsEmpty());
    case CriteriaNode::Kind::Like: {
      const auto& v = row[n.column];
      if (v.IsNull() || v.IsEmpty() || v.IsByteArray()) return false;
      return LikeMatch(n.literalText, TextOf(v));
    }
    case CriteriaNode::Kind::Compare:
      return CompareFieldValue(row[n.column], columns[n.column], n.op, n);
  }
  return false;
}

// Appends to out and adds one bind as each "?" is written, so the order of the values matches the
// placeholders. Literals reach the SQL through binds, never as text.
void Sql(const CriteriaNode& n, const std::vector<ColumnInfo>& columns, std::vector<vb::Variant>& binds, bool underNot,
         std::string& out) {
  // In SQL a comparison with NULL is NULL, and NOT NULL is still NULL, so the row would be lost
  // where Eval accepts it. COALESCE turns the unknown into 0 below a NOT; elsewhere NULL already
  // fails to select the row.
  auto leaf = [&](const std::string& expr) {
    if (underNot)
      out += "COALESCE((" + expr + "), 0)";
    else
      out += expr;
  };
  auto col = [&](int i) {
    const auto& c = columns[i];
    return Quote(c.baseColumn.empty() ? c.name : c.baseColumn);
  };
  switch (n.kind) {
    case CriteriaNode::Kind::And:
    case CriteriaNode::Kind::Or:
      out += "(";
      for (size_t k = 0; k < n.terms.size(); ++k) {
        if (k) out += n.kind == CriteriaNode::Kind::And ? " AND " : " OR ";
        Sql(*n.terms[k], columns, binds, underNot, out);
      }
      out += ")";
      return;
    case CriteriaNode::Kind::Not:
      out += "NOT (";
      // Passes true for the whole subtree, so leaves below an And or Or inside the NOT are wrapped
      // as well.
      Sql(*n.terms.front(), columns, binds, true, out);
      out += ")";
      return;
    case CriteriaNode::Kind::IsNull:
      leaf(col(n.column) + " IS NULL");
      return;
    case CriteriaNode::Kind::IsNotNull:
      leaf(col(n.column) + " IS NOT NULL");
      return;
    case CriteriaNode::Kind::Like:
      if (IsBinaryType(columns[n.column].adoType)) return leaf("0");
      binds.emplace_back(n.literalText);
      leaf("ZvLike(?, " + col(n.column) + ")");
      return;
    case CriteriaNode::Kind::Compare: {
      const auto& c = columns[n.column];
      // A comparison that can never hold becomes the constant 0 and binds nothing, the counterpart
      // of the false returned by CompareFieldValue.
      if (n.value.IsNull() || IsBinaryType(c.adoType)) return leaf("0");
      if (IsTextDataType(c.adoType)) {
        binds.emplace_back(n.literalText);
        leaf(col(n.column) + SqlOp(n.op) + "? COLLATE NOCASE");
        return;
      }
      bool ok = false;
      double d = NumberOf(n.value, ok);
      if (!ok) return leaf("0");
      if (c.adoType == adBoolean) {
        binds.emplace_back(d);
        // Any nonzero stored value becomes -1, the numeric value of True in VB, so a column
        // holding 1 equals True. NULL is passed through and stays unknown.
        leaf("(CASE WHEN " + col(n.column) + " IS NULL THEN NULL WHEN " + col(n.column) + " <> 0 THEN -1 ELSE 0 END)" +
             SqlOp(n.op) + "?");
        return;
      }
      binds.emplace_back(d);
      leaf(col(n.column) + SqlOp(n.op) + "?");
      return;
    }
  }
}

// What SQLite's parser must hold for ToSql's text of a node: the parentheses nested, the depth of
// the expression tree (a chain of k terms is k - 1 levels deep there) and the values bound.
struct SqlSize {
  int nesting = 0;
  int depth = 0;
  size_t values = 0;
};

// Estimates from above: a leaf counts as wrapped and as binding one value even when it is not or
// does not. "a=1 AND b=2" gives nesting 3 + 1 = 4, depth 4 + 2 = 6 and 2 values.
SqlSize SizeInSql(const CriteriaNode& n) {
  if (n.terms.empty()) return {3, 4, 1};  // a leaf, COALESCE((...), 0) under NOT
  SqlSize size;
  for (const auto& t : n.terms) {
    SqlSize s = SizeInSql(*t);
    size.nesting = std::max(size.nesting, s.nesting);
    size.depth = std::max(size.depth, s.depth);
    size.values += s.values;
  }
  size.nesting += 1;
  size.depth += static_cast<int>(n.terms.size());
  return size;
}

// Well inside SQLite's limits (a parser stack of 100 entries, an expression depth of 1000 and 999
// values for the oldest builds), measured on conditions of alternating AND and OR.
constexpr int kSqlNesting = 20;
// A flat chain of 496 leaves has depth 4 + 496 = 500 and still fits; one more term does not.
constexpr int kSqlDepth = 500;
constexpr size_t kSqlValues = 999;

}  // namespace

// A Null on either side makes every operator false, including <>. Text fields, and string values
// in other fields, compare as text with the literal as written, so a text "5" does not equal 5.0.
// Otherwise both sides must read as numbers, or the result is false.
bool CompareFieldValue(const vb::Variant& v, const ColumnInfo& column, CriteriaNode::Op op, const CriteriaNode& lit) {
  if (v.IsNull() || v.IsEmpty() || lit.value.IsNull() || v.IsByteArray()) return false;
  if (IsBinaryType(column.adoType)) return false;
  if (IsTextDataType(column.adoType) || v.IsString()) return Holds(CompareText(TextOf(v), lit.literalText), op);
  bool ok1 = false, ok2 = false;
  double a = NumberOf(v, ok1);
  double b = NumberOf(lit.value, ok2);
  if (!ok1 || !ok2) return false;
  return Holds(a < b ? -1 : (a > b ? 1 : 0), op);
}

Criteria Criteria::Parse(std::string_view text, const std::function<int(std::string_view)>& resolve) {
  Parser p(text, resolve);
  Criteria c;
  // The root becomes a shared pointer, so copies of a Criteria share one tree. A parse error
  // leaves by exception before any Criteria is returned.
  c.root_ = p.Run();
  SqlSize size = SizeInSql(*c.root_);
  c.fitsSql_ = size.nesting <= kSqlNesting && size.depth <= kSqlDepth && size.values <= kSqlValues;
  return c;
}

bool Criteria::Evaluate(const std::vector<vb::Variant>& row, const std::vector<ColumnInfo>& columns) const {
  return Eval(*root_, row, columns);
}

// Adds to binds without clearing it, so values the caller put there for earlier placeholders keep
// their place.
std::string Criteria::ToSql(const std::vector<ColumnInfo>& columns, std::vector<vb::Variant>& binds) const {
  std::string out;
  Sql(*root_, columns, binds, false, out);
  return out;
}

}  // namespace db
