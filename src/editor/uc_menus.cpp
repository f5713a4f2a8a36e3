// Menu and tool states for a node, the grid in front, the window caption, sorting the texts by a
// column, and the column locks of the authorisation level.
#include <string>
#include <vector>

#include "editor/editor_internal.h"
#include "editor/mactivebar_helper.h"
#include "editor/msurfing_tree.h"
#include "editor/uc.h"
#include "frame/cinstance.h"
#include "frame/czv4addin.h"
#include "frame/mauthorization.h"
#include "frame/mresources.h"
#include "model/mzv_index_text_hirarch_func.h"
#include "platform/ui/controls.h"
#include "platform/ui/grid.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/tool_bar.h"
#include "platform/vb/conversions.h"

namespace {

constexpr int32_t kBuiltInStatusBarHeight = 285;

bool IsGroupTypeExceptL(const std::string& type) { return MSurfingTree::IsGroupType(type) && type != "IDXL"; }

// The column of the grid with that data field, or nullptr (grids are built at start-up; before that
// and for a table without the column there is none to lock).
ui::ColumnPtr FindColumn(ui::Grid& grid, const std::string& field) {
  for (int i = 0; i < grid.ColumnCount(); ++i) {
    ui::ColumnPtr c = grid.Column(vb::Variant(static_cast<int32_t>(i)));
    if (vb::TextEquals(c->DataField(), field)) return c;
  }
  return nullptr;
}

void LockAllColumns(ui::Grid& grid) {
  for (int i = 0; i < grid.ColumnCount(); ++i) grid.Column(vb::Variant(static_cast<int32_t>(i)))->SetLocked(true);
}

}  // namespace

void UC::MenuSwitcher(const std::string& ndkey, bool PopUp) {
  using MActiveBarHelper::SetToolVisible;
  const std::string T = MSurfingTree::GetNodeType(ndkey);
  bool G = false;
  if (instance_) {
    vb::Variant parent;
    editor::ExplorerOf(*instance_)->GetNodeParentInfo(ndkey, 1, parent);
    std::string parentKey = parent.IsString() ? parent.AsString() : std::string();
    G = !parentKey.empty() && MSurfingTree::GetNodeType(parentKey) != MSurfingTree::kRootKey;
  }
  const bool C = CopyHolderFilled;
  const bool D = MSurfingTree::IsNodeDeletable(ndkey);
  const bool groupType = MSurfingTree::IsGroupType(T);
  const bool userOrControl = T == "IDXU" || T == "IDXL";
  auto tool = [&](const char* band, const char* name) -> ui::Tool& { return *abr->Bands(band)->Tools().Item(name); };

  tool("mnuMain", "mnuIndexGroups").SetEnabled(IsGroupTypeExceptL(T));
  tool("mnuMain", "mnuIndextexts").SetEnabled(groupType);
  tool("mnuMain", "mnuLanguages").SetEnabled(IsGroupTypeExceptL(T));
  tool("mnuMain", "mnuFontClasses").SetEnabled(T == MSurfingTree::kFontClassesKey);
  tool("mnuMain", "mnuFonts").SetEnabled(T == MSurfingTree::kFontsKey);
  tool("mnuMain", "mnuExtras").SetEnabled(true);
  SetToolVisible(tool("mnuIndexGroup", "mnuIndexGroupDescriptor"), PopUp);
  SetToolVisible(tool("mnuIndexGroup", "mnuIndexGroupNew"), T == "IDXU");
  SetToolVisible(tool("mnuIndexGroup", "mnuIndexGroupEdit"), T == "IDXU");
  SetToolVisible(tool("mnuIndexGroup", "mnuIndexGroupCopy"), T == "IDXU" && G);
  SetToolVisible(tool("mnuIndexGroup", "mnuIndexGroupPaste"), T == "IDXU" && C);
  SetToolVisible(tool("mnuIndexGroup", "mnuIndexGroupDelete"), T == "IDXU" && D);
  SetToolVisible(tool("mnuIndextext", "mnuIndextextDescriptor"), PopUp);
  SetToolVisible(tool("mnuIndextext", "mnuIndextextNew"), userOrControl);
  SetToolVisible(tool("mnuIndextext", "mnuIndextextEdit"), userOrControl);
  SetToolVisible(tool("mnuIndextext", "mnuIndextextCopy"), groupType);
  SetToolVisible(tool("mnuIndextext", "mnuIndextextPaste"), userOrControl);
  SetToolVisible(tool("mnuIndextext", "mnuIndextextDelete"), userOrControl);
  SetToolVisible(tool("mnuFontClass", "mnuFontClassDescriptor"), T == MSurfingTree::kFontClassesKey);
  SetToolVisible(tool("mnuFontClass", "mnuFontClassNew"), T == MSurfingTree::kFontClassesKey);
  SetToolVisible(tool("mnuFontClass", "mnuFontClassDelete"), T == MSurfingTree::kFontClassesKey);

  // L: a column of the index-text grid's scrolling split other than "Description" is selected.
  bool L = false;
  if (tdbI->SplitCount() > 1) {
    auto split = tdbI->Splits(1);
    int position = split->SelStartCol();
    if (position != -1 && position < split->Columns()->Count())
      L = split->ColumnAtPosition(position)->DataField() != "Description";
  }
  const bool languageView =
      T != MSurfingTree::kRootKey && T != MSurfingTree::kFontsKey && T != MSurfingTree::kFontClassesKey;
  tool("mnuLanguage", "mnuLanguageNew").SetEnabled(languageView);
  tool("mnuLanguage", "mnuLanguageEdit").SetEnabled(languageView && L);
  tool("mnuLanguage", "mnuLanguageDelete").SetEnabled(languageView && L);

  const bool S = sb->Height() == kBuiltInStatusBarHeight;
  const bool F = !tdbF->AtEOF();
  const bool R = !tdbF->SelectedBookmarks().empty();
  tool("mnuExtra", "mnuExtraStatistic").SetEnabled(S);
  tool("mnuExtra", "mnuExtraActualize").SetEnabled(true);
  tool("mnuExtra", "mnuOptionControlsEditor").SetEnabled(true);
  tool("mnuExtra", "mnuExtraCheckTextLengths").SetEnabled(true);
  tool("mnuExtra", "mnuOptionShowTextLengthErrors").SetEnabled(true);
  tool("mnuExtra", "mnuOptionReport").SetEnabled(true);
  SetToolVisible(tool("mnuExtra", "mnuTranslatorFunctions"), false);
  tool("mnuExtra", "mnuOptionOption").SetEnabled(true);
  SetToolVisible(tool("mnuFont", "mnuFontDescriptor"), PopUp);
  SetToolVisible(tool("mnuFont", "mnuFontNew"), T == MSurfingTree::kFontsKey);
  SetToolVisible(tool("mnuFont", "mnuFontEdit"), T == MSurfingTree::kFontsKey && F);
  SetToolVisible(tool("mnuFont", "mnuFontDelete"), T == MSurfingTree::kFontsKey && R);
  tool("mnuTranslatorFunction", "mnuTranslatorFunctionExport").SetEnabled(true);
  tool("mnuTranslatorFunction", "mnuTranslatorFunctionImport").SetEnabled(true);

  // Below the level that may edit names, fonts and languages in the grids, the commands that
  // change the same data are disabled too (shown, so a person sees they exist); the group commands
  // that write or remove texts count among them, and the languages go with the font classes that
  // carry their columns.
  if (!MAuthorization::AllowedLevel3()) {
    static const std::pair<const char*, const char*> kWriting[] = {{"mnuIndexGroup", "mnuIndexGroupPaste"},
                                                                   {"mnuIndexGroup", "mnuIndexGroupDelete"},
                                                                   {"mnuIndextext", "mnuIndextextNew"},
                                                                   {"mnuIndextext", "mnuIndextextEdit"},
                                                                   {"mnuIndextext", "mnuIndextextPaste"},
                                                                   {"mnuIndextext", "mnuIndextextDelete"},
                                                                   {"mnuFontClass", "mnuFontClassNew"},
                                                                   {"mnuFontClass", "mnuFontClassDelete"},
                                                                   {"mnuLanguage", "mnuLanguageNew"},
                                                                   {"mnuLanguage", "mnuLanguageEdit"},
                                                                   {"mnuLanguage", "mnuLanguageDelete"},
                                                                   {"mnuFont", "mnuFontNew"},
                                                                   {"mnuFont", "mnuFontEdit"},
                                                                   {"mnuFont", "mnuFontDelete"}};
    for (const auto& [band, name] : kWriting) tool(band, name).SetEnabled(false);
  }

  // The node type wins over the authorisation: system-like groups never rename their texts.
  LockIdxNameColumn();
  if (T == "IDXD" || T == "IDXS" || T == "IDXZ" || T == "IDXO")
    if (ui::ColumnPtr name = FindColumn(*tdbI, "Name")) name->SetLocked(true);
  LockFontClassColumns();
  LockFontColumns();

  for (const char* band : {"mnuFontClass", "mnuFont", "mnuIndexGroup"})
    MActiveBarHelper::SetShowEditorTools(*abr, abr->Bands(band)->Tools(), PopUp);
}

void UC::DisableMenuBar() {
  for (const ui::ToolPtr& entry : abr->Bands("mnuMain")->Tools().All()) entry->SetEnabled(false);
}

void UC::LockIdxNameColumn() {
  if (ui::ColumnPtr name = FindColumn(*tdbI, "Name")) name->SetLocked(!MAuthorization::AllowedLevel3());
}

void UC::LockFontClassColumns() {
  if (!MAuthorization::AllowedLevel3()) LockAllColumns(*tdbFC);
}

void UC::LockFontColumns() {
  if (!MAuthorization::AllowedLevel3()) LockAllColumns(*tdbF);
}

void UC::SwitchGrids(const std::string& key) {
  const std::string T = MSurfingTree::GetNodeType(key);
  VerifyAdds();
  if (MSurfingTree::IsTextGridType(T)) {
    tdbI->ZOrder(0);
    pctIdxTabSplit->ZOrder(0);
  } else if (T == MSurfingTree::kFontsKey) {
    tdbF->ZOrder(0);
    tdbF->Refresh();
    editor::ScrollToFirstColumn(*tdbF);
    VerifyAdds();
    pctFontTabSplit->ZOrder(0);
  } else if (T == MSurfingTree::kFontClassesKey) {
    tdbFC->ZOrder(0);
    editor::ScrollToFirstColumn(*tdbFC);
    VerifyAdds();
    pctFontClassTabSplit->ZOrder(0);
  }
}

void UC::MakeMyCaption() {
  if (!instance_) return;
  CInstance& inst = *instance_;
  const std::string pid = inst.PID;
  const std::shared_ptr<CZV4AddIn> explorer = editor::ExplorerOf(inst);
  vb::Variant text;
  explorer->GetNodeInfo(pid, 2, text);
  const std::string T = MSurfingTree::GetNodeType(pid);
  const std::string head = MResources::LoadResStringR(310) + inst.sProjectFile;
  if (IsGroupTypeExceptL(T)) {
    std::string path = text.IsString() ? text.AsString() : std::string();
    vb::Variant keys, texts;
    explorer->GetNodeParentsInfo(pid, 1, keys);
    explorer->GetNodeParentsInfo(pid, 2, texts);
    if (keys.IsArray() && !keys.IsByteArray() && texts.IsArray() && !texts.IsByteArray()) {
      const auto& k = keys.AsArray().Data();
      const auto& t = texts.AsArray().Data();
      for (size_t i = 0; i < k.size() && i < t.size(); ++i) {
        if (MSurfingTree::GetNodeType(vb::CStr(k[i])) == MSurfingTree::kRootKey) break;
        path = vb::CStr(t[i]) + "." + path;
      }
    }
    WindowCaption.Raise(head + " - Indextextgruppe: " + path);
  } else if (T == MSurfingTree::kRootKey) {
    WindowCaption.Raise(head);
  } else if (T == MSurfingTree::kFontClassesKey) {
    WindowCaption.Raise(head + " - Fontklassen");
  } else if (T == MSurfingTree::kFontsKey) {
    WindowCaption.Raise(head + " - Fonts");
  }
}

void UC::SortByCurrentColumn() {
  if (!instance_) return;
  const int col = tdbI->Col();
  if (col < 0) return;
  // Re-querying drops what the grid has not written: a refused write keeps the old order.
  if (!CommitGridEdit(tdbI)) return;
  tdbI->SetTag(tdbI->Column(vb::Variant(static_cast<int32_t>(col)))->DataField());
  MZVIndexTextHirarchFunc::RequeryTextGrid(*instance_);
  tdbI->ReBind();
}
