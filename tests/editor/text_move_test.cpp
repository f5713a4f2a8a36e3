// Moving texts into another group: the drag data read, names kept unique, all or nothing.
#include "editor/text_move.h"

#include <gtest/gtest.h>

#include "platform/db/connection.h"
#include "platform/vb/conversions.h"
#include "support/project_fixture.h"
#include "support/raises.h"

namespace {

using vb::testing::Raises;

// Each ID must be closed by its own comma, and blanks around an ID are dropped. Empty data gives
// an empty list, which is not the same as nullopt, the answer for text in another form.
TEST(TextMoveDragData, OnlyTheGridsOwnFormIsRead) {
  struct Case {
    const char* data;
    std::optional<std::vector<int32_t>> ids;
  } cases[] = {
      {"12,15,16,", std::vector<int32_t>{12, 15, 16}},
      {" 12 , 15,", std::vector<int32_t>{12, 15}},
      {"", std::vector<int32_t>{}},
      {"12,15", std::nullopt},  // the last ID has its comma too
      {"12,,15,", std::nullopt},
      {"-3,", std::nullopt},
      {"1.5,", std::nullopt},
      {"Hello", std::nullopt},
      {"1234567890,", std::nullopt},  // beyond an ID
  };
  for (const Case& c : cases) EXPECT_EQ(MTextMove::ParseTextIDs(c.data), c.ids) << c.data;
}

class TextMove : public ::testing::Test {
 protected:
  // The connection is only created here. A test builds its rows and triggers first and then calls
  // Open.
  void SetUp() override {
    from_ = project_.Group("From");
    to_ = project_.Group("To");
    cnn_ = db::Connection::Create();
  }
  void Open() { cnn_->Open(project_.ConnectionString()); }
  std::string NameOf(int32_t id) {
    return vb::CStr(project_.Scalar("SELECT Name FROM TidxTexts WHERE ID = ?1", {vb::Variant(id)}));
  }
  int32_t ParentOf(int32_t id) {
    return vb::CLng(project_.Scalar("SELECT ParentID FROM TidxTexts WHERE ID = ?1", {vb::Variant(id)}));
  }
  fixture::ProjectBuilder project_;
  int32_t from_ = 0, to_ = 0;
  std::shared_ptr<db::Connection> cnn_;
};

TEST_F(TextMove, TextsMoveWithTheirFlagsAndLinksAndTakenNamesGetFreeOnes) {
  int32_t a = project_.Text(from_, "Start", {{1031, "Start"}});
  int32_t b = project_.Text(from_, "Stop");
  int32_t c = project_.Text(from_, "Start1");  // stays: the free name for "Start" must not clash here
  project_.Text(to_, "START");
  project_.Text(to_, "Stop");
  project_.Flags(a, 1031, 32);
  int32_t form = project_.Form("Main");
  project_.Link(a, project_.Control(form, "Button1", {}));
  Open();
  // No text has the ID 99999, so it is passed over without an error and two of the three count as
  // moved. Names are compared without regard to case: "START" in the target takes "Start", which
  // becomes "Start1". The "Start1" left in the source group does not matter, as names are kept
  // apart per group.
  MTextMove::MoveResult r = MTextMove::MoveTexts(*cnn_, {a, b, 99999}, to_);
  EXPECT_EQ(r.moved, 2);
  EXPECT_EQ(r.renamed, (std::vector<std::pair<std::string, std::string>>{{"Start", "Start1"}, {"Stop", "Stop1"}}));
  EXPECT_EQ(ParentOf(a), to_);
  EXPECT_EQ(ParentOf(b), to_);
  EXPECT_EQ(ParentOf(c), from_);
  EXPECT_EQ(NameOf(a), "Start1");
  EXPECT_EQ(project_.Count("TidxTextFlags"), 1);
  EXPECT_EQ(vb::CLng(project_.Scalar("SELECT L1031 FROM TidxTextFlags WHERE TextID = ?1", {vb::Variant(a)})), 32);
  EXPECT_EQ(vb::CLng(project_.Scalar("SELECT COUNT(*) FROM TidxConnections WHERE TextID = ?1", {vb::Variant(a)})), 1);
  // Texts already in the group stay as they are.
  EXPECT_EQ(MTextMove::MoveTexts(*cnn_, {a, b}, to_).moved, 0);
  EXPECT_EQ(NameOf(a), "Start1");
}

TEST_F(TextMove, AMoveIsAllOrNothing) {
  std::vector<int32_t> ids;
  for (int i = 0; i < 5; ++i) ids.push_back(project_.Text(from_, "T" + std::to_string(i)));
  project_.Text(to_, "T4");
  // The trigger refuses the third text alone, so the move fails in the middle of the list. The
  // fifth text would also need a new name because the target holds "T4", so its unchanged name
  // below shows that renames are undone along with the moves.
  project_.Exec("CREATE TRIGGER refuse BEFORE UPDATE ON TidxTexts WHEN NEW.ID = " + std::to_string(ids[2]) +
                " BEGIN SELECT RAISE(ABORT, 'refused'); END");
  Open();
  EXPECT_THAT([&] { MTextMove::MoveTexts(*cnn_, ids, to_); }, Raises(db::hr::IntegrityViolation));
  for (int32_t id : ids) EXPECT_EQ(ParentOf(id), from_);
  EXPECT_EQ(NameOf(ids[4]), "T4");
  // A transaction left open by the failed move would stay on this connection, which the next call
  // uses again.
  EXPECT_EQ(cnn_->TransactionLevel(), 0);
  // No such group: nothing moves.
  EXPECT_THAT([&] { MTextMove::MoveTexts(*cnn_, {ids[0]}, 4711); }, Raises(db::ado_err::ItemNotFound));
  EXPECT_EQ(ParentOf(ids[0]), from_);
}

}  // namespace
