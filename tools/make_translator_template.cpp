// Writes the translator template (an empty translator database) at the path given, from the project
// schema. The build runs it, so the template always matches the schema of the code.
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "model/schema.h"
#include "platform/vb/error.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: zv_make_translator_template FILE.zvs\n";
    return 2;
  }
  namespace fs = std::filesystem;
  const fs::path target(argv[1]);
  const fs::path temp = target.string() + ".new";
  std::error_code ec;
  fs::create_directories(target.parent_path(), ec);
  fs::remove(temp, ec);
  try {
    schema::CreateTranslatorTemplate(temp.string());
  } catch (const vb::Error& e) {
    std::cerr << "zv_make_translator_template: " << e.Description() << "\n";
    fs::remove(temp, ec);
    return 1;
  }
  // Moved into place whole, so a build that stops half way never leaves a broken template.
  fs::rename(temp, target, ec);
  if (ec) {
    std::cerr << "zv_make_translator_template: cannot write " << target << ": " << ec.message() << "\n";
    fs::remove(temp, ec);
    return 1;
  }
  return 0;
}
