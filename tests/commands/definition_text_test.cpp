/*
 * Drives CGlobalImExport's tab-separated table text in both directions, along with the helpers
 * around it. Fields and Table build the descriptors and the (field, record) data that
 * ArrayToString turns into lines. DefinitionFromCSVToArray finds the tagged section in a text and
 * gives back one name/value array per record, which Pairs flattens for comparison. Problems()
 * tells what the latest read found odd, so it has to be asked before the next read. The last tests
 * cover joining lines, looking up names in a record, counting and merging arrays, and reading a
 * grid's selection.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/global_im_export.h"
#include "frame/mresources.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/ui/grid.h"
#include "support/project_fixture.h"
#include "support/raises.h"

namespace {

using vb::testing::Raises;

using vb::Variant;

// Column numbers follow list order from 0, so the list must name the fields in the same order as
// the first dimension of Table. Names must differ by more than letter case: Add refuses a repeated
// key, its result is not looked at here, and the counter would move on regardless.
CDBFieldsPtr Fields(std::vector<std::pair<std::string, int32_t>> defs) {
  auto fields = std::make_shared<CDBFields>();
  int32_t i = 0;
  for (auto& [name, type] : defs) {
    auto f = std::make_shared<CDBField>();
    f->Name = name;
    f->DataType = type;
    f->DBColIndex = i++;
    fields->Add(f);
  }
  return fields;
}

// A (field, record) table as getrows returns it.
Variant Table(const std::vector<std::vector<Variant>>& records) {
  // The first record sets the width for the whole table. An empty list throws from at(0), and a
  // record shorter than the first would be indexed past its end.
  const int32_t nf = static_cast<int32_t>(records.at(0).size());
  vb::SafeArray a({vb::Bound{0, nf}, vb::Bound{0, static_cast<int32_t>(records.size())}});
  for (size_t j = 0; j < records.size(); ++j)
    for (int32_t i = 0; i < nf; ++i) a.At(i, static_cast<int32_t>(j)) = records[j][static_cast<size_t>(i)];
  return a;
}

// A record read from text is a two-row array: row 0 holds the field names, row 1 the values, and
// the second dimension runs over the columns. UBound is the last valid index, hence the <= in the
// loop.
std::vector<std::pair<std::string, std::string>> Pairs(const Variant& record) {
  std::vector<std::pair<std::string, std::string>> out;
  const vb::SafeArray& a = record.AsArray();
  for (int32_t c = 0; c <= a.UBound(2); ++c) out.emplace_back(a.At(0, c).AsString(), a.At(1, c).AsString());
  return out;
}

using PairList = std::vector<std::pair<std::string, std::string>>;

// GoogleTest builds a new fixture object for each test, so cGl and its problem list start fresh.
// The resources are reached through static calls and outlive the object, which is why TearDown has
// to reset them. SetUp runs after cGl is constructed.
class DefinitionText : public ::testing::Test {
 protected:
  void SetUp() override { MResources::InitResources(1033); }
  void TearDown() override { MResources::Reset(); }
  CGlobalImExport cGl;
};

// A number keeps a place for its sign: 12 gives " 12" and -3 gives "-3", and a zero before the
// decimal point is dropped, so 0.5 gives " .5". Doubles show 15 significant digits, singles and
// currency 7; Currency counts ten-thousandths, so 12345678 is 1234.5678 and comes out as "
// 1234.568". Null is "0" for currency and Boolean but empty for Integer and text. Text is quoted,
// with inner quotes doubled, only when it holds a quote or a tab. Type code 7 and LongVarWChar are
// written as nothing.
TEST_F(DefinitionText, ValuesAreWrittenByTheirTypeCode) {
  vb::ByteArray bytes{0x0A, 0xFF};
  struct Case {
    Variant value;
    int32_t type;
    std::string written;
  } cases[] = {
      {Variant(12), AdoType::Integer, " 12"},
      {Variant(int16_t{-3}), AdoType::SmallInt, "-3"},
      {Variant(0.5), AdoType::Double, " .5"},
      {Variant(-0.25), AdoType::Double, "-.25"},
      {Variant(1e20), AdoType::Double, " 1E+20"},
      {Variant(0.00001), AdoType::Double, " 1E-05"},
      {Variant(0), AdoType::Integer, " 0"},
      {Variant(1.0 / 3.0), AdoType::Double, " .333333333333333"},
      {Variant(1.0f / 3.0f), AdoType::Single, " .3333333"},
      {Variant(vb::Currency{12345678}), AdoType::Currency, " 1234.568"},
      {Variant(vb::Null), AdoType::Currency, "0"},
      {Variant(vb::Null), AdoType::Integer, ""},
      {Variant(true), AdoType::Boolean, "-1"},
      {Variant(false), AdoType::Boolean, "0"},
      {Variant(vb::Null), AdoType::Boolean, "0"},
      {Variant("abc"), AdoType::VarWChar, "abc"},
      {Variant("x\"y"), AdoType::VarWChar, "\"x\"\"y\""},
      {Variant("x\ty"), AdoType::VarWChar, "\"x\ty\""},
      {Variant(vb::Null), AdoType::VarWChar, ""},
      {Variant(bytes), AdoType::LongVarBinary, "0AFF"},
      {Variant(vb::Date{45000}), 7, ""},
      {Variant("memo"), AdoType::LongVarWChar, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CGlobalImExport::FormatValue(c.value, c.type), c.written) << c.written;
}

TEST_F(DefinitionText, WriterLeavesOutExcludedFieldsAndReportsEachRecord) {
  auto fields = Fields({{"TidxFonts.ID", 3}, {"TidxFonts.Name", 202}, {"TidxFonts.Size", 2}});
  Variant data =
      Table({{Variant(1), Variant("Arial"), Variant(int16_t{8})}, {Variant(2), Variant("Mono"), Variant(vb::Null)}});
  std::vector<std::tuple<std::string, int32_t, int32_t>> reports;
  cGl.Status = [&](const std::string& m, int32_t v, int32_t mx) { reports.emplace_back(m, v, mx); };
  // The excluded name is in lower case while the descriptor reads TidxFonts.ID, so leaving a field
  // out must ignore case. It goes from the header and from the records alike, or names and values
  // would no longer line up.
  Variant excluded = vb::SafeArray::FromList({Variant("tidxfonts.id")});
  EXPECT_EQ(cGl.ArrayToString(data, *fields, excluded), "TidxFonts.Name\tTidxFonts.Size\r\nArial\t 8\r\nMono\t\r\n");
  // Guards the two indexed reads below. Just the first two reports are pinned, 0 of 2 and then 1
  // of 2; further ones are allowed.
  ASSERT_GE(reports.size(), 2u);
  EXPECT_EQ(reports[0], std::make_tuple(std::string("Convert array to string"), 0, 2));
  EXPECT_EQ(reports[1], std::make_tuple(std::string("Convert array to string"), 1, 2));

  // Null in place of the exclusion list keeps all fields, and the final true leaves out the header
  // line. The Null size of record 2 still gets its tab, so the line ends in an empty value.
  EXPECT_EQ(cGl.ArrayToString(data, *fields, vb::Null, true), " 1\tArial\t 8\r\n 2\tMono\t\r\n");
  // One record given as a one-dimensional array.
  Variant one = vb::SafeArray::FromList({Variant(5), Variant("X"), Variant(int16_t{1})});
  // The three elements are taken as the fields of a single record, and the exclusion still
  // applies: 5 belongs to TidxFonts.ID and is dropped, leaving "X" and " 1".
  EXPECT_EQ(cGl.ArrayToString(one, *fields, excluded, true), "X\t 1\r\n");
  // No record at all (getrows found none): not even a header.
  EXPECT_EQ(cGl.ArrayToString(Variant(), *fields, vb::Null), "");
  // More fields than descriptors is refused.
  EXPECT_THAT([&] { cGl.ArrayToString(data, *Fields({{"A", 3}}), vb::Null); }, Raises(vb::err::SubscriptOutOfRange));
}

// What the writer produces must come back unchanged from the reader, including values that look
// like a tag, hold line ends or tabs, or start and end with blanks that the reader would trim from
// an unquoted line.
TEST_F(DefinitionText, AwkwardTextValuesRoundTrip) {
  const std::vector<std::string> values = {
      "plain",
      "x\"y",
      "x\ty",
      "line1\r\nline2",
      "lone\rcr",
      "lone\nlf",
      "  lead",
      "trail  ",
      "<Fonts>",
      "<a",
      "",
      "\"",
      "\"\"",
      "a\"\tb\"",
      "tab at end\t",
      "ends with quote\"",
  };
  auto fields = Fields({{"F.A", 202}, {"F.B", 202}, {"F.C", 202}});
  std::vector<std::vector<Variant>> records;
  for (const auto& v : values) {
    // Three placements per value: at both ends of the line, at the start with empty fields after
    // it, and at the end with empty fields before it. For the empty value the last two are records
    // with nothing in them. They must survive too, although a line of mere blanks and tabs counts
    // as no record.
    records.push_back({Variant(v), Variant("mid"), Variant(v)});
    records.push_back({Variant(v), Variant(""), Variant("")});
    records.push_back({Variant(""), Variant(""), Variant(v)});
  }
  // The writer gives no tag, so the caller puts it in front. The section that follows proves that
  // reading stops at the next tag: its lines X and Y would otherwise raise the record count.
  std::string text = "<Fonts>\r\n" + cGl.ArrayToString(Table(records), *fields, vb::Null) + "\r\n<Other>\r\nX\r\nY\r\n";
  Variant read = cGl.DefinitionFromCSVToArray("Fonts", text);
  ASSERT_TRUE(read.IsArray());
  // The count is checked before the loop, since a lost or split record would shift the later ones
  // and make the indexing below invalid.
  ASSERT_EQ(read.AsArray().UBound(1) + 1, static_cast<int32_t>(records.size()));
  for (size_t j = 0; j < records.size(); ++j) {
    PairList expect = {
        {"F.A", records[j][0].AsString()}, {"F.B", records[j][1].AsString()}, {"F.C", records[j][2].AsString()}};
    EXPECT_EQ(Pairs(read[static_cast<int32_t>(j)]), expect) << "record " << j;
  }
}

TEST_F(DefinitionText, ReaderFindsItsSectionByTagWithoutRegardToCase) {
  // Two sections match IndexTexts, one of them in lower case. The tag with a blank after its
  // bracket does not match, yet it still ends the section before it, so "ignored" and "also" yield
  // no records.
  const std::string text =
      "junk before\r\nA\tB\r\n"
      "<Fonts>\r\nTidxFonts.Name\r\nArial\r\n"
      "<indextexts>\r\nTidxTexts.Name\tTidxTexts.L1031\r\nt1\tHallo\r\nt2\r\nt3\tx\ty\r\n"
      "< IndexTexts>\r\nignored\r\nalso\r\n"
      "<IndexTexts>\r\nFullName\r\nG.t4\r\n";
  Variant r = cGl.DefinitionFromCSVToArray("IndexTexts", text);
  ASSERT_TRUE(r.IsArray());
  // Four records in text order: three from the first matching section and one from the second,
  // which brings its own header. Records of one result can therefore differ in names and in width.
  ASSERT_EQ(r.AsArray().UBound(1), 3);
  EXPECT_EQ(Pairs(r[0]), (PairList{{"TidxTexts.Name", "t1"}, {"TidxTexts.L1031", "Hallo"}}));
  EXPECT_EQ(Pairs(r[1]), (PairList{{"TidxTexts.Name", "t2"}}));                            // fewer values than names
  EXPECT_EQ(Pairs(r[2]), (PairList{{"TidxTexts.Name", "t3"}, {"TidxTexts.L1031", "x"}}));  // surplus dropped
  EXPECT_EQ(Pairs(r[3]), (PairList{{"FullName", "G.t4"}}));  // a second section of the name
  // A section that is not in the text gives Null, whereas an empty text gives Empty. Callers can
  // tell the two apart.
  EXPECT_TRUE(cGl.DefinitionFromCSVToArray("FontClasses", text).IsNull());
  EXPECT_TRUE(cGl.DefinitionFromCSVToArray("Fonts", std::string()).IsEmpty());
}

TEST_F(DefinitionText, ReaderHeaderEdgeCases) {
  struct Case {
    const char* text;
    PairList first;  // empty: Null expected
  } cases[] = {
      // The line after the tag is the header even when it looks like a record.
      {"<Fonts>\r\n 12\tArial\r\n 13\tMono\r\n", {{"12", "13"}, {"Arial", "Mono"}}},
      // An empty or blank line in the header's place: no header, one column with an empty name.
      {"<Fonts>\r\n \t \r\nArial\tx\r\n", {{"", "Arial"}}},
      {"<Fonts>\r\n\r\r\nArial\r\n", {{"", "Arial"}}},
      // A tag line is never a header.
      {"<Fonts>\r\n<Fonts>\r\nTidxFonts.Name\r\nArial\r\n", {{"TidxFonts.Name", "Arial"}}},
      {"<Fonts>\r\n<Other>\r\nTidxFonts.Name\r\nArial\r\n", {}},
      // The empty table's section: tag alone then an empty line.
      {"<Fonts>\r\n\r\n<IndexTexts>\r\nA\r\nb\r\n", {}},
      // Blank lines and lone CRs between records carry nothing.
      {"<Fonts>\r\nN\r\n\r\n \t\r\n\r\r\nArial\r\n", {{"N", "Arial"}}},
      // Trimmed line: unquoted outer blanks are lost.
      {"<Fonts>\r\nN\tM\r\n  a b \t c  \r\n", {{"N", "a b "}, {"M", " c"}}},
      // A quote without its end runs to the end of the line.
      {"<Fonts>\r\nN\tM\r\n\"open\tstill\r\nnext\tline\r\n", {{"N", "open\tstill"}}},
      // A quoted part may begin inside a field.
      {"<Fonts>\r\nN\tM\r\nab\"c\td\"e\tf\r\n", {{"N", "abc\tde"}, {"M", "f"}}},
  };
  // Trimming applies to the line and not to its fields. "  a b \t c  " becomes "a b \t c", so the
  // values are "a b " and " c", with the blanks beside the tab kept. In the blank header case
  // there is one empty name, so of "Arial" and "x" only the first finds a place.
  for (const Case& c : cases) {
    Variant r = cGl.DefinitionFromCSVToArray("Fonts", c.text);
    if (c.first.empty()) {
      EXPECT_TRUE(r.IsNull()) << c.text;
      continue;
    }
    ASSERT_TRUE(r.IsArray()) << c.text;
    // Only the first record is compared. In the open quote case the later line "next\tline" is not
    // checked.
    PairList got = Pairs(r[0]);
    const PairList& expect = c.first;
    EXPECT_EQ(got, expect) << c.text;
  }
}

// Hand-written inches: a quote inside a value ends with its line; only a quote that opens its
// field may carry a value over a line end.
TEST_F(DefinitionText, StrayQuoteInsideAValueStaysInItsLine) {
  // The quotes in the first two sections come after other characters of their field, whereas the
  // one in FontClasses is the field's first character. That position decides whether a value may
  // continue on the next line.
  const std::string text =
      "<IndexTexts>\r\nTidxTexts.Name\tTidxTexts.L1031\r\n"
      "A\tMonitor 12\" screen\r\nB\tTV 55\"\r\n"
      "<Fonts>\r\nTidxFonts.Name\tTidxFonts.Size\r\nSans 8\"\t 8\r\n"
      "<FontClasses>\r\nTidxFontClasses.Name\r\n\"Two\r\nlines\"\r\n";
  Variant texts = cGl.DefinitionFromCSVToArray("IndexTexts", text);
  ASSERT_TRUE(texts.IsArray());
  ASSERT_EQ(texts.AsArray().UBound(1), 1);
  // The stray quote itself is lost from the value, and the text after it is kept.
  EXPECT_EQ(Pairs(texts[0]), (PairList{{"TidxTexts.Name", "A"}, {"TidxTexts.L1031", "Monitor 12 screen"}}));
  EXPECT_EQ(Pairs(texts[1]), (PairList{{"TidxTexts.Name", "B"}, {"TidxTexts.L1031", "TV 55"}}));
  EXPECT_EQ(cGl.Problems(), (std::vector<std::string>{"line 3 of <IndexTexts>: a quotation mark is never closed",
                                                      "line 4 of <IndexTexts>: a quotation mark is never closed"}));
  // The section after them is there, whole.
  Variant fonts = cGl.DefinitionFromCSVToArray("Fonts", text);
  ASSERT_TRUE(fonts.IsArray());
  // After the stray quote the tab counts as text, so the record has one value for two names and
  // TidxFonts.Size is missing from it.
  EXPECT_EQ(Pairs(fonts[0]), (PairList{{"TidxFonts.Name", "Sans 8\t 8"}}));  // its quote runs to the line's end
  // A quote that opens its field still carries a value over a line end.
  Variant classes = cGl.DefinitionFromCSVToArray("FontClasses", text);
  ASSERT_TRUE(classes.IsArray());
  EXPECT_EQ(Pairs(classes[0]), (PairList{{"TidxFontClasses.Name", "Two\r\nlines"}}));
  // The list is empty although the IndexTexts read had left two entries, so a read starts its own
  // list.
  EXPECT_TRUE(cGl.Problems().empty());
}

TEST_F(DefinitionText, ReaderNotesWhatNoWriterWrites) {
  struct Case {
    std::string text;
    std::vector<std::string> problems;
  } cases[] = {
      {"<Fonts>\r\nA\tB\r\nx\ty\r\n", {}},
      {"<Fonts>\r\nA\tB\r\nx\r\nx\ty\tz\r\n",
       {"line 3 of <Fonts>: 1 values for 2 field names", "line 4 of <Fonts>: 3 values for 2 field names"}},
      {"<Fonts>\r\n\r\nx\r\n", {"line 3 of <Fonts>: the section has no header line"}},
      // Cut inside a quoted value: the quote never closes.
      {"<Fonts>\r\nA\tB\r\nx\t\"cut here\r\n", {"line 3 of <Fonts>: a quotation mark is never closed"}},
      {"<Fonts>\r\nA\t\"B\r\n", {"line 2 of <Fonts>: a quotation mark is never closed"}},
      {"<Other>\r\nA\r\nx\ty\r\n", {}},  // another section is not read
  };
  for (const Case& c : cases) {
    cGl.DefinitionFromCSVToArray("Fonts", c.text);
    EXPECT_EQ(cGl.Problems(), c.problems) << c.text;
  }
  // Fifteen lines with one value for two names give fifteen problems. The last entry stands for 5
  // of them, so 10 are listed one by one and the list has 11 entries.
  std::string many = "<Fonts>\r\nA\tB\r\n";
  for (int i = 0; i < 15; ++i) many += "x\r\n";
  cGl.DefinitionFromCSVToArray("Fonts", many);
  ASSERT_EQ(cGl.Problems().size(), CGlobalImExport::kMaxProblems + 1);
  EXPECT_EQ(cGl.Problems().back(), "and 5 more lines like these");
}

TEST_F(DefinitionText, ReaderStripsNulAndSplitsLongLines) {
  std::string name = "Fonts";
  // The length is given because a plain C string would end at the NUL: 9 characters for the tag
  // line, 3 for the header and 5 for the record make 17.
  std::string text = std::string("<Fonts>\r\nN\r\nA\0B\r\n", 17);
  Variant r = cGl.DefinitionFromCSVToArray(name, text);
  EXPECT_EQ(text, "<Fonts>\r\nN\r\nAB\r\n");  // the caller's text loses its NULs
  EXPECT_EQ(Pairs(r[0]), (PairList{{"N", "AB"}}));

  // Two values of 40000 characters and a tab make a line of 80001, more than a 16-bit count can
  // hold, and both must come back whole.
  std::string longValue(40000, 'x');
  r = cGl.DefinitionFromCSVToArray("Fonts", "<Fonts>\r\nN\tM\r\n" + longValue + "\t" + longValue + "\r\n");
  EXPECT_EQ(Pairs(r[0]), (PairList{{"N", longValue}, {"M", longValue}}));
}

TEST_F(DefinitionText, JoiningLines) {
  Variant lines = vb::SafeArray::FromList({Variant("a"), Variant(""), Variant("b"), Variant(""), Variant("")});
  // A line end follows each element, the last one included, so an empty element shows up as a bare
  // line end. The second argument is the index to start from: 2 begins at "b".
  EXPECT_EQ(cGl.PasteTogetherArrayOfStrings(lines), "a\r\n\r\nb\r\n\r\n\r\n");
  EXPECT_EQ(cGl.PasteTogetherArrayOfStrings(lines, 2), "b\r\n\r\n\r\n");
  // One pass: CR LF CR LF CR LF becomes CR LF CR LF.
  EXPECT_EQ(cGl.PasteTogetherArrayOfStrings(lines, 0, true), "a\r\nb\r\n\r\n");
  // A value that is no array is returned without a line end, and a two-dimensional array yields an
  // empty string.
  EXPECT_EQ(cGl.PasteTogetherArrayOfStrings(Variant("single")), "single");
  EXPECT_EQ(cGl.PasteTogetherArrayOfStrings(Table({{Variant("a")}})), "");
}

TEST_F(DefinitionText, RecordLookupsIgnoreCaseAndTakeTheFirstColumn) {
  Variant r =
      cGl.DefinitionFromCSVToArray("X", "<X>\r\nTidxTexts.Name\tFullName\tTIDXTEXTS.NAME\r\nt1\tG.t1\tother\r\n");
  Variant rec = r[0];
  std::string value = "unchanged";
  EXPECT_EQ(cGl.GetParameterIndex(rec, "tidxtexts.name"), 0);
  EXPECT_EQ(cGl.GetParameterIndex(rec, "fullname"), 1);
  // A missing name gives the number of columns, here 3, one past the last valid index. Callers
  // must compare with the width before they use the result.
  EXPECT_EQ(cGl.GetParameterIndex(rec, "Missing"), 3);
  EXPECT_TRUE(cGl.GetParameterValue(rec, "tidxtexts.name", value));
  EXPECT_EQ(value, "t1");
  // On failure the output argument keeps its earlier content, so the result has to be tested
  // before the value is used.
  EXPECT_FALSE(cGl.GetParameterValue(rec, "Missing", value));
  EXPECT_EQ(value, "t1");
}

TEST_F(DefinitionText, StatusMaximumAndJoinedRows) {
  auto list = [](int n) {
    std::vector<Variant> v(static_cast<size_t>(n), Variant(1));
    return Variant(vb::SafeArray::FromList(std::move(v)));
  };
  // The maximum is the sum of the upper bounds, not of the counts: lists of 3 and 5 give 2 + 4 =
  // 6. For a table the record dimension counts, so two records give 1, and Null or Empty add
  // nothing.
  EXPECT_EQ(cGl.StatusMaxFromArrays({list(3)}), 2);
  EXPECT_EQ(cGl.StatusMaxFromArrays({Variant(vb::Null)}), 0);
  EXPECT_EQ(cGl.StatusMaxFromArrays({list(3), list(5)}), 6);
  EXPECT_EQ(cGl.StatusMaxFromArrays({Table({{Variant(1)}, {Variant(2)}}), Variant()}), 1);

  // Tables are joined along the record dimension. One record from each of the two tables makes a 2
  // by 2 result, and At(1, 1) is the second field of the second record.
  Variant rows =
      vb::SafeArray::FromList({Table({{Variant(1), Variant("a")}}), Variant(), Table({{Variant(2), Variant("b")}})});
  Variant joined = cGl.ConvertArrayOfArraysTo2DArray(rows);
  ASSERT_EQ(CGlobalImExport::ArrayDimensions(joined), 2);
  EXPECT_EQ(joined.AsArray().UBound(1), 1);
  EXPECT_EQ(joined.AsArray().UBound(2), 1);  // the element without a row is left out
  EXPECT_EQ(joined.AsArray().At(1, 1).AsString(), "b");
  // With no row in any element the result is Empty and not an array with zero records, so callers
  // must test for it before asking for bounds.
  EXPECT_TRUE(cGl.ConvertArrayOfArraysTo2DArray(vb::SafeArray::FromList({Variant()})).IsEmpty());
}

// The editor's grid, reached late-bound, on a recordset of the project.
TEST_F(DefinitionText, GridSelectionInBookmarkOrder) {
  fixture::ProjectBuilder p({1031});
  const int32_t a = p.Text(p.RootGroup(), "a");
  p.Text(p.RootGroup(), "b");
  const int32_t c = p.Text(p.RootGroup(), "c");
  auto cnn = db::Connection::Create();
  cnn->Open(p.ConnectionString());
  auto rs = db::Recordset::Create();
  rs->Open("SELECT * FROM TidxTexts ORDER BY ID", cnn, db::adOpenKeyset, db::adLockOptimistic);
  auto grid = std::make_shared<ui::Grid>("tdbI");
  // A column carries the name of its recordset field, and that name is what GetTDBGridSelection is
  // given to pick the column.
  for (int i = 0; i < rs->Fields().Count(); ++i) grid->Columns()->Add(i)->SetDataField(rs->Fields(i)->Name());
  grid->SetDataSource(rs);

  Variant ids("untouched");
  // Without a selected row the call returns false and leaves the output argument alone.
  EXPECT_FALSE(cGl.GetTDBGridSelection(ids, Variant(grid), "ID"));
  EXPECT_EQ(ids.AsString(), "untouched");
  // Row 2 is marked before row 0, so the result must be c and then a. A result in row order would
  // fail here.
  grid->SelBookmarks()->Add(grid->RowBookmark(2));
  grid->SelBookmarks()->Add(grid->RowBookmark(0));
  ASSERT_TRUE(cGl.GetTDBGridSelection(ids, Variant(grid), "ID"));
  ASSERT_EQ(ids.AsArray().UBound(1), 1);
  EXPECT_EQ(ids[0].AsLong(), c);
  EXPECT_EQ(ids[1].AsLong(), a);
  // Another column by its name; one the grid lacks is refused.
  ASSERT_TRUE(cGl.GetTDBGridSelection(ids, Variant(grid), "Name"));
  EXPECT_EQ(ids[1].AsString(), "a");
  EXPECT_THAT([&] { cGl.GetTDBGridSelection(ids, Variant(grid), "Nope"); }, Raises(vb::err::SubscriptOutOfRange));
  // Let go in reverse order of setup: the grid that shows the recordset, then the recordset, then
  // its connection.
  grid.reset();
  rs->Close();
  cnn->Close();
}

}  // namespace
