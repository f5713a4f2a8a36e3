// zvstudio: the stand-in studio that loads the index-text editor component.
#include <cstring>
#include <iostream>
#include <string_view>

#include "zv/build_info.h"

namespace {

void PrintHelp(std::ostream& out) {
  out << "Usage: zvstudio COMMAND [OPTIONS]\n"
         "\n"
         "The stand-in studio for the index-text editor component.\n"
         "\n"
         "Options:\n"
         "  --help      show this help and exit\n"
         "  --version   show the version and exit\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    PrintHelp(std::cerr);
    return 2;
  }
  std::string_view arg = argv[1];
  if (arg == "--help" || arg == "-h" || arg == "help") {
    PrintHelp(std::cout);
    return 0;
  }
  if (arg == "--version") {
    std::cout << "zvstudio " << ZV_VERSION << "\n";
    return 0;
  }
  std::cerr << "zvstudio: unknown command '" << arg << "' (see zvstudio --help)\n";
  return 2;
}
