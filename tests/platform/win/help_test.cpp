/*
 * Checks how a help file path and a context number lead to a page, and what the help calls record.
 * The fixture builds a folder of small HTML pages and a contexts.ini under a temporary root, and
 * the tests ask for it by a .chm path that the fixture does not create. The help state is global,
 * so it is reset before and after each of these tests. The last test needs no fixture and looks at
 * the pages in the installed share folder.
 */
#include "platform/win/help.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/win/registry.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

class HelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::ResetHelp();
    folder_ = root_ / "helpfiles" / "Indextextsystem";
    fs::create_directories(folder_);
    std::ofstream(folder_ / "10001.html") << "root";
    std::ofstream(folder_ / "group.html") << "group";
    std::ofstream(folder_ / "index.html") << "index";
    // 10001 has no entry here, so its page can come only from the file named 10001.html.
    std::ofstream(folder_ / "contexts.ini") << "[Contexts]\n10038=group.html\n10044=missing.html\n";
    // The path as the component builds it: folder, backslash, "helpfiles\Indextextsystem.chm".
    chm_ = root_.string() + "\\helpfiles\\Indextextsystem.chm";
  }
  void TearDown() override { win::ResetHelp(); }

  fixture::TempFolder temp_{"zv_help"};
  // Refers into temp_, which must stay declared first: members are initialised in declaration
  // order.
  const fs::path& root_ = temp_.Path();
  fs::path folder_;
  std::string chm_;
};

TEST_F(HelpTest, ContextsResolveToPages) {
  struct Case {
    int32_t context;
    std::string page;
  } cases[] = {
      {10001, (folder_ / "10001.html").string()},
      {10038, (folder_ / "group.html").string()},
      {10044, ""},  // mapped to a page that is not there
      {10047, ""},
      {0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(win::ResolveHelpPage(chm_, c.context), c.page) << c.context;
  // The folder itself works as well as the .chm path.
  EXPECT_EQ(win::ResolveHelpPage(folder_.string(), 10001), (folder_ / "10001.html").string());
  EXPECT_EQ(win::ResolveHelpPage("\\helpfiles\\Indextextsystem.chm", 10001), "");
}

TEST_F(HelpTest, OpeningIsRecordedAndCloseAllClosesEverything) {
  EXPECT_NE(win::HtmlHelp(5, chm_, win::HH_HELP_CONTEXT, 10038), 0);
  // An unknown context opens nothing and returns 0, so the count below is 2, but the call is still
  // logged as log[1] with an empty page.
  EXPECT_EQ(win::HtmlHelp(5, chm_, win::HH_HELP_CONTEXT, 4711), 0);
  EXPECT_NE(win::HtmlHelp(0, chm_, win::HH_DISPLAY_TOPIC, 0), 0);
  EXPECT_EQ(win::OpenHelpWindowCount(), 2);
  EXPECT_EQ(win::HtmlHelp(0, "", win::HH_CLOSE_ALL, 0), 0);
  EXPECT_EQ(win::OpenHelpWindowCount(), 0);
  auto log = win::HelpLog();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0].owner, 5);
  EXPECT_EQ(log[0].context, 10038);
  EXPECT_EQ(log[0].page, (folder_ / "group.html").string());
  EXPECT_EQ(log[1].page, "");
  EXPECT_EQ(log[2].page, (folder_ / "index.html").string());
  EXPECT_EQ(log[3].command, win::HH_CLOSE_ALL);
}

}  // namespace

namespace {

// The help pages installed with the editor cover every context the editor opens.
TEST(InstalledHelp, EveryContextHasAPage) {
  std::string chm = win::InstalledShareDir() + "\\helpfiles\\Indextextsystem.chm";
  for (int32_t context : {10001, 10027, 10035, 10037, 10038, 10044, 10047}) {
    EXPECT_NE(win::ResolveHelpPage(chm, context), "") << context;
  }
}

}  // namespace
