/*
 * Turns a text recipe into rows of a project database. ReadRecipe splits the recipe into numbered
 * records, Builder::Apply resolves the names in a record to row IDs, and Writer runs the inserts
 * and hands back new IDs, which Builder keeps for later records. The recipe's order therefore
 * matters: apart from the root group, a record can refer only to things named above it.
 * FillDemoProject applies the whole recipe under one savepoint, and CreateDemoProject makes the
 * file first and deletes it again when filling fails.
 */
#include "demo_project.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>

#include "model/schema.h"
#include "platform/db/column_props.h"
#include "platform/db/db_error.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/vb/error.h"
#include "platform/win/registry.h"
#include "platform/win/stored_text.h"

namespace host {
namespace {

struct Closer {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};

// Owns the one connection to the project and knows its languages. The insert methods return the
// new row's ID, which callers pass back as a parent or a reference.
class Writer {
 public:
  explicit Writer(const std::string& path) {
    sqlite3* raw = nullptr;
    // Without SQLITE_OPEN_CREATE a missing file is an error, so the project and its schema must
    // exist before a Writer is made.
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    // Ownership is taken before the result is checked, because SQLite usually hands out a handle
    // even when opening fails, and that handle must be closed too.
    db_.reset(raw);
    if (rc != SQLITE_OK) db::RaiseSqlite(raw, rc, "Demo project: cannot open");
    // SQLite keeps this setting per connection and ignores a change inside a transaction, so it
    // has to run before FillDemoProject opens its savepoint.
    db::ExecSql(raw, "PRAGMA foreign_keys = ON");
    for (db::Statement st(raw, "SELECT LCID FROM TcfgLanguages"); st.Step();)
      languages_.push_back(static_cast<int32_t>(st.Int(0)));
    // root_ stays 0 when no such group exists.
    for (db::Statement st(raw, "SELECT ID FROM TidxGroups WHERE ParentID = 0 AND Type = 0"); st.Step();)
      root_ = static_cast<int32_t>(st.Int(0));
  }

  sqlite3* Handle() const { return db_.get(); }

  int32_t Root() const { return root_; }
  bool HasLanguage(int32_t lcid) const {
    for (auto l : languages_)
      if (l == lcid) return true;
    return false;
  }

  int32_t Group(int32_t parent, const std::string& name, int32_t type, bool rename = true, bool del = true) {
    return Insert(
        "INSERT INTO \"TidxGroups\" (\"ParentID\", \"Name\", \"Type\", \"Rename\", \"Delete\") "
        "VALUES (?, ?, ?, ?, ?)",
        {Int(parent), Text(name), Int(type), Int(rename ? db::kYesNoTrue : 0), Int(del ? db::kYesNoTrue : 0)});
  }

  // Texts by locale ID in plain Unicode; stored in each language's stored form.
  int32_t Text(int32_t group, const std::string& name, const std::map<int32_t, std::string>& texts,
               const std::string& description = {}, const std::string& params = {}) {
    std::string cols = "\"ParentID\", \"Name\", \"Type\", \"Description\", \"ParamNames\"";
    std::string marks = "?, ?, 0, ?, ?";
    std::vector<vb::Variant> values = {Int(group), Text(name), Text(description), Text(params)};
    for (auto& [lcid, text] : texts) {
      // A language the project lacks has no column here, so its text is dropped instead of
      // breaking the INSERT. The recipe can thus hold more languages than the project. Columns,
      // marks and values must grow together to stay aligned.
      if (!HasLanguage(lcid)) continue;
      cols += ", " + db::QuoteIdent(schema::LanguageColumnName(lcid));
      marks += ", ?";
      values.push_back(Text(win::UnicodeToStored(text, lcid, win::NoCodePage::KeepText)));
    }
    return Insert("INSERT INTO \"TidxTexts\" (" + cols + ") VALUES (" + marks + ")", values);
  }

  void Flag(int32_t text, int32_t lcid, int32_t mask) {
    if (!HasLanguage(lcid)) return;
    // A text has one flag row with a column per language. The first flag inserts the row; a flag
    // for another language of the same text hits the conflict and sets just its own column,
    // leaving the others as they were.
    Insert("INSERT INTO \"TidxTextFlags\" (\"TextID\", " + db::QuoteIdent(schema::LanguageColumnName(lcid)) +
               ") VALUES (?, ?) ON CONFLICT(\"TextID\") DO UPDATE SET " +
               db::QuoteIdent(schema::LanguageColumnName(lcid)) + " = excluded." +
               db::QuoteIdent(schema::LanguageColumnName(lcid)),
           {Int(text), Int(mask)});
  }

  int32_t Font(const std::string& name, const std::string& face, double size, int32_t charset, int32_t weight) {
    return Insert(
        "INSERT INTO \"TidxFonts\" (\"Name\", \"FontName\", \"Size\", \"CharSet\", \"Weight\") "
        "VALUES (?, ?, ?, ?, ?)",
        {Text(name), Text(face), Real(size), Int(charset), Int(weight)});
  }

  int32_t FontClass(const std::string& name, const std::map<int32_t, int32_t>& fonts) {
    std::string cols = "\"Name\"", marks = "?";
    std::vector<vb::Variant> values = {Text(name)};
    for (auto& [lcid, font] : fonts) {
      if (!HasLanguage(lcid)) continue;
      cols += ", " + db::QuoteIdent(schema::LanguageColumnName(lcid));
      marks += ", ?";
      values.push_back(Int(font));
    }
    return Insert("INSERT INTO \"TidxFontClasses\" (" + cols + ") VALUES (" + marks + ")", values);
  }

  int32_t Form(const std::string& name) {
    return Insert("INSERT INTO \"TidxForms\" (\"Name\") VALUES (?)", {Text(name)});
  }

  int32_t Control(int32_t form, const std::string& name, int32_t width, int32_t height, int32_t fontClass) {
    return Insert(
        "INSERT INTO \"TidxControls\" (\"ParentID\", \"Name\", \"ClientWidth\", \"ClientHeight\", "
        "\"FontClassID\") VALUES (?, ?, ?, ?, ?)",
        {Int(form), Text(name), Int(width), Int(height), Int(fontClass)});
  }

  void Link(int32_t text, int32_t control) {
    Insert("INSERT INTO \"TidxConnections\" (\"TextID\", \"ControlID\") VALUES (?, ?)", {Int(text), Int(control)});
  }

 private:
  static vb::Variant Int(int32_t v) { return vb::Variant(v); }
  static vb::Variant Real(double v) { return vb::Variant(v); }
  // Overloads the public Text that inserts a row; a call with a single string picks this one and
  // only wraps the value.
  static vb::Variant Text(std::string v) { return vb::Variant(std::move(v)); }

  int32_t Insert(const std::string& sql, const std::vector<vb::Variant>& values) {
    db::Statement(db_.get(), sql).BindAll(values).Run();
    // The row ID is read from the same connection right after the insert, before another insert
    // can replace it. Flag and Link ignore it.
    return static_cast<int32_t>(sqlite3_last_insert_rowid(db_.get()));
  }

  std::unique_ptr<sqlite3, Closer> db_;
  std::vector<int32_t> languages_;
  int32_t root_ = 0;
};

// One record of the recipe: its line number and its fields.
struct Record {
  int line = 0;
  std::vector<std::string> fields;
};

std::string Trimmed(std::string_view s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(" \t\r");
  return std::string(s.substr(b, e - b + 1));
}

[[noreturn]] void Bad(const Record& r, const std::string& what) {
  vb::Raise(vb::err::InvalidProcedureCall, "demo recipe line " + std::to_string(r.line) + ": " + what, "demo");
}

std::vector<Record> ReadRecipe(const std::string& path) {
  std::ifstream in(path);
  if (!in) vb::Raise(vb::err::FileNotFound, "the demo recipe '" + path + "' cannot be read", "demo");
  std::vector<Record> records;
  std::string text;
  // Blank lines and comments are counted too, so the number in an error message matches the line
  // in the recipe file.
  for (int n = 1; std::getline(in, text); ++n) {
    std::string t = Trimmed(text);
    if (t.empty() || t[0] == '#') continue;
    Record r{n, {}};
    size_t p = 0;
    while (true) {
      // Empty fields are kept, so positions hold: "text | A | | B" gives four fields with the
      // third empty. Even a line without a bar yields one field, which is why fields[0] can be
      // read without a check.
      size_t bar = t.find('|', p);
      r.fields.push_back(
          Trimmed(std::string_view(t).substr(p, bar == std::string::npos ? std::string::npos : bar - p)));
      if (bar == std::string::npos) break;
      p = bar + 1;
    }
    records.push_back(std::move(r));
  }
  return records;
}

// `field` counts from 0 with the record kind at 0, while messages count from 1: a missing index 3
// is reported as field 4.
int32_t Number(const Record& r, size_t field) {
  if (field >= r.fields.size()) Bad(r, "field " + std::to_string(field + 1) + " is missing");
  const std::string& f = r.fields[field];
  int64_t v = 0;
  auto [end, ec] = std::from_chars(f.data(), f.data() + f.size(), v);
  // The whole field must be consumed, so "12x" is refused, not read as 12. Parsing in 64 bits
  // first lets the range check catch values that do not fit the 32-bit result.
  if (f.empty() || ec != std::errc() || end != f.data() + f.size() || v < INT32_MIN || v > INT32_MAX)
    Bad(r, "'" + f + "' is no whole number");
  return static_cast<int32_t>(v);
}

double Real(const Record& r, size_t field) {
  if (field >= r.fields.size()) Bad(r, "field " + std::to_string(field + 1) + " is missing");
  const std::string& f = r.fields[field];
  double v = 0;
  auto [end, ec] = std::from_chars(f.data(), f.data() + f.size(), v);
  if (f.empty() || ec != std::errc() || end != f.data() + f.size()) Bad(r, "'" + f + "' is no number");
  return v;
}

const std::string& Field(const Record& r, size_t field) {
  if (field >= r.fields.size()) Bad(r, "field " + std::to_string(field + 1) + " is missing");
  return r.fields[field];
}

// "LCID=value" fields from `first` on.
std::vector<std::pair<int32_t, std::string>> PerLanguage(const Record& r, size_t first) {
  std::vector<std::pair<int32_t, std::string>> out;
  for (size_t i = first; i < r.fields.size(); ++i) {
    const std::string& f = r.fields[i];
    size_t eq = f.find('=');
    // The first character that is not a digit must be the equals sign itself. "1033=a=b" passes
    // with the value "a=b"; "10x3=a" fails because the x at 2 comes before the sign at 4.
    if (eq == std::string::npos || eq == 0 || f.find_first_not_of("0123456789") < eq)
      Bad(r, "'" + f + "' is not LCID=value");
    out.emplace_back(std::stoi(f.substr(0, eq)), Trimmed(std::string_view(f).substr(eq + 1)));
  }
  return out;
}

int32_t GroupKind(const Record& r, const std::string& word) {
  struct Kind {
    const char* name;
    int32_t type;
  } kinds[] = {{"user", 0}, {"message", 1},  {"archive", 2},       {"item", 3},     {"useradmin", 4},
               {"log", 5},  {"system", 100}, {"controltext", 104}, {"display", 113}};
  // Known names are tried first; otherwise a number is taken as the type itself, so "system" and
  // "100" give the same result.
  for (const Kind& k : kinds)
    if (word == k.name) return k.type;
  if (!word.empty() && word.find_first_not_of("-0123456789") == std::string::npos) return std::stoi(word);
  Bad(r, "'" + word + "' is no group kind");
}

// The recipe applied to a project.
class Builder {
 public:
  // The root group is already in the project, so it is entered here for paths that start with its
  // name to find their parent.
  explicit Builder(Writer& w) : w_(w) { groups_[schema::kRootGroupName] = w.Root(); }

  void Apply(const Record& r) {
    const std::string& kind = Field(r, 0);
    // Languages must be settled before the file is created, so DemoLanguages reads these records
    // and they add no rows here.
    if (kind == "languages") return;
    if (kind == "font") {
      fonts_[Field(r, 1)] = w_.Font(Field(r, 1), Field(r, 2), Real(r, 3), Number(r, 4), Number(r, 5));
    } else if (kind == "fontclass") {
      std::map<int32_t, int32_t> fonts;
      for (auto& [lcid, font] : PerLanguage(r, 2)) fonts[lcid] = Find(r, fonts_, font, "font");
      fontClasses_[Field(r, 1)] = w_.FontClass(Field(r, 1), fonts);
    } else if (kind == "form") {
      forms_[Field(r, 1)] = w_.Form(Field(r, 1));
    } else if (kind == "control") {
      int32_t form = Find(r, forms_, Field(r, 1), "form");
      // Controls are keyed by form and name together, so two forms can use the same control name.
      // The line break is an unambiguous separator, since fields come from single lines and cannot
      // contain one.
      controls_[Field(r, 1) + "\n" + Field(r, 2)] =
          w_.Control(form, Field(r, 2), Number(r, 3), Number(r, 4), Find(r, fontClasses_, Field(r, 5), "font class"));
    } else if (kind == "group") {
      std::string path = Path(Field(r, 1));
      // "A > B > C" is cut at the last separator into parent "A > B" and name "C"; the 3 skips " >
      // ". A path without a separator gets parent 0, the level of the root group itself.
      size_t cut = path.rfind(" > ");
      int32_t parent = cut == std::string::npos ? 0 : Find(r, groups_, path.substr(0, cut), "group");
      std::string name = cut == std::string::npos ? path : path.substr(cut + 3);
      bool rename = true, del = true;
      for (size_t i = 3; i < r.fields.size(); ++i) {
        if (r.fields[i] == "norename")
          rename = false;
        else if (r.fields[i] == "nodelete")
          del = false;
        else
          Bad(r, "'" + r.fields[i] + "' is neither norename nor nodelete");
      }
      groups_[path] = w_.Group(parent, name, GroupKind(r, Field(r, 2)), rename, del);
    } else if (kind == "text") {
      int32_t group = Find(r, groups_, Path(Field(r, 1)), "group");
      std::map<int32_t, std::string> texts;
      // Fields 3 and 4, description and parameter names, must be present but may be empty; the
      // languages start at 5. When a language is repeated, the last value wins.
      for (auto& [lcid, text] : PerLanguage(r, 5)) texts[lcid] = text;
      texts_[Path(Field(r, 1)) + "\n" + Field(r, 2)] = w_.Text(group, Field(r, 2), texts, Field(r, 3), Field(r, 4));
    } else if (kind == "link") {
      w_.Link(Find(r, texts_, Path(Field(r, 1)) + "\n" + Field(r, 2), "text"),
              Find(r, controls_, Field(r, 3) + "\n" + Field(r, 4), "control"));
    } else if (kind == "flag") {
      w_.Flag(Find(r, texts_, Path(Field(r, 1)) + "\n" + Field(r, 2), "text"), Number(r, 3), Number(r, 4));
    } else {
      Bad(r, "unknown record '" + kind + "'");
    }
  }

 private:
  // A group path with its separators written one way.
  static std::string Path(const std::string& text) {
    // "A>B" and "A  >  B" both become "A > B", so every spelling finds the same map key. A group
    // name therefore cannot contain the > sign.
    std::string out;
    size_t p = 0;
    while (true) {
      size_t gt = text.find('>', p);
      std::string part =
          Trimmed(std::string_view(text).substr(p, gt == std::string::npos ? std::string::npos : gt - p));
      out += out.empty() ? part : " > " + part;
      if (gt == std::string::npos) break;
      p = gt + 1;
    }
    return out;
  }
  static int32_t Find(const Record& r, const std::map<std::string, int32_t>& map, const std::string& key,
                      const char* what) {
    auto it = map.find(key);
    if (it == map.end()) {
      std::string shown = key;
      // The line break inside text and control keys is shown as a slash to keep the message on one
      // line.
      std::replace(shown.begin(), shown.end(), '\n', '/');
      Bad(r, std::string("no ") + what + " '" + shown + "' before this line");
    }
    return it->second;
  }

  Writer& w_;
  std::map<std::string, int32_t> fonts_, fontClasses_, forms_, controls_, groups_, texts_;
};

}  // namespace

std::string DemoRecipePath() { return win::InstalledShareDir() + "/demo/demo_project.txt"; }

std::vector<int32_t> DemoLanguages() {
  std::vector<int32_t> languages;
  for (const Record& r : ReadRecipe(DemoRecipePath())) {
    if (r.fields[0] != "languages") continue;
    // Several languages records add up in file order; the default language is used only when none
    // names any.
    for (size_t i = 1; i < r.fields.size(); ++i) languages.push_back(Number(r, i));
  }
  if (languages.empty()) languages = {schema::kDefaultDeveloperLanguage};
  return languages;
}

void FillDemoProject(const std::string& path) {
  std::vector<Record> recipe = ReadRecipe(DemoRecipePath());
  Writer w(path);
  Builder b(w);
  // Declared after the Writer, so on an exception it is destroyed while the connection is still
  // open.
  auto tx = db::Transaction::Savepoint(w.Handle());
  for (const Record& r : recipe) b.Apply(r);
  tx.Commit();
}

void CreateDemoProject(const std::string& path, const std::vector<int32_t>& languages) {
  std::vector<Record> recipe = ReadRecipe(DemoRecipePath());  // a recipe that cannot be read makes no file
  // This stays outside the try block: if creating the file throws, nothing at `path` is deleted by
  // this function.
  schema::CreateProjectFile(path, languages.empty() ? DemoLanguages() : languages);
  try {
    FillDemoProject(path);
  } catch (...) {
    // By now the exception has left FillDemoProject and destroyed its Writer, so the connection
    // was released before the half-filled file is removed. The caller still gets the original
    // error.
    std::remove(path.c_str());
    throw;
  }
}

}  // namespace host
