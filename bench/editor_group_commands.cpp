// Copying a group of 20,000 and of 40,000 texts and pasting it into another group through the
// editor's group commands (an editor started in a studio window, its explorer kept up to date),
// against the model's own copy and paste of the same group in the same run. Targets: the commands
// take at most 3 times the model's time, and twice the texts at most 2.2 times as long.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editor/cinit.h"
#include "editor/uc.h"
#include "frame/cinstance.h"
#include "frame/connect.h"
#include "frame/mglobal.h"
#include "model/mzv_index_text_hirarch_func.h"
#include "platform/db/connection.h"
#include "platform/db/data_environment.h"
#include "platform/studio/project_explorer.h"
#include "platform/vb/conversions.h"
#include "platform/win/message_loop.h"
#include "platform/win/msgbox.h"
#include "platform/win/window.h"
#include "support/component_reset.h"
#include "support/project_fixture.h"

namespace {

using namespace MZVIndexTextHirarchFunc;

constexpr int kTextsPerGroup = 1000;
constexpr int kSizes[] = {20000, 40000};

std::string Key(int32_t id) { return "IDXU" + std::to_string(id) + "/0/1/1"; }

double CpuNow() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

std::map<std::string, std::map<int, double>>& Seconds() {
  static std::map<std::string, std::map<int, double>> s;
  return s;
}

void Record(const std::string& what, int size, double start) {
  double& best = Seconds()[what].try_emplace(size, 1e30).first->second;
  best = std::min(best, CpuNow() - start);
}

void BareCopy(db::Connection& cnn, int32_t from, int32_t to) {
  cnn.BeginTrans();
  cnn.Execute("INSERT INTO TidxGroups (ParentID, Name, Type) SELECT ?1, Name, Type FROM TidxGroups WHERE ID = ?2",
              {vb::Variant(to), vb::Variant(from)});
  const vb::Variant top = cnn.ExecuteScalar("SELECT last_insert_rowid()");
  cnn.Execute("CREATE TEMP TABLE IF NOT EXISTS pairs (old INTEGER PRIMARY KEY, new INTEGER); DELETE FROM pairs;");
  cnn.Execute("INSERT INTO pairs (old) SELECT ID FROM TidxGroups WHERE ParentID = ?1", {vb::Variant(from)});
  cnn.Execute(
      "INSERT INTO TidxGroups (ParentID, Name, Type) SELECT ?1, g.Name, g.Type FROM pairs p JOIN TidxGroups g ON "
      "g.ID = p.old ORDER BY p.old",
      {top});
  cnn.Execute(
      "UPDATE pairs SET new = (SELECT n.ID FROM TidxGroups n JOIN TidxGroups o ON o.Name = n.Name WHERE n.ParentID = "
      "?1 AND o.ID = pairs.old)",
      {top});
  cnn.Execute(
      "INSERT INTO TidxTexts (ParentID, Name, L1031, L1033, L1036, L1049) SELECT p.new, t.Name, t.L1031, t.L1033, "
      "t.L1036, t.L1049 FROM pairs p JOIN TidxTexts t ON t.ParentID = p.old ORDER BY t.ID");
  cnn.CommitTrans();
}

// A project whose group "Copied" holds `texts` texts in sub-groups of 1000, beside an empty group
// "Target", with an editor started on it in a studio window.
struct Studio {
  explicit Studio(int texts) : project({1031, 1033, 1036, 1049}) {
    {
      fixture::ProjectBuilder::Batch batch(project);
      copied = project.Group("Copied");
      target = project.Group("Target");
      int32_t group = 0;
      for (int i = 0; i < texts; ++i) {
        if (i % kTextsPerGroup == 0) group = project.Group("G" + std::to_string(i / kTextsPerGroup), copied);
        const std::string n = std::to_string(i);
        project.Text(group, "T" + n,
                     {{1031, "Text " + n}, {1033, "Text " + n}, {1036, "Texte " + n}, {1049, "T " + n}});
      }
    }
    project.Close();
    main = win::CreateWindowEx("ZVStudioMain", "Studio", win::WS_VISIBLE, 0, {0, 0, 1000, 800});
    mdi = win::CreateWindowEx("MDIClient", "", win::WS_CHILD | win::WS_VISIBLE, main, {0, 50, 900, 650});
    explorer = std::make_shared<studio::ProjectExplorer>();
    explorer->SetHwndParent(mdi);
    connect = std::make_shared<::Connect>();
    explorer->ConnectAddIn(connect, project.Path(), "VB", std::make_shared<vb::Object>());
    inst = MGlobal::GetInstance(project.Path());
    uc = inst->EditControl.lock();
    explorer->ClickNode("IDX0");
    explorer->ExpandNode("IDX0");
    inst->inits->WriteAValueToCInits("RequestOnDelete", vb::Variant(false));
  }
  ~Studio() {
    explorer->DisconnectAddIn();
    inst = nullptr;
    uc = nullptr;
  }
  int32_t PastedCopy() {
    const std::vector<vb::Variant> parent{vb::Variant(target)};
    return vb::CLng(
        inst->ADO->Connection()->ExecuteScalar("SELECT MAX(ID) FROM TidxGroups WHERE ParentID = ?1", parent));
  }
  // Removes the pasted copy again (untimed): through the model, and its node from the explorer.
  void DropCopy() {
    const int32_t copy = PastedCopy();
    inst->PID = Key(copy);
    DeleteGroupTree(inst->ADO, nullptr, nullptr, *inst, MImExport::g_ndsCopy(), false);
    explorer->DeleteNode(Key(copy));
    explorer->ClickNode(Key(target));
  }
  void Command(int16_t index) { uc->mnuIndexGroupFunc(index); }

  fixture::ProjectBuilder project;
  int32_t copied = 0, target = 0;
  win::HWND main = 0, mdi = 0;
  std::shared_ptr<studio::ProjectExplorer> explorer;
  std::shared_ptr<::Connect> connect;
  std::shared_ptr<CInstance> inst;
  std::shared_ptr<UC> uc;
};

// Both sizes and both ways in every iteration, one after the other, so a busy machine slows them
// alike.
void BM_CopyAndPasteGroup(benchmark::State& state) {
  win::WindowsScope windows;
  win::ModalScope modal;
  win::MessageLoopScope loop;
  std::map<int, std::unique_ptr<Studio>> studios;
  for (int size : kSizes) studios[size] = std::make_unique<Studio>(size);
  for (auto _ : state) {
    for (int size : kSizes) {
      Studio& s = *studios[size];
      // The model's own copy and paste of the group.
      double start = CpuNow();
      CollectGroupTree(s.inst->ADO, Key(s.copied), "Copied", nullptr, MImExport::g_ndsCopy());
      PasteTree(s.inst->ADO, nullptr, nullptr, *s.inst, Key(s.target), MImExport::g_ndsCopy());
      Record("model", size, start);
      state.PauseTiming();
      if (s.PastedCopy() == 0) {
        state.SkipWithError("the model pasted nothing");
        break;
      }
      s.DropCopy();
      s.explorer->ClickNode(Key(s.copied));
      state.ResumeTiming();
      // A bare SQLite copy of the same rows on the same connection, for scale: the sub-groups and
      // their texts below one new group, in one transaction.
      start = CpuNow();
      BareCopy(*s.inst->ADO->Connection(), s.copied, s.target);
      Record("bare SQLite", size, start);
      state.PauseTiming();
      s.DropCopy();
      s.explorer->ClickNode(Key(s.copied));
      state.ResumeTiming();
      // The same through the commands, as a person runs them on the two groups.
      start = CpuNow();
      s.Command(2);
      s.explorer->ClickNode(Key(s.target));
      s.Command(3);
      Record("commands", size, start);
      state.PauseTiming();
      if (s.PastedCopy() == 0 || s.inst->PID != Key(s.target)) {
        state.SkipWithError("the commands pasted nothing");
        break;
      }
      s.DropCopy();
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 2 * (kSizes[0] + kSizes[1]));
  studios.clear();
  fixture::ResetComponentState();
}

}  // namespace

BENCHMARK(BM_CopyAndPasteGroup)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  auto& s = Seconds();
  for (int size : kSizes)
    std::printf("%d texts: commands %.3f s CPU, model %.3f s CPU, ratio %.2f (target at most 3)\n", size,
                s["commands"][size], s["model"][size], s["commands"][size] / s["model"][size]);
  for (int size : kSizes)
    std::printf("%d texts: commands %.2f times a bare SQLite copy of the rows (%.3f s CPU)\n", size,
                s["commands"][size] / s["bare SQLite"][size], s["bare SQLite"][size]);
  for (const char* what : {"commands", "model"})
    std::printf("%s: %d texts %.3f s, %d texts %.3f s, ratio %.2f (target at most 2.2)\n", what, kSizes[0],
                s[what][kSizes[0]], kSizes[1], s[what][kSizes[1]], s[what][kSizes[1]] / s[what][kSizes[0]]);
  benchmark::Shutdown();
  return 0;
}
