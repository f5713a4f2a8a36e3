// The file work of an export into a translator database, in its order: the project's tables copied
// into a fresh template, the language rows appended, the roles set through a second connection,
// columns of languages without a role dropped while that connection still has its rows open, and
// the configuration entries written beside them. The project stays open in the editor throughout.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/schema.h"
#include "platform/db/catalog.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/studio/config_access.h"
#include "platform/vb/conversions.h"
#include "support/project_fixture.h"

namespace db {
namespace {

bool HasColumn(Catalog& cat, const std::string& table, const std::string& column) {
  return cat.FindColumn(table, column).has_value();
}

TEST(TranslatorCopy, ExportFileWorkWhileTheProjectIsOpen) {
  fixture::ProjectBuilder p{{1031, 1033, 1049}};
  int32_t g = p.Group("Alarms");
  int32_t t = p.Text(g, "Start", {{1031, "Start"}, {1033, "Start"}, {1049, "Äà"}});
  p.Flags(t, 1049, 32);
  int32_t f = p.Font("Standard");
  p.FontClass("Buttons", {{1031, f}, {1049, f}});
  p.Close();

  // The editor's connection with an open table-direct recordset on the texts.
  auto project = Connection::Create();
  project->Open(p.ConnectionString());
  auto texts = Recordset::Create();
  texts->SetIndex("PIDName");
  texts->Open("TidxTexts", project, adOpenKeyset, adLockOptimistic, adCmdTableDirect);

  const std::string target = (p.Folder() / "Project'sTranslator.zvs").string();
  schema::CreateTranslatorTemplate(target);
  for (const char* table : {"TidxTexts", "TidxTextFlags", "TidxGroups", "TidxForms", "TidxFonts", "TidxFontClasses",
                            "TidxControls", "TidxConnections"})
    CopyTable(p.Path(), target, table, true, true, false);
  CopyTable(p.Path(), target, "TcfgLanguages", true, true, true);

  auto other = Connection::Create();
  other->Open(fixture::ProjectBuilder::ConnectionStringFor(target));
  auto langs = Recordset::Create();
  langs->Open("Select * FROM TcfgLanguages", other, adOpenKeyset, adLockOptimistic, adCmdText);
  langs->Requery();
  ASSERT_EQ(langs->RecordCount(), 3);
  langs->MoveFirst();
  langs->Find("LCID=1049");
  ASSERT_FALSE(langs->Eof());
  langs->Delete();
  langs->Update();
  for (const char* table : {"TidxTextFlags", "TidxTexts", "TidxFontClasses"})
    EXPECT_TRUE(DeleteField(target, table, "L1049")) << table;
  EXPECT_FALSE(DeleteField(target, "TidxTexts", "L1049"));

  studio::ConfigAccess config;
  int32_t h = config.Open(target);
  ASSERT_NE(h, 0);
  config.StoreEntry(h, "ZVTranslator", "L1033", vb::Variant("L1031"));
  config.StoreEntry(h, "ZVTranslator", "UniCode", vb::Variant(int16_t{1}));
  config.Close(h);
  langs->Close();
  other->Close();

  // The translator database: the rows, the indexes, no column of the dropped language.
  {
    auto check = Connection::Create();
    check->Open(fixture::ProjectBuilder::ConnectionStringFor(target));
    Catalog cat = CatalogOf(*check);
    for (const char* table : {"TidxTexts", "TidxTextFlags", "TidxFontClasses"}) {
      EXPECT_FALSE(HasColumn(cat, table, "L1049")) << table;
      EXPECT_TRUE(HasColumn(cat, table, "L1033")) << table;
    }
    EXPECT_TRUE(cat.FindIndex("TidxTexts", "PIDName").has_value());
    EXPECT_TRUE(cat.FindIndex("TidxTextFlags", "TextID").has_value());
    EXPECT_EQ(check->ExecuteScalar("SELECT COUNT(*) FROM TidxTexts").AsLong(), 1);
    EXPECT_EQ(check->ExecuteScalar("SELECT COUNT(*) FROM TidxGroups").AsLong(), 2);
    EXPECT_EQ(check->ExecuteScalar("SELECT COUNT(*) FROM TcfgLanguages").AsLong(), 2);
    auto tx = Recordset::Create();
    tx->SetIndex("PIDName");
    tx->Open("TidxTexts", check, adOpenKeyset, adLockReadOnly, adCmdTableDirect);
    tx->Seek(vb::Variant(vb::SafeArray::FromList({vb::Variant(g), vb::Variant("START")})));
    ASSERT_FALSE(tx->Eof());
    EXPECT_EQ(tx->Value("ID").AsLong(), t);
    tx->Close();
    check->Close();
  }
  int32_t again = config.Open(target);
  EXPECT_EQ(vb::CStr(config.ReadEntry(again, "ZVTranslator", "L1033", vb::Variant())), "L1031");
  EXPECT_EQ(config.ReadEntry(again, "ZVTranslator", "UniCode", vb::Variant()).Type(), vb::VarType::Integer);
  config.Close(again);

  // The project is untouched and its recordset still serves.
  texts->MoveFirst();
  EXPECT_EQ(texts->Value("ID").AsLong(), t);
  EXPECT_EQ(vb::CStr(texts->Value("L1049")), "Äà");
  Catalog projectCat = CatalogOf(*project);
  EXPECT_TRUE(HasColumn(projectCat, "TidxTexts", "L1049"));
  texts->Close();
  project->Close();
}

}  // namespace
}  // namespace db
