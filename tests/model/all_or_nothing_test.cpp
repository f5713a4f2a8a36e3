// Each change of the model refused at each of its writes in turn: the project stays as it was
// every time, and the user (or the caller) learns why.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frame/mresources.h"
#include "model/cdb_languages.h"
#include "model/cidx_text_flags.h"
#include "model/mzv_index_text_hirarch_func.h"
#include "platform/db/catalog.h"
#include "platform/db/data_environment.h"
#include "platform/vb/scope.h"
#include "platform/win/locale.h"
#include "platform/win/msgbox.h"
#include "support/fault_loop.h"
#include "support/project_fixture.h"
#include "support/raises.h"
#include "tree_fixture.h"

namespace {

using ::testing::HasSubstr;
using vb::testing::Raises;

bool HasColumn(fixture::ProjectBuilder& p, const std::string& table, const std::string& column) {
  db::Catalog cat(p.Raw());
  auto t = cat.FindTable(table);
  return t && cat.FindColumn(*t, column).has_value();
}

std::vector<win::ModalRecord> Boxes() {
  std::vector<win::ModalRecord> out;
  for (auto& r : win::ModalService::Current().Log())
    if (r.kind == win::ModalKind::MessageBox) out.push_back(r);
  return out;
}

// ---- languages ----

class LanguageChanges : public ::testing::Test {
 protected:
  void SetUp() override {
    MResources::InitResources(1033);
    win::SetUserInterfaceLanguage(1033);
  }
  void TearDown() override {
    MResources::Reset();
    win::ResetLocaleSettings();
  }

  // One language change on a project opened anew (data environment, language list and the text
  // flags following the change), as the editor makes it. Answers what the change answered.
  bool Change(fixture::ProjectBuilder& p, const std::function<bool(CDBLanguages&, db::DataEnvironmentPtr&)>& change) {
    win::ModalService::Current().Reset();
    auto de = db::DataEnvironment::Create();
    CDBLanguages langs;
    CIdxTextFlags flags;
    vb::ScopeGuard close([&] {
      vb::IgnoreFailure("the project is compared with its snapshot after the run", [&] {
        flags.Terminate();
        de->Close();
      });
    });
    de->Open(p.ConnectionString());
    langs.Init(de->rsIdxTexts(), de->rsTLanguages(), "");
    std::shared_ptr<CDBLanguages> borrowed(std::shared_ptr<CDBLanguages>(), &langs);
    flags.Initialize(borrowed, nullptr, de->Connection());
    flags.UpdateTableStruct();
    return change(langs, de);
  }

  // Runs the change under the fault loop: every refused run answers False and shows one box,
  // titled with the operation, that gives the database's reason. Answers the writes refused.
  std::vector<std::string> Refused(fixture::ProjectBuilder& p, const std::string& title,
                                   const std::function<bool(CDBLanguages&, db::DataEnvironmentPtr&)>& change) {
    p.Close();
    fixture::FaultLoop loop(p.Path());
    bool answer = false;
    std::vector<std::string> writes;
    loop.Run([&] { answer = Change(p, change); },
             [&](const fixture::Refusal& r) {
               writes.push_back(r.write);
               EXPECT_FALSE(r.raised) << r;
               EXPECT_FALSE(answer) << r;
               auto boxes = Boxes();
               ASSERT_EQ(boxes.size(), 1u) << r;
               EXPECT_EQ(boxes[0].title, title) << r;
               EXPECT_THAT(boxes[0].prompt, HasSubstr("not authorized")) << r;
             });
    EXPECT_TRUE(answer) << "the run without a refusal";
    EXPECT_TRUE(Boxes().empty());
    return writes;
  }

  // The loop reached every step: the language row, each table's column, the commit.
  static void ExpectEveryStepRefused(const std::vector<std::string>& writes, const std::string& row) {
    for (const std::string& w :
         {row, std::string("schema change of TidxTexts"), std::string("schema change of TidxFontClasses"),
          std::string("schema change of TalaMessageOutput"), std::string("schema change of TidxTextFlags"),
          std::string("COMMIT")})
      EXPECT_THAT(writes, ::testing::Contains(w));
  }

  // A project of three languages with the alarm component, a text with flags in each and a font
  // class, so every table a language change touches holds rows.
  static std::unique_ptr<fixture::ProjectBuilder> Project() {
    auto p = std::make_unique<fixture::ProjectBuilder>(std::vector<int32_t>{1031, 1033, 1036},
                                                       fixture::ProjectOptions{.alarmTable = true});
    p->Config("ServerComponents", "ZVAlarm", vb::Variant("1"));
    int32_t t = p->Text(p->Group("G"), "T", {{1031, "de"}, {1033, "en"}, {1036, "fr"}});
    p->Flags(t, 1031, 1).Flags(t, 1033, 2).Flags(t, 1036, 4);
    p->FontClass("Big", {{1031, 0}});
    return p;
  }

  win::ModalScope modal;
};

TEST_F(LanguageChanges, AddingIsAllOrNothing) {
  auto p = Project();
  auto writes = Refused(*p, "AddNewLanguage", [&](CDBLanguages& langs, db::DataEnvironmentPtr& de) {
    return langs.AddNewLanguage(de, p->Path(), "1049", nullptr, 0);
  });
  ExpectEveryStepRefused(writes, "INSERT on TcfgLanguages");
  for (const char* table : {"TidxTexts", "TidxFontClasses", "TalaMessageOutput", "TidxTextFlags"})
    EXPECT_TRUE(HasColumn(*p, table, "L1049")) << table;
  EXPECT_EQ(p->Count("TcfgLanguages"), 4);
}

TEST_F(LanguageChanges, ChangingTheLocaleIsAllOrNothing) {
  auto p = Project();
  auto writes = Refused(*p, "EditLanguage", [&](CDBLanguages& langs, db::DataEnvironmentPtr& de) {
    return langs.ChangeLanguage(de, p->Path(), 1033, 2057, 0, ui::Font{});
  });
  ExpectEveryStepRefused(writes, "UPDATE on TcfgLanguages");
  for (const char* table : {"TidxTexts", "TidxFontClasses", "TalaMessageOutput", "TidxTextFlags"}) {
    EXPECT_TRUE(HasColumn(*p, table, "L2057")) << table;
    EXPECT_FALSE(HasColumn(*p, table, "L1033")) << table;
  }
  EXPECT_EQ(vb::CStr(p->Scalar("SELECT L2057 FROM TidxTexts WHERE Name = 'T'")), "en");
}

TEST_F(LanguageChanges, DeletingIsAllOrNothing) {
  auto p = Project();
  auto writes = Refused(*p, "DeleteLanguage", [&](CDBLanguages& langs, db::DataEnvironmentPtr& de) {
    return langs.DeleteLanguage(de, p->Path(), 1036);
  });
  ExpectEveryStepRefused(writes, "DELETE on TcfgLanguages");
  for (const char* table : {"TidxTexts", "TidxFontClasses", "TalaMessageOutput", "TidxTextFlags"})
    EXPECT_FALSE(HasColumn(*p, table, "L1036")) << table;
  EXPECT_EQ(p->Count("TcfgLanguages"), 2);
}

// ---- trees and flags ----

using namespace MZVIndexTextHirarchFunc;
using treetest::Editor;
using treetest::GroupKey;

class TreeChanges : public treetest::TreeTest {
 protected:
  // A group with a sub-group, texts in both with flags and control links, and a target group.
  struct Tree {
    int32_t top, sub, target;
    std::vector<int32_t> texts;
  };
  static Tree Build(fixture::ProjectBuilder& p) {
    Tree t;
    t.top = p.Group("Top");
    t.sub = p.Group("Sub", t.top);
    t.target = p.Group("Target");
    int32_t control = p.Control(p.Form("F"), "C");
    for (int i = 0; i < 2; ++i) t.texts.push_back(p.Text(t.sub, "In" + std::to_string(i), {{1031, "x"}}));
    for (int i = 0; i < 2; ++i) t.texts.push_back(p.Text(t.top, "Own" + std::to_string(i), {{1033, "y"}}));
    for (int32_t id : t.texts) p.Flags(id, 1033, 4).Link(id, control);
    p.Close();
    return t;
  }
};

TEST_F(TreeChanges, PastingATreeIsAllOrNothing) {
  fixture::ProjectBuilder p;
  Tree t = Build(p);
  {
    Editor ed(p);
    CollectGroupTree(ed.inst->ADO, GroupKey(t.top), "Top", ed.inst->sb.get(), MImExport::g_ndsCopy());
  }
  p.Close();
  fixture::FaultLoop loop(p.Path());
  int refused = loop.Run(
      [&] {
        Editor ed(p);
        ed.Show(GroupKey(t.target));
        PasteTree(ed.inst->ADO, ed.inst->tdbI.get(), ed.inst->sb.get(), *ed.inst, GroupKey(t.target),
                  MImExport::g_ndsCopy());
      },
      [&](const fixture::Refusal& r) {
        // The caller is told by the error, and the holder still names the copied rows.
        ASSERT_TRUE(r.raised) << r;
        EXPECT_THAT(r.raised->Description(), HasSubstr("not authorized")) << r;
        EXPECT_EQ(MImExport::g_ndsCopy().Item(vb::Variant(1))->ID, t.top) << r;
      });
  EXPECT_GE(refused, 5);  // the transaction, the groups, the texts, their links, the commit
  EXPECT_EQ(p.Count("TidxGroups"), 6);
  EXPECT_EQ(p.Count("TidxTexts"), 8);
  EXPECT_EQ(p.Count("TidxTextFlags"), 4);  // flags stay with the originals within a project
  EXPECT_EQ(p.Count("TidxConnections"), 8);
}

TEST_F(TreeChanges, DeletingATreeIsAllOrNothing) {
  fixture::ProjectBuilder p;
  Tree t = Build(p);
  fixture::FaultLoop loop(p.Path());
  int refused = loop.Run(
      [&] {
        Editor ed(p);
        ed.Show(GroupKey(t.top));
        DeleteGroupTree(ed.inst->ADO, ed.inst->tdbI.get(), ed.inst->sb.get(), *ed.inst, MImExport::g_ndsCopy(), false);
      },
      [&](const fixture::Refusal& r) {
        ASSERT_TRUE(r.raised) << r;
        EXPECT_THAT(r.raised->Description(), HasSubstr("not authorized")) << r;
      });
  EXPECT_GE(refused, 4);
  EXPECT_EQ(p.Count("TidxTexts"), 0);
  EXPECT_EQ(p.Count("TidxTextFlags"), 0);
  EXPECT_EQ(p.Count("TidxConnections"), 0);
  EXPECT_EQ(p.Count("TidxGroups"), 2);  // the root user text group and the target
}

// Flags set for many texts at once: a refusal anywhere in the batch leaves every flag as it was,
// and the flags object reads what the database holds afterwards.
TEST_F(TreeChanges, FlagsForManyTextsAreAllOrNothing) {
  fixture::ProjectBuilder p;
  int32_t g = p.Group("G");
  std::vector<vb::Variant> ids;
  for (int i = 0; i < 6; ++i) ids.emplace_back(p.Text(g, "T" + std::to_string(i)));
  p.Flags(vb::CLng(ids[1]), 1033, 1).Flags(vb::CLng(ids[4]), 1033, 8);  // two texts have flag rows
  p.Close();
  auto de = db::DataEnvironment::Create();
  de->Open(p.ConnectionString());
  auto langs = std::make_shared<CDBLanguages>();
  langs->Init(de->rsIdxTexts(), de->rsTLanguages(), p.Path());
  CIdxTextFlags flags;
  vb::ScopeGuard end([&] {
    flags.Terminate();
    de->Close();
  });
  flags.Initialize(langs, nullptr, de->Connection());
  flags.UpdateTableStruct();
  fixture::FaultLoop loop(p.Path());
  loop.Watch(de->Connection()->Handle());
  const vb::Variant list(vb::SafeArray::FromList(ids));
  int refused = loop.Run([&] { flags.SetFlags(vb::Variant("L1033"), list, 2); },
                         [&](const fixture::Refusal& r) {
                           ASSERT_TRUE(r.raised) << r;
                           EXPECT_EQ(flags.GetFlags(vb::CLng(ids[1]), "L1033"), 1) << r;
                           EXPECT_EQ(flags.GetFlags(vb::CLng(ids[0]), "L1033"), 0) << r;
                         });
  EXPECT_GE(refused, 4);  // the transaction, the new rows, the changed ones, the commit
  EXPECT_EQ(p.Count("TidxTextFlags"), 6);
  for (const vb::Variant& id : ids) EXPECT_EQ(flags.GetFlags(vb::CLng(id), "L1033") & 2, 2) << vb::CStr(id);
}

}  // namespace
