#pragma once
// A fresh folder of its own for a test, below the system's temporary folder (header only: layer
// tests link no test support library).
//
// Rules:
// - The name starts with the prefix and is made unique by the system (mkdtemp), so tests running
//   at the same time never share a folder.
// - When the object ends, the owner first gets all rights on the folder back (a test may make it
//   read-only), then the folder goes with all it holds; a removal that fails is no test failure.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace fixture {

class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix) {
    std::string name = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(name.data())) throw std::runtime_error("cannot make the temporary folder " + name);
    path_ = name;
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // The path of an entry in the folder.
  std::string PathOf(const std::string& name) const { return (path_ / name).string(); }
  // Writes a file in the folder byte for byte and gives its path.
  std::string Write(const std::string& name, const std::string& content) const {
    std::string path = PathOf(name);
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  // All bytes of a file ("" when it cannot be read).
  static std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  std::filesystem::path path_;
};

}  // namespace fixture
