// The status-bar counters of the tree operations and the index-text grid's query.
#include <array>
#include <limits>

#include "editor/msurfing_tree.h"
#include "frame/cinstance.h"
#include "frame/ckestrow_toolbox.h"
#include "frame/mresources.h"
#include "model/cdouble_names.h"
#include "model/mzv_index_text_hirarch_func.h"
#include "model/mzv_index_text_hirarch_func_internal.h"
#include "platform/db/catalog.h"
#include "platform/db/data_environment.h"
#include "platform/db/recordset.h"
#include "platform/ui/grid.h"
#include "platform/ui/status_bar.h"
#include "platform/vb/conversions.h"
#include "platform/vb/scope.h"

namespace MZVIndexTextHirarchFunc {
namespace {
thread_local std::array<int32_t, 4> t_counters{};
}

void ResetCounters() { t_counters = {}; }

void UpdateStatusCounters(ui::StatusBar* sb, const std::string& funcName, int32_t& systemGroups, int32_t& messageGroups,
                          int32_t& userGroups, int32_t& indexTexts, int mode) {
  std::array<int32_t*, 4> args{&systemGroups, &messageGroups, &userGroups, &indexTexts};
  switch (mode) {
    case kAdd: {
      std::array<int32_t, 4> sum{};
      for (size_t i = 0; i < 4; ++i) {
        int64_t s = static_cast<int64_t>(t_counters[i]) + *args[i];
        if (s < std::numeric_limits<int32_t>::min() || s > std::numeric_limits<int32_t>::max())
          vb::Raise(vb::err::Overflow);
        sum[i] = static_cast<int32_t>(s);
      }
      t_counters = sum;
      break;
    }
    case kReset:
      t_counters = {};
      break;
    case kSet:
      for (size_t i = 0; i < 4; ++i) t_counters[i] = *args[i];
      break;
    case kRead:
      for (size_t i = 0; i < 4; ++i) *args[i] = t_counters[i];
      break;
    default:
      break;
  }
  if (!sb) return;
  const std::array<std::string, 5> texts{
      "Func: " + funcName,
      MResources::LoadResStringR(1103) + std::to_string(t_counters[0]),
      MResources::LoadResStringR(1104) + std::to_string(t_counters[1]),
      MResources::LoadResStringR(1105) + std::to_string(t_counters[2]),
      MResources::LoadResStringR(1106) + std::to_string(t_counters[3]),
  };
  for (int32_t p = 1; p <= 5 && p <= sb->PanelCount(); ++p) {
    const auto& panel = sb->Panels(p);
    if (panel->Text() != texts[static_cast<size_t>(p - 1)]) panel->SetText(texts[static_cast<size_t>(p - 1)]);
  }
}

void UpdateStatusCounters(ui::StatusBar* sb, const std::string& funcName, const int32_t& systemGroups,
                          const int32_t& messageGroups, const int32_t& userGroups, const int32_t& indexTexts,
                          int mode) {
  int32_t a = systemGroups, b = messageGroups, c = userGroups, d = indexTexts;
  UpdateStatusCounters(sb, funcName, a, b, c, d, mode);
}

void RequeryTextGrid(CInstance& inst) {
  if (!inst.ADO) return;
  db::RecordsetPtr rs;
  try {
    rs = inst.ADO->rstabIdxTexts();
  } catch (const vb::Error&) {
    return;
  }
  std::optional<int32_t> remembered;
  vb::IgnoreFailure("without a readable current row the first row becomes current", [&] {
    if (rs->State() == db::adStateOpen && !rs->Bof() && !rs->Eof()) remembered = vb::CLng(rs->Value("ID"));
  });
  detail::CloseQuietly(*rs);

  std::string order;
  vb::IgnoreFailure("a sort order that cannot be made leaves the texts in stored order", [&] {
    std::string tag = inst.tdbI ? inst.tdbI->Tag() : std::string();
    if (!tag.empty()) {
      // The sort column comes from the grid; only a column TidxTexts still has is used, quoted.
      std::optional<std::string> column;
      if (rs->ActiveConnection() && rs->ActiveConnection()->State() == db::adStateOpen)
        column = db::CatalogOf(*rs->ActiveConnection()).FindColumn("TidxTexts", tag);
      if (column) {
        // Texts sort without regard to letter case; numbers are not affected by the collation.
        order = " ORDER BY " + db::QuoteIdent(*column) + " COLLATE NOCASE";
      } else {
        inst.tdbI->SetTag("");
        tag.clear();
      }
    }
    if (tag.empty() && inst.CKestrowTB()->KestrowToolbox(inst)) order = " ORDER BY Val(Name)";
  });

  vb::IgnoreFailure("a view that cannot be read shows no texts; the grid tells nothing more", [&] {
    rs->Open("SELECT * FROM TidxTexts WHERE ParentID = " + std::to_string(MSurfingTree::GetNodeID(inst.PID)) + order);
  });
  vb::IgnoreFailure("names that cannot be read are checked again by the database's unique index",
                    [&] { inst.IdxNames()->Names(*rs); });
  vb::IgnoreFailure("the current row stays where the recordset put it", [&] {
    if (rs->State() == db::adStateOpen && rs->RecordCount() != 0) {
      rs->MoveFirst();
      if (remembered) {
        rs->Find("ID = " + std::to_string(*remembered));
        if (rs->Eof()) rs->MoveFirst();
      }
    }
  });
}

}  // namespace MZVIndexTextHirarchFunc
