// Outside input of any shape: the reader and the interpreter refuse it cleanly and never crash.
#include <gtest/gtest.h>

#include <random>

#include "commands/cdb_proc.h"
#include "commands/global_im_export.h"
#include "support/project_fixture.h"

namespace {

using vb::Variant;

// Drives the definition reader and the script interpreter with pseudo-random input and checks that
// each answers in a defined way. One generator serves both tests. It takes the engine by
// reference, so successive calls continue one sequence, and the fixed seeds let a failing round be
// repeated. The alphabet must hold at least one character, because size() - 1 would wrap around
// for an empty one.
std::string Junk(std::mt19937& rng, size_t length, std::string_view alphabet) {
  std::string s;
  std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
  for (size_t i = 0; i < length; ++i) s += alphabet[pick(rng)];
  return s;
}

TEST(JunkInput, ReaderTakesAnyTextAndRoundTripsAnyValue) {
  std::mt19937 rng(7);
  CGlobalImExport cGl;
  // The explicit lengths keep the NUL bytes: the first literal has 12 characters and its
  // terminator as the 13th. 0xFF never occurs in valid UTF-8, and random picks tear the pair C3 A4
  // apart.
  const std::string alphabet = std::string("<>\"\t\r\n a@|,'", 13) + std::string("\0\xFF\xC3\xA4", 4);
  for (int round = 0; round < 300; ++round) {
    std::string text = Junk(rng, 1 + round % 200, alphabet);
    // Rounds 0, 3, 6 and so on begin with the heading asked for below, so junk also arrives as the
    // body of a section.
    if (round % 3 == 0) text = "<IndexTexts>\r\n" + text;
    Variant r = cGl.DefinitionFromCSVToArray(std::string_view("IndexTexts"), std::string_view(text));
    EXPECT_TRUE(r.IsNull() || r.IsEmpty() || r.IsArray());
  }
  // Any text values written by the writer read back as written.
  auto fields = std::make_shared<CDBFields>();
  for (const char* name : {"A", "B", "C"}) {
    auto f = std::make_shared<CDBField>();
    f->Name = name;
    f->DataType = AdoType::VarWChar;
    fields->Add(f);
  }
  const std::string values = "<>\"\t\r\n a@|,'x";
  for (int round = 0; round < 300; ++round) {
    vb::SafeArray table({vb::Bound{0, 3}, vb::Bound{0, 2}});
    // Lengths run from 0 to 8, so empty values take part too.
    for (Variant& v : table.Data()) v = Variant(Junk(rng, round % 9, values));
    std::string text = "<X>\r\n" + cGl.ArrayToString(table, *fields, vb::Null);
    Variant r = cGl.DefinitionFromCSVToArray(std::string_view("X"), std::string_view(text));
    ASSERT_TRUE(r.IsArray()) << text;
    ASSERT_EQ(r.AsArray().UBound(1), 1) << text;
    // The table is indexed field first, record second. The reader returns one array per record,
    // with the values in row 1.
    for (int32_t j = 0; j < 2; ++j)
      for (int32_t c = 0; c < 3; ++c) ASSERT_EQ(r[j].AsArray().At(1, c).AsString(), table.At(c, j).AsString()) << text;
  }
}

TEST(JunkInput, InterpreterFailsJunkLinesAndLeavesNoTransaction) {
  fixture::ProjectBuilder p({1031});
  auto cnn = db::Connection::Create();
  cnn->Open(p.ConnectionString());
  CDBProc proc;
  proc.cnn = cnn;
  int errors = 0;
  proc.CommandError = [&] { ++errors; };
  std::mt19937 rng(11);
  const char* verbs[] = {"sql",
                         "sqlindex",
                         "read",
                         "addnew",
                         "write",
                         "seek",
                         "find",
                         "getrows",
                         "command",
                         "event",
                         "updatewithdataarray",
                         "generatetemplatename",
                         "generatetemplatenamefromindex",
                         "addnewifnotexist",
                         "addnewignoreifexist",
                         "getextfieldinfo",
                         "addlanguage",
                         "destroyrs"};
  const std::string alphabet = "|@, '1aL0;\"";
  int failed = 0;
  for (int round = 0; round < 400; ++round) {
    std::vector<Variant> lines;
    for (int l = 0; l < 3; ++l)
      lines.emplace_back(std::string(verbs[rng() % std::size(verbs)]) + " | " + std::to_string(rng() % 3) + " |" +
                         Junk(rng, rng() % 24, alphabet));
    // The junk alphabet can spell @a and @1, so a line may meet an array or a Null where it
    // expects plain text.
    proc.SetParameterValue("@a", vb::SafeArray::FromList({Variant("x")}));
    proc.SetParameterValue("@1", Variant(vb::Null));
    int before = errors;
    bool ok = proc.Command(vb::SafeArray::FromList(std::move(lines)));
    if (!ok) {
      ++failed;
      EXPECT_GE(errors, before + 1);  // every failed run reports
    }
    // Checked after successful runs as well, since a transaction left open would carry over into
    // the next round.
    ASSERT_EQ(cnn->TransactionLevel(), 0);
  }
  // Without a single failed run the checks inside the branch above would prove nothing.
  EXPECT_GT(failed, 0);
  EXPECT_EQ(p.Count("TcfgLanguages"), 1);
}

}  // namespace
