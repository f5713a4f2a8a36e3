#include "demo_project.h"

#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>

#include "model/schema.h"
#include "platform/db/column_props.h"
#include "platform/vb/error.h"
#include "platform/win/stored_text.h"

namespace host {
namespace {

struct Closer {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};

class Writer {
 public:
  explicit Writer(const std::string& path) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    db_.reset(raw);
    if (rc != SQLITE_OK) Fail("cannot open");
    Run("PRAGMA foreign_keys = ON");
    Query("SELECT LCID FROM TcfgLanguages", [&](sqlite3_stmt* st) { languages_.push_back(sqlite3_column_int(st, 0)); });
    Query("SELECT ID FROM TidxGroups WHERE ParentID = 0 AND Type = 0",
          [&](sqlite3_stmt* st) { root_ = sqlite3_column_int(st, 0); });
  }

  int32_t Root() const { return root_; }
  bool HasLanguage(int32_t lcid) const {
    for (auto l : languages_)
      if (l == lcid) return true;
    return false;
  }

  void Begin() { Run("BEGIN"); }
  void Commit() { Run("COMMIT"); }

  int32_t Group(int32_t parent, const std::string& name, int32_t type, bool rename = true, bool del = true) {
    return Insert("INSERT INTO \"TidxGroups\" (\"ParentID\", \"Name\", \"Type\", \"Rename\", \"Delete\") "
                  "VALUES (?, ?, ?, ?, ?)",
                  {Int(parent), Text(name), Int(type), Int(rename ? db::kYesNoTrue : 0), Int(del ? db::kYesNoTrue : 0)});
  }

  // Texts by locale ID in plain Unicode; stored in each language's stored form.
  int32_t Text(int32_t group, const std::string& name, const std::map<int32_t, std::string>& texts,
               const std::string& description = {}, const std::string& params = {}) {
    std::string cols = "\"ParentID\", \"Name\", \"Type\", \"Description\", \"ParamNames\"";
    std::string marks = "?, ?, 0, ?, ?";
    std::vector<Value> values = {Int(group), Text(name), Text(description), Text(params)};
    for (auto& [lcid, text] : texts) {
      if (!HasLanguage(lcid)) continue;
      cols += ", " + db::QuoteIdent(schema::LanguageColumnName(lcid));
      marks += ", ?";
      values.push_back(Text(win::UnicodeToStored(text, lcid, win::NoCodePage::KeepText)));
    }
    return Insert("INSERT INTO \"TidxTexts\" (" + cols + ") VALUES (" + marks + ")", values);
  }

  void Flag(int32_t text, int32_t lcid, int32_t mask) {
    if (!HasLanguage(lcid)) return;
    Insert("INSERT INTO \"TidxTextFlags\" (\"TextID\", " + db::QuoteIdent(schema::LanguageColumnName(lcid)) +
               ") VALUES (?, ?) ON CONFLICT(\"TextID\") DO UPDATE SET " +
               db::QuoteIdent(schema::LanguageColumnName(lcid)) + " = excluded." +
               db::QuoteIdent(schema::LanguageColumnName(lcid)),
           {Int(text), Int(mask)});
  }

  int32_t Font(const std::string& name, const std::string& face, double size, int32_t charset, int32_t weight) {
    return Insert("INSERT INTO \"TidxFonts\" (\"Name\", \"FontName\", \"Size\", \"CharSet\", \"Weight\") "
                  "VALUES (?, ?, ?, ?, ?)",
                  {Text(name), Text(face), Real(size), Int(charset), Int(weight)});
  }

  int32_t FontClass(const std::string& name, const std::map<int32_t, int32_t>& fonts) {
    std::string cols = "\"Name\"", marks = "?";
    std::vector<Value> values = {Text(name)};
    for (auto& [lcid, font] : fonts) {
      if (!HasLanguage(lcid)) continue;
      cols += ", " + db::QuoteIdent(schema::LanguageColumnName(lcid));
      marks += ", ?";
      values.push_back(Int(font));
    }
    return Insert("INSERT INTO \"TidxFontClasses\" (" + cols + ") VALUES (" + marks + ")", values);
  }

  int32_t Form(const std::string& name) { return Insert("INSERT INTO \"TidxForms\" (\"Name\") VALUES (?)", {Text(name)}); }

  int32_t Control(int32_t form, const std::string& name, int32_t width, int32_t height, int32_t fontClass) {
    return Insert("INSERT INTO \"TidxControls\" (\"ParentID\", \"Name\", \"ClientWidth\", \"ClientHeight\", "
                  "\"FontClassID\") VALUES (?, ?, ?, ?, ?)",
                  {Int(form), Text(name), Int(width), Int(height), Int(fontClass)});
  }

  void Link(int32_t text, int32_t control) {
    Insert("INSERT INTO \"TidxConnections\" (\"TextID\", \"ControlID\") VALUES (?, ?)", {Int(text), Int(control)});
  }

 private:
  struct Value {
    int kind;  // 0 integer, 1 real, 2 text
    int64_t i = 0;
    double d = 0;
    std::string s;
  };
  static Value Int(int64_t v) { return {0, v, 0, {}}; }
  static Value Real(double v) { return {1, 0, v, {}}; }
  static Value Text(std::string v) { return {2, 0, 0, std::move(v)}; }

  [[noreturn]] void Fail(const std::string& what) {
    vb::Raise(vb::err::InvalidProcedureCall, "Demo project: " + what + ": " + sqlite3_errmsg(db_.get()), "demo");
  }
  void Run(const std::string& sql) {
    if (sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) Fail(sql);
  }
  template <class F>
  void Query(const std::string& sql, F&& row) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_.get(), sql.c_str(), -1, &st, nullptr) != SQLITE_OK) Fail(sql);
    while (sqlite3_step(st) == SQLITE_ROW) row(st);
    sqlite3_finalize(st);
  }
  int32_t Insert(const std::string& sql, const std::vector<Value>& values) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_.get(), sql.c_str(), -1, &st, nullptr) != SQLITE_OK) Fail(sql);
    for (size_t i = 0; i < values.size(); ++i) {
      const Value& v = values[i];
      int index = static_cast<int>(i + 1);
      if (v.kind == 0) sqlite3_bind_int64(st, index, v.i);
      else if (v.kind == 1) sqlite3_bind_double(st, index, v.d);
      else sqlite3_bind_text(st, index, v.s.data(), static_cast<int>(v.s.size()), SQLITE_TRANSIENT);
    }
    int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) Fail(sql);
    return static_cast<int32_t>(sqlite3_last_insert_rowid(db_.get()));
  }

  std::unique_ptr<sqlite3, Closer> db_;
  std::vector<int32_t> languages_;
  int32_t root_ = 0;
};

// Group kinds by TidxGroups.Type.
constexpr int32_t kUser = 0;
constexpr int32_t kMessage = 1;
constexpr int32_t kSystem = 100;
constexpr int32_t kControlText = 104;

using Texts = std::map<int32_t, std::string>;

void Fill(Writer& w) {
  w.Begin();
  const int32_t standard = w.Font("Standard", "Arial", 10, 0, 400);
  const int32_t title = w.Font("Title", "Arial", 14, 0, 700);
  const int32_t cyrillic = w.Font("Cyrillic", "Arial", 10, 204, 400);
  const int32_t japanese = w.Font("Japanese", "MS Gothic", 10, 128, 400);
  const int32_t buttons = w.FontClass("Buttons", {{1031, standard}, {1033, standard}, {1049, cyrillic}, {1041, japanese}});
  const int32_t headings = w.FontClass("Headings", {{1031, title}, {1033, title}, {1049, cyrillic}, {1041, japanese}});

  const int32_t mainForm = w.Form("MainScreen");
  const int32_t alarmForm = w.Form("AlarmScreen");
  const int32_t btnStart = w.Control(mainForm, "btnStart", 1200, 375, buttons);
  const int32_t btnStop = w.Control(mainForm, "btnStop", 1200, 375, buttons);
  const int32_t lblTitle = w.Control(mainForm, "lblTitle", 4800, 450, headings);
  const int32_t lblAlarm = w.Control(alarmForm, "lblAlarm", 6000, 300, buttons);

  // User texts: the plant, its units and their pumps.
  const int32_t plant = w.Group(w.Root(), "Plant", kUser);
  const int32_t pumps = w.Group(plant, "Pumps", kUser);
  const int32_t pump1 = w.Group(pumps, "Pump 1", kUser);
  w.Group(pumps, "Pump 2", kUser);
  const int32_t valves = w.Group(plant, "Valves", kUser, true, false);

  int32_t t = w.Text(plant, "PlantTitle",
                     {{1031, "Kläranlage Nord"}, {1033, "Sewage plant north"}, {1049, "Очистные сооружения Север"},
                      {1041, "北部下水処理場"}});
  w.Link(t, lblTitle);
  t = w.Text(pump1, "Start", {{1031, "Start"}, {1033, "Start"}, {1049, "Пуск"}, {1041, "始動"}});
  w.Link(t, btnStart);
  t = w.Text(pump1, "Stop", {{1031, "Stopp"}, {1033, "Stop"}, {1049, "Стоп"}, {1041, "停止"}});
  w.Link(t, btnStop);
  w.Flag(t, 1049, 2);
  t = w.Text(pump1, "Flow", {{1031, "Durchfluss: %5.1f m³/h"}, {1033, "Flow: %5.1f m³/h"}, {1049, "Расход: %5.1f м³/ч"},
                             {1041, "流量: %5.1f m³/h"}},
             "Current flow of the pump", "Flow");
  w.Flag(t, 1041, 1);
  w.Text(valves, "Open", {{1031, "Auf"}, {1033, "Open"}, {1049, "Открыть"}, {1041, "開"}});
  w.Text(valves, "Closed", {{1031, "Zu"}, {1033, "Closed"}, {1049, "Закрыто"}, {1041, "閉"}});

  // Message texts: faults by area.
  const int32_t messages = w.Group(0, "Messages", kMessage);
  const int32_t faults = w.Group(messages, "Faults", kMessage);
  const int32_t drives = w.Group(faults, "Drives", kMessage);
  t = w.Text(drives, "MotorOverload",
             {{1031, "Motor überlastet"}, {1033, "Motor overload"}, {1049, "Перегрузка двигателя"}, {1041, "モーター過負荷"}});
  w.Link(t, lblAlarm);
  w.Text(drives, "DriveFault", {{1031, "Störung Antrieb %d"}, {1033, "Drive fault %d"}, {1049, "Неисправность привода %d"},
                                {1041, "駆動装置故障 %d"}},
         "", "Drive");
  const int32_t warnings = w.Group(messages, "Warnings", kMessage);
  w.Text(warnings, "LevelHigh", {{1031, "Füllstand hoch"}, {1033, "Level high"}, {1049, "Высокий уровень"}, {1041, "水位高"}});

  // System texts of the runtime's dialogs and its controls.
  const int32_t system = w.Group(0, "System", kSystem, false, false);
  const int32_t dialogs = w.Group(system, "Dialogs", kSystem, false, false);
  w.Text(dialogs, "OK", {{1031, "OK"}, {1033, "OK"}, {1049, "ОК"}, {1041, "OK"}});
  w.Text(dialogs, "Cancel", {{1031, "Abbrechen"}, {1033, "Cancel"}, {1049, "Отмена"}, {1041, "キャンセル"}});
  const int32_t controls = w.Group(system, "Controls", kControlText, false, false);
  w.Text(controls, "Login", {{1031, "Anmelden"}, {1033, "Log in"}, {1049, "Войти"}, {1041, "ログイン"}});
  w.Commit();
}

}  // namespace

const std::vector<int32_t>& DemoLanguages() {
  static const std::vector<int32_t> languages = {1031, 1033, 1049, 1041};
  return languages;
}

void FillDemoProject(const std::string& path) {
  Writer w(path);
  Fill(w);
}

void CreateDemoProject(const std::string& path, const std::vector<int32_t>& languages) {
  schema::CreateProjectFile(path, languages);
  try {
    FillDemoProject(path);
  } catch (...) {
    std::remove(path.c_str());
    throw;
  }
}

}  // namespace host
