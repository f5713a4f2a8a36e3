#pragma once
// An editor in a studio window on a project with a user text group "Pumps" of two texts (Start,
// Stop) in German and English, driven as the studio drives it: the tests click and expand nodes,
// type into the grids and read back what the database holds and what the user was told.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editor/uc.h"
#include "frame/cinstance.h"
#include "frame/connect.h"
#include "frame/mglobal.h"
#include "platform/studio/project_explorer.h"
#include "platform/ui/grid.h"
#include "platform/vb/conversions.h"
#include "platform/win/message_loop.h"
#include "platform/win/msgbox.h"
#include "platform/win/window.h"
#include "support/component_reset.h"
#include "support/project_fixture.h"

namespace fixture {

// The columns of a grid for the given fields, in that order (those the grid has already are kept).
inline void EnsureColumns(ui::Grid& grid, std::initializer_list<const char*> fields) {
  for (const char* field : fields) {
    bool found = false;
    for (int i = 0; i < grid.ColumnCount(); ++i)
      if (grid.Column(vb::Variant(static_cast<int32_t>(i)))->DataField() == field) found = true;
    if (found) continue;
    auto col = grid.Columns()->Add(grid.ColumnCount());
    col->SetDataField(field);
    col->SetCaption(field);
  }
}

inline int ColumnOf(ui::Grid& grid, const std::string& field) {
  for (int i = 0; i < grid.ColumnCount(); ++i)
    if (grid.Column(vb::Variant(static_cast<int32_t>(i)))->DataField() == field) return i;
  return -1;
}

// An editor in a studio window, on a project with a group of two texts.
class EditorStudio : public ::testing::Test {
 protected:
  // The project's languages (the first is the developer language); German and English unless given.
  explicit EditorStudio(std::vector<int32_t> languages = {1031, 1033}) : project_(std::move(languages)) {}
  void SetUp() override {
    group_ = project_.Group("Pumps");
    first_ = project_.Text(group_, "Start", {{1031, "Starten"}, {1033, "Start"}});
    second_ = project_.Text(group_, "Stop", {{1031, "Anhalten"}, {1033, "Stop"}});
    groupKey_ = "IDXU" + std::to_string(group_) + "/0/1/1";
    Connect(project_.Path());
  }
  void Connect(const std::string& key) {
    main_ = win::CreateWindowEx("ZVStudioMain", "Studio", win::WS_VISIBLE, 0, {0, 0, 1000, 800});
    mdi_ = win::CreateWindowEx("MDIClient", "", win::WS_CHILD | win::WS_VISIBLE, main_, {0, 50, 900, 650});
    explorer_ = std::make_shared<studio::ProjectExplorer>();
    explorer_->SetHwndParent(mdi_);
    connect_ = std::make_shared<::Connect>();
    ASSERT_EQ(explorer_->ConnectAddIn(connect_, key, "VB", std::make_shared<vb::Object>()), 0);
    inst_ = MGlobal::GetInstance(key);
    ASSERT_NE(inst_, nullptr);
    uc_ = inst_->EditControl.lock();
    ASSERT_NE(uc_, nullptr);
  }
  void TearDown() override {
    explorer_->DisconnectAddIn();
    inst_ = nullptr;
    uc_ = nullptr;
    fixture::ResetComponentState();
  }
  // The first click: the editor starts and shows the group's texts with Name and both languages.
  void OpenGroup() {
    ASSERT_EQ(explorer_->ClickNode("IDX0"), 0);
    ASSERT_TRUE(uc_->EditorInitialized());
    ASSERT_EQ(explorer_->ExpandNode("IDX0"), 0);  // the root group's sub-groups come in
    ASSERT_EQ(explorer_->ClickNode(groupKey_), 0);
    ASSERT_EQ(inst_->PID, groupKey_);
    EnsureColumns(*uc_->tdbI, {"Name", "L1031", "L1033"});
    ASSERT_EQ(uc_->tdbI->RowCount(), 2);
  }
  std::string StoredName(int32_t id) {
    return vb::CStr(project_.Scalar("SELECT Name FROM TidxTexts WHERE ID = ?1", {vb::Variant(id)}));
  }
  std::string StoredText(int32_t id, int32_t lcid) {
    return vb::CStr(
        project_.Scalar("SELECT L" + std::to_string(lcid) + " FROM TidxTexts WHERE ID = ?1", {vb::Variant(id)}));
  }
  const std::vector<win::ModalRecord>& Boxes() { return win::ModalService::Current().Log(); }
  // What the message boxes so far said, in order (other modal steps left out).
  std::vector<std::string> Prompts() {
    std::vector<std::string> prompts;
    for (const auto& box : Boxes())
      if (box.kind == win::ModalKind::MessageBox) prompts.push_back(box.prompt);
    return prompts;
  }
  // Drops what a grid still holds of an edit, as a person pressing Escape does.
  static void Abandon(ui::Grid& grid) {
    constexpr int16_t kEscape = 27;
    for (int i = 0; i < 3 && (grid.EditActive() || grid.DataChanged()); ++i) grid.PressKey(kEscape);
  }
  // Types into the row's cell and leaves the edit open, as a person who has not pressed Enter yet.
  void Type(int32_t row, const std::string& field, const std::string& text) {
    ASSERT_TRUE(uc_->tdbI->TypeText(row, ColumnOf(*uc_->tdbI, field), text));
  }

  // Puts a value into the row's cell as code does (the text editor, a command): no events, the row
  // changed and not written.
  void PutIntoRow(int32_t row, const std::string& field, const std::string& value) {
    uc_->tdbI->SetRow(row);
    uc_->tdbI->Column(vb::Variant(ColumnOf(*uc_->tdbI, field)))->SetValue(vb::Variant(value));
  }

  win::WindowsScope windows_;
  win::ModalScope modal_;
  win::MessageLoopScope loop_;
  fixture::ProjectBuilder project_;
  int32_t group_ = 0, first_ = 0, second_ = 0;
  std::string groupKey_;
  win::HWND main_ = 0, mdi_ = 0;
  std::shared_ptr<studio::ProjectExplorer> explorer_;
  std::shared_ptr<::Connect> connect_;
  std::shared_ptr<CInstance> inst_;
  std::shared_ptr<UC> uc_;
};

}  // namespace fixture
