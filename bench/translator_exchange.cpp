// The translator exchange on a project of 100,000 and of 200,000 texts in 4 languages: the export
// with one source, two targets and one help language, against the sqlite3 program copying the
// same rows into an attached database, and the re-import of the translated file, against a bare
// SQLite UPDATE ... FROM of the same rows. Targets: at most 3 times the bare work each, and twice
// the texts at most 2.2 times as long (the ratios are printed at the end).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/win/msgbox.h"
#include "support/editor_instance.h"
#include "support/project_fixture.h"
#include "translator/fexport_to_translator_db.h"
#include "translator/freimport_from_translator_db.h"
#include "translator/mexport_to_translator_db.h"
#include "translator/mreimport_from_translator_db.h"
#include "translator/mtranslator_db.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSizes[] = {100000, 200000};
constexpr int kTextsPerGroup = 1000;

struct Project {
  std::unique_ptr<fixture::ProjectBuilder> p;
  std::string file;  // the translator database
};

Project& ProjectFor(int texts) {
  static std::map<int, Project> projects;
  Project& pr = projects[texts];
  if (pr.p) return pr;
  pr.p = std::make_unique<fixture::ProjectBuilder>(std::vector<int32_t>{1031, 1033, 1049, 1036});
  auto& p = *pr.p;
  {
    fixture::ProjectBuilder::Batch batch(p);
    int32_t group = 0;
    for (int i = 0; i < texts; ++i) {
      if (i % kTextsPerGroup == 0) group = p.Group("G" + std::to_string(i / kTextsPerGroup));
      std::string n = std::to_string(i);
      p.Text(group, "T" + n,
             {{1031, "Text " + n + " \xC3\xA4"},
              {1033, "Text " + n},
              {1049, "\xC3\x84\xC3\xA0 " + n},
              {1036, "Texte " + n}});
    }
  }
  p.Close();
  pr.file = MTranslatorDB::ProposedTranslatorDBName(p.Path());
  return pr;
}

using Editor = fixture::EditorInstance;

double WallNow() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// CPU seconds of this process and of the programs it ran: less at the mercy of what else the
// machine runs than the wall clock (which also counts the waits for the disk).
double CpuNow() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  rusage children{};
  getrusage(RUSAGE_CHILDREN, &children);
  auto seconds = [](const timeval& tv) { return static_cast<double>(tv.tv_sec) + tv.tv_usec * 1e-6; };
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9 + seconds(children.ru_utime) +
         seconds(children.ru_stime);
}

struct Times {
  double wall = 1e30;
  double cpu = 1e30;
};
struct Clock {
  double wall = WallNow(), cpu = CpuNow();
};

// The best of the iterations (the machine may be busy with other work).
std::map<std::string, std::map<int, Times>>& Seconds() {
  static std::map<std::string, std::map<int, Times>> s;
  return s;
}
void Record(const std::string& what, int size, const Clock& start) {
  Times& t = Seconds()[what][size];
  t.wall = std::min(t.wall, WallNow() - start.wall);
  t.cpu = std::min(t.cpu, CpuNow() - start.cpu);
}

void Exec(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  char* err = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
    std::fprintf(stderr, "%s: %s\n", sql.c_str(), err ? err : "");
    std::abort();
  }
  sqlite3_free(err);
  sqlite3_close(db);
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s failed:\n%s", what, win::ModalService::Current().LogText().c_str());
  std::exit(1);
}

void Remove(const std::string& path) {
  std::error_code ec;
  fs::remove(path, ec);
}

bool Export(Project& pr, Editor& ed) {
  FExportToTranslatorDB dialog;
  if (!MExportToTranslatorDB::InitExportDialog(pr.p->Path(), dialog)) return false;
  // The dialog is not shown: its lists are set as its ghosting rule leaves them after the checks.
  dialog.lvwTargetLanguages()->FindItem("L1033")->SetChecked(true);
  dialog.lvwTargetLanguages()->FindItem("L1049")->SetChecked(true);
  dialog.lvwHelpLanguages()->FindItem("L1036")->SetChecked(true);
  dialog.UpdateLanguageLists();
  bool ok = MExportToTranslatorDB::ExportTranslations(pr.p->Path(), dialog, pr.file, *ed.inst);
  dialog.Unload();
  return ok;
}

// The same rows copied by the sqlite3 program into an attached database.
void SqliteCopy(Project& pr, const std::string& copy) {
  std::string sql = "ATTACH '" + copy + "' AS t;";
  for (const char* table : MTranslatorDB::kExportedTables)
    sql += std::string("CREATE TABLE t.") + table + " AS SELECT * FROM main." + table + ";";
  sql += "CREATE TABLE t.TcfgLanguages AS SELECT * FROM main.TcfgLanguages;";
  std::string cmd = "sqlite3 '" + pr.p->Path() + "' \"" + sql + "\"";
  if (std::system(cmd.c_str()) != 0) std::abort();
}

void BM_Export(benchmark::State& state) {
  win::ModalScope modal;
  std::map<int, std::unique_ptr<Editor>> editors;
  for (int size : kSizes) editors[size] = std::make_unique<Editor>(*ProjectFor(size).p);
  for (auto _ : state) {
    for (int size : kSizes) {
      Project& pr = ProjectFor(size);
      state.PauseTiming();
      Remove(pr.file);
      const std::string copy = pr.file + ".copy";
      Remove(copy);
      state.ResumeTiming();
      Clock start;
      if (!Export(pr, *editors[size])) Fail("the export");
      Record("export", size, start);
      start = Clock();
      SqliteCopy(pr, copy);
      Record("sqlite3 copy", size, start);
      Remove(copy);
    }
  }
}

// The translator's work: every text of both targets changed.
void Translate(Project& pr) {
  Exec(pr.file, "UPDATE TidxTexts SET L1033 = L1033 || ' (en)', L1049 = L1049 || ' (ру)'");
}

bool Reimport(Project& pr, Editor& ed) {
  FReimportFromTranslatorDB dialog;
  auto list = dialog.lvwTargetLanguages();
  for (const char* key : {"L1033", "L1049"}) {
    auto item = list->AddItem(key, key);
    item->SetTag(vb::Variant("L1031"));
    item->SetChecked(true);
  }
  bool ok = MReimportFromTranslatorDB::ReimportTranslations(pr.p->Path(), dialog, pr.file, *ed.inst);
  dialog.Unload();
  return ok;
}

// A bare UPDATE ... FROM of the same rows, on a copy of the project.
void SqliteUpdate(Project& pr, const std::string& copy) {
  sqlite3* db = nullptr;
  sqlite3_open(copy.c_str(), &db);
  const std::string sql = "ATTACH '" + pr.file +
                          "' AS t; BEGIN; UPDATE main.TidxTexts SET L1033 = x.L1033, L1049 = x.L1049 FROM "
                          "t.TidxTexts AS x WHERE x.ID = main.TidxTexts.ID; COMMIT;";
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
  sqlite3_close(db);
}

void BM_Reimport(benchmark::State& state) {
  win::ModalScope modal;
  std::map<int, std::unique_ptr<Editor>> editors;
  for (int size : kSizes) {
    Project& pr = ProjectFor(size);
    editors[size] = std::make_unique<Editor>(*pr.p);
    Remove(pr.file);
    if (!Export(pr, *editors[size])) Fail("the export");
    Translate(pr);
  }
  for (auto _ : state) {
    for (int size : kSizes) {
      Project& pr = ProjectFor(size);
      state.PauseTiming();
      // Exported again: every text of the targets waits for its translation.
      Exec(pr.p->Path(), "UPDATE TidxTextFlags SET L1033 = 1, L1049 = 1");
      const std::string copy = pr.p->Path() + ".copy";
      fs::copy_file(pr.p->Path(), copy, fs::copy_options::overwrite_existing);
      state.ResumeTiming();
      Clock start;
      if (!Reimport(pr, *editors[size])) Fail("the re-import");
      Record("re-import", size, start);
      start = Clock();
      SqliteUpdate(pr, copy);
      Record("sqlite UPDATE FROM", size, start);
      Remove(copy);
    }
  }
}

}  // namespace

BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Reimport)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  auto& s = Seconds();
  const int small = kSizes[0], large = kSizes[1];
  for (const auto& [what, bare] : {std::pair<std::string, std::string>{"export", "sqlite3 copy"},
                                   std::pair<std::string, std::string>{"re-import", "sqlite UPDATE FROM"}}) {
    if (!s.count(what) || !s.count(bare) || s[what].size() < 2) continue;
    const Times &ours = s[what][small], &theirs = s[bare][small], &twice = s[what][large];
    std::printf(
        "%s: %d texts %.3f s wall (%.3f s CPU), %s %.3f s wall (%.3f s CPU), ratio %.2f wall, %.2f CPU "
        "(target at most 3)\n",
        what.c_str(), small, ours.wall, ours.cpu, bare.c_str(), theirs.wall, theirs.cpu, ours.wall / theirs.wall,
        ours.cpu / theirs.cpu);
    std::printf("%s: %d texts %.3f s wall, %d texts %.3f s wall, ratio %.2f wall, %.2f CPU (target at most 2.2)\n",
                what.c_str(), small, ours.wall, large, twice.wall, twice.wall / ours.wall, twice.cpu / ours.cpu);
  }
  benchmark::Shutdown();
  return 0;
}
