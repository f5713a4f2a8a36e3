// The index-text grid on a project with groups of 10,000 and 20,000 texts in 4 languages, every
// text linked to a control whose font class gives each language a real font, against bare runs in
// the same process. Targets: filling the grid for the group of 10,000 and colouring every language
// cell by text fit at most 3 times a bare SQLite read of the rows plus the same text measurements;
// moving 10,000 texts to another group by dragging them onto its node at most 3 times a bare
// SQLite UPDATE of the same rows, and twice the texts in at most 2.2 times the time.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "editor/uc.h"
#include "frame/cinstance.h"
#include "frame/connect.h"
#include "frame/mglobal.h"
#include "frame/mresources.h"
#include "model/mtext_length.h"
#include "platform/studio/project_explorer.h"
#include "platform/ui/grid.h"
#include "platform/win/message_loop.h"
#include "platform/win/msgbox.h"
#include "platform/win/stored_text.h"
#include "platform/win/window.h"
#include "studio_bench.h"
#include "support/component_reset.h"
#include "support/project_fixture.h"

namespace {

using bench::CpuNow;
using bench::GroupKey;

// Sets two actions of the editor against the bare work behind them: filling and colouring the grid
// against reading and measuring, and a drag of all rows against one UPDATE. Both benchmarks share
// the project from TheProject, open a studio of their own on it and keep their lowest times in
// Results, from which main prints the ratios. Each move is followed by one back, because every
// iteration expects the texts in the From groups and the To groups empty.
constexpr int kSmall = 10000;
constexpr int kLarge = 20000;
const std::vector<int32_t> kLanguages = {1031, 1033, 1036, 1049};

struct Project {
  Project() : builder(kLanguages) {
    fixture::ProjectBuilder::Batch batch(builder);
    const int32_t arial = builder.Font("Arial", {.fontName = "Arial", .size = 10});
    const int32_t times = builder.Font("Times", {.fontName = "Times New Roman", .size = 12});
    const int32_t courier = builder.Font("Courier", {.fontName = "Courier New", .size = 9});
    const int32_t cyrillic = builder.Font("Cyrillic", {.fontName = "Arial", .size = 10, .charSet = 204});
    const int32_t fc = builder.FontClass("All", {{1031, arial}, {1033, times}, {1036, courier}, {1049, cyrillic}});
    const int32_t form = builder.Form("Main");
    // The widths run from 1,500 to 6,490 in steps of 10, so the texts are measured against many
    // different limits.
    for (int c = 0; c < 500; ++c)
      controls.push_back(
          builder.Control(form, "C" + std::to_string(c), {.width = 1500 + 10 * c, .height = 300, .fontClassID = fc}));
    // Converted once to the stored form for language 1049; the loop then appends only digits to
    // it.
    const std::string russian = win::UnicodeToStored(
        "\xD0\x94\xD0\xB0\xD0\xB2\xD0\xBB\xD0\xB5\xD0\xBD\xD0\xB8\xD0\xB5 ", 1049, win::NoCodePage::KeepText);
    // Fills from_ and to in step: index 0 is the pair of groups for 10,000 texts and index 1 the
    // pair for 20,000.
    for (int size : {kSmall, kLarge}) {
      const int32_t from = builder.Group("From" + std::to_string(size), 0);
      to.push_back(builder.Group("To" + std::to_string(size), 0));
      from_.push_back(from);
      for (int i = 0; i < size; ++i) {
        const std::string n = std::to_string(i);
        const int32_t t = builder.Text(from, "T" + n,
                                       {{1031, "Motor " + n + " Störung"},
                                        {1033, "Motor " + n + " fault"},
                                        {1036, "Défaut moteur " + n},
                                        {1049, russian + n}});
        // Hands out the 500 controls in turn, so in the group of 10,000 each control gets 20
        // texts. Text 1203, for example, is linked to control 203 with width 3,530.
        builder.Link(t, controls[static_cast<size_t>(i) % controls.size()]);
      }
    }
  }
  fixture::ProjectBuilder builder;
  std::vector<int32_t> controls, to, from_;
};

Project& TheProject() { return bench::MadeOnce<Project>(); }

// The studio with the group tree shown.
struct Studio : bench::Studio {
  Studio() : bench::Studio(TheProject().builder.Path()) {
    // The group nodes lie below this one, so it is opened before a benchmark clicks a group.
    explorer->ClickNode("IDX0");
    explorer->ExpandNode("IDX0");
  }
  // Needs a living editor control, since the locked pointer is dereferenced directly. The
  // reference must not be used after the studio is gone.
  ui::Grid& Grid() { return *inst->EditControl.lock()->tdbI; }
};

// The bare run: the group's rows read, each language text measured in its control's font.
size_t BareFillAndMeasure(sqlite3* db, int32_t group, const std::vector<text::FontSpec>& fonts) {
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT * FROM TidxTexts WHERE ParentID = ?1", -1, &st, nullptr);
  sqlite3_bind_int(st, 1, group);
  std::vector<int> languageColumns;
  for (int c = 0; c < sqlite3_column_count(st); ++c)
    if (sqlite3_column_name(st, c)[0] == 'L') languageColumns.push_back(c);
  size_t rows = 0;
  int64_t widths = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    ++rows;
    for (size_t l = 0; l < languageColumns.size(); ++l) {
      const int c = languageColumns[l];
      const unsigned char* t = sqlite3_column_text(st, c);
      // A NULL column is measured as an empty text, as a std::string cannot be made from a null
      // pointer.
      const std::string stored = t ? reinterpret_cast<const char*>(t) : "";
      const std::string column = sqlite3_column_name(st, c);
      widths += MTextLength::MeasureStoredText(MTextLength::ExpandPlaceholders(stored), fonts[l], column).width;
    }
  }
  sqlite3_finalize(st);
  // Using the sum keeps the compiler from dropping the measurements whose results nothing else
  // needs.
  benchmark::DoNotOptimize(widths);
  return rows;
}

// Moves all rows of one group with a single statement and returns the seconds from before BEGIN to
// after COMMIT, so writing to the file is included.
double BareMove(sqlite3* db, int32_t from, int32_t to) {
  const double start = CpuNow();
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "UPDATE TidxTexts SET ParentID = ?1 WHERE ParentID = ?2", -1, &st, nullptr);
  sqlite3_bind_int(st, 1, to);
  sqlite3_bind_int(st, 2, from);
  sqlite3_step(st);
  sqlite3_finalize(st);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  return CpuNow() - start;
}

struct Result {
  // The large start value lets the first measurement win in std::min. A field that still holds
  // 1e30 was never measured.
  double fill = 1e30, bareFill = 1e30;
  double move[2] = {1e30, 1e30}, bareMove[2] = {1e30, 1e30};
};
Result& Results() {
  static Result r;
  return r;
}

void BM_FillAndColour(benchmark::State& state) {
  win::WindowsScope windows;
  win::ModalScope modal;
  win::MessageLoopScope loop;
  MResources::InitResources(1033);
  Project& p = TheProject();
  Result& r = Results();
  // These are the fonts of the class All in Project, in the order of the language columns. A
  // change to one list needs the same change in the other, or the bare run measures different
  // work.
  const std::vector<text::FontSpec> fonts = {{.name = "Arial", .size = 10},
                                             {.name = "Times New Roman", .size = 12},
                                             {.name = "Courier New", .size = 9},
                                             {.name = "Arial", .size = 10, .charset = 204}};
  auto studio = std::make_unique<Studio>();
  // Switches on the marking of texts that do not fit, which gives the yellow cells counted below.
  studio->inst->EditControl.lock()->ClickTool("mnuExtra", "mnuOptionShowTextLengthErrors");
  sqlite3* db = nullptr;
  sqlite3_open_v2(p.builder.Path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  for (auto _ : state) {
    double start = CpuNow();
    const size_t bareRows = BareFillAndMeasure(db, p.from_[0], fonts);
    r.bareFill = std::min(r.bareFill, CpuNow() - start);

    studio->explorer->ClickNode(GroupKey(p.to[0]));  // another group first, so the click fills anew
    ui::Grid& grid = studio->Grid();
    start = CpuNow();
    studio->explorer->ClickNode(GroupKey(p.from_[0]));
    std::vector<int> columns;
    for (int c = 0; c < grid.ColumnCount(); ++c)
      if (grid.Column(vb::Variant(static_cast<int32_t>(c)))->TextLocale() != 0) columns.push_back(c);
    int64_t marked = 0;
    for (int32_t row = 0; row < grid.RowCount(); ++row)
      for (int c : columns) marked += grid.CellStyle(1, row, c)->BackColor == ui::kColorYellow;
    r.fill = std::min(r.fill, CpuNow() - start);
    benchmark::DoNotOptimize(marked);
    // Checked after the clock has been read. A different number of rows or columns would make the
    // ratio compare unequal work.
    if (static_cast<size_t>(grid.RowCount()) != bareRows || columns.size() != kLanguages.size()) {
      state.SkipWithError("the grid shows other rows or columns than the bare run");
      break;
    }
  }
  sqlite3_close(db);
  // The studio must go before the component state is reset, and both while the window, modal and
  // message loop scopes from the top still exist. Held by pointer, it can be ended here.
  studio.reset();
  fixture::ResetComponentState();
}

// Drags every text of a group onto another group's node and back; the timed part is the way there.
void BM_MoveByDrag(benchmark::State& state) {
  win::WindowsScope windows;
  win::ModalScope modal;
  win::MessageLoopScope loop;
  MResources::InitResources(1033);
  Project& p = TheProject();
  Result& r = Results();
  auto studio = std::make_unique<Studio>();
  auto drag = [&](int32_t from, int32_t to) {
    // Filling the grid with the source group and selecting all its rows happens before the clock
    // starts.
    studio->explorer->ClickNode(GroupKey(from));
    ui::Grid& grid = studio->Grid();
    std::vector<int32_t> rows(static_cast<size_t>(grid.RowCount()));
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<int32_t>(i);
    grid.SelectRows(rows);
    const double start = CpuNow();
    grid.BeginCellDrag(0, 0);
    // Without a pending drag the drop is not tried, as there would be no text to hand to the node.
    const bool moved = grid.PendingDrag() && studio->explorer->DropOnNode(GroupKey(to), grid.PendingDrag()->Text);
    grid.CompleteDrag(moved ? 2 : 0);
    // A failed drag returns a negative number, which cannot be mistaken for a time.
    return moved ? CpuNow() - start : -1.0;
  };
  for (auto _ : state) {
    for (size_t s = 0; s < 2; ++s) {
      const double seconds = drag(p.from_[s], p.to[s]);
      // The way back runs only if the way there succeeded. It puts the texts back into the From
      // group for the bare update and the next iteration.
      if (seconds < 0 || drag(p.to[s], p.from_[s]) < 0) {
        state.SkipWithError("a drag moved nothing");
        return;
      }
      r.move[s] = std::min(r.move[s], seconds);
      // The bare update of the same rows, there and back, on its own connection.
      sqlite3* db = nullptr;
      sqlite3_open_v2(p.builder.Path().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
      r.bareMove[s] = std::min(r.bareMove[s], BareMove(db, p.from_[s], p.to[s]));
      // The result is dropped on purpose: this update only restores the rows. Without it the next
      // drag would find the From group empty.
      BareMove(db, p.to[s], p.from_[s]);
      sqlite3_close(db);
    }
  }
  studio.reset();
  fixture::ResetComponentState();
}

}  // namespace

BENCHMARK(BM_FillAndColour)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MoveByDrag)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  const Result& r = Results();
  std::printf(
      "grid fill and colouring, %d texts in %zu languages: %.3f s, bare read and measuring %.3f s, "
      "ratio %.2f (target at most 3)\n",
      kSmall, kLanguages.size(), r.fill, r.bareFill, r.fill / r.bareFill);
  const int sizes[] = {kSmall, kLarge};
  for (size_t s = 0; s < 2; ++s)
    std::printf("move by drag, %d texts: %.3f s, bare UPDATE %.3f s, ratio %.2f (target at most 3)\n", sizes[s],
                r.move[s], r.bareMove[s], r.move[s] / r.bareMove[s]);
  // Linear growth gives a ratio of 2.0, so the target leaves a tenth for other effects. The same
  // ratio of the bare update shows how much of the growth comes from SQLite itself.
  std::printf(
      "move by drag: twice the texts, ratio %.2f (target at most 2.2); bare UPDATE: twice the texts, ratio %.2f\n",
      r.move[1] / r.move[0], r.bareMove[1] / r.bareMove[0]);
  benchmark::Shutdown();
  return 0;
}
