// The component library loaded as a studio loads it: its classes by ProgID through the C entry.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/studio/extensibility.h"
#include "platform/vb/variant.h"
#include "platform/win/message_loop.h"

namespace fs = std::filesystem;

namespace {

class ComponentLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    // The thread's message loop starts before the component's windows, as in a studio, so it is
    // still there when the component's thread data goes at the end.
    win::DoEvents();
    const char* build = std::getenv("ZV_BUILD_DIR");
    std::error_code ec;
    fs::path folder =
        build && *build ? fs::path(build) : fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path();
    fs::path file = folder / "lib" / "libzvindextexteditor.so";
    if (!fs::exists(file)) GTEST_SKIP() << file << " is not built";
    library_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library_, nullptr) << dlerror();
    create_ = reinterpret_cast<void* (*)(const char*)>(dlsym(library_, "zvCreateObject"));
    release_ = reinterpret_cast<void (*)(void*)>(dlsym(library_, "zvReleaseObject"));
    ASSERT_NE(create_, nullptr);
    ASSERT_NE(release_, nullptr);
  }
  // The library stays loaded: objects it made may still be alive in other tests.

  vb::ObjectPtr Create(const char* progId) {
    void* box = create_(progId);
    if (!box) return nullptr;
    vb::ObjectPtr object = *static_cast<vb::ObjectPtr*>(box);
    release_(box);
    return object;
  }

  void* library_ = nullptr;
  void* (*create_)(const char*) = nullptr;
  void (*release_)(void*) = nullptr;
};

TEST_F(ComponentLibrary, CreatesItsClassesByProgID) {
  auto connect = Create("ZVIndextextEditor.Connect");
  ASSERT_NE(connect, nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<studio::CZV4Extensibility>(connect), nullptr);
  EXPECT_NE(Create("zvindextexteditor.connect"), connect);  // a new object each time, any case
  auto toolbox = Create("ZVIndextextEditor.CToolbox");
  ASSERT_NE(toolbox, nullptr);
  EXPECT_EQ(toolbox->TypeName(), "CToolbox");
  auto document = Create("ZVIndextextEditor.UD");
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(document->TypeName(), "UserDocument");
  for (const char* unknown : {"ZVIndextextEditor.UC", "ZVStudio.ConfigAccess", ""})
    EXPECT_EQ(create_(unknown), nullptr) << unknown;
  EXPECT_EQ(create_(nullptr), nullptr);
  release_(nullptr);
}

TEST_F(ComponentLibrary, ErrorsStayInsideTheComponent) {
  auto connect = std::dynamic_pointer_cast<studio::CZV4Extensibility>(Create("ZVIndextextEditor.Connect"));
  ASSERT_NE(connect, nullptr);
  int16_t code = 112, shift = 0;
  // Node calls before Initialize fail inside the component and come back as a failed call.
  EXPECT_EQ(connect->NodeClick("", "IDX0", ""), -1);
  EXPECT_EQ(connect->NodeKeyDown("", "IDX0", "", code, shift), -1);
  EXPECT_TRUE(connect->GetMessage("GLOBAL", "copy", vb::Variant()).IsEmpty());
  EXPECT_EQ(connect->Terminate(), 0);
}

}  // namespace
