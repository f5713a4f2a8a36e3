#pragma once
// The studio host run as a program: zvstudio started in a folder, registry and data folder of the
// test's own, with its standard input, output and error kept.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_folder.h"

namespace zvstudio_test {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

class Zvstudio : public ::testing::Test {
 protected:
  void SetUp() override {
    // The build folder: ZV_BUILD_DIR, else the one this test program was built into (tests/..).
    const char* build = std::getenv("ZV_BUILD_DIR");
    std::error_code ec;
    fs::path folder =
        build && *build ? fs::path(build) : fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path();
    binary_ = folder / "bin" / "zvstudio";
    if (!fs::exists(binary_)) GTEST_SKIP() << binary_ << " is not built";
  }

  // Runs zvstudio with the arguments, standard input from `input`, in a registry and data folder
  // of the test's own.
  Outcome Studio(const std::string& args, const std::string& input = "", const std::string& env = "") {
    fs::path in = dir_ / "stdin.txt", out = dir_ / "stdout.txt", err = dir_ / "stderr.txt";
    std::ofstream(in) << input;
    std::string cmd = "cd '" + dir_.string() + "' && ZENTAVO_REGISTRY='" + (dir_ / "registry.ini").string() +
                      "' XDG_DATA_HOME='" + (dir_ / "data").string() + "' " + env + " '" + binary_.string() + "' " +
                      args + " < '" + in.string() + "' > '" + out.string() + "' 2> '" + err.string() + "'";
    Outcome r;
    int rc = std::system(cmd.c_str());
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.out = Read(out);
    r.err = Read(err);
    return r;
  }
  static std::string Read(const fs::path& p) { return fixture::TempFolder::Read(p); }
  void Script(const std::string& name, const std::string& text) { folder_.Write(name, text); }
  static int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
  }

  fs::path binary_;
  fixture::TempFolder folder_{"zvstudio-test"};
  const fs::path& dir_ = folder_.Path();
};

}  // namespace zvstudio_test
