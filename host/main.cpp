// zvstudio: the stand-in studio that loads the index-text editor component.
#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "demo_project.h"
#include "model/schema.h"
#include "platform/vb/error.h"
#include "platform/vb/strings.h"
#include "platform/win/registry.h"
#include "project_file.h"
#include "studio_host.h"
#include "zv/build_info.h"

namespace fs = std::filesystem;

namespace {

// The exit codes: kUsage is for a command line that cannot be understood, kFailure for work that
// was tried and failed, including a session in which some command reported an error.
constexpr int kOk = 0;
constexpr int kFailure = 1;
constexpr int kUsage = 2;

// These texts are written by hand. An option added to CmdNew, CmdOpen or CmdDemo has to be entered
// here and in the help of that command.
void PrintHelp(std::ostream& out) {
  out << "Usage: zvstudio COMMAND [OPTIONS]\n"
         "\n"
         "The stand-in studio for the index-text editor component.\n"
         "\n"
         "Commands:\n"
         "  new FILE.zvs [--languages 1031,1033] [--demo]   make a project database\n"
         "  open FILE.zvs [--script FILE] [--lang de|en] [--toolbox]\n"
         "                                                  open a project in the studio\n"
         "  demo [--lang de|en]                             open the demo project (made when missing)\n"
         "\n"
         "Options:\n"
         "  --help      show this help (also after a command) and exit\n"
         "  --version   show the version and exit\n";
}

void PrintNewHelp(std::ostream& out) {
  // The default named here repeats the initial value of `languages` in CmdNew; change both
  // together.
  out << "Usage: zvstudio new FILE.zvs [--languages LCID,LCID...] [--demo]\n"
         "\n"
         "Makes a new project database. The first language is the developer language\n"
         "(default 1031,1033). --demo fills it with the demo catalogue.\n";
}

void PrintOpenHelp(std::ostream& out) {
  out << "Usage: zvstudio open FILE.zvs [--script FILE] [--lang de|en] [--toolbox]\n"
         "\n"
         "Starts the studio on the project (the instance key is the file path) and runs commands,\n"
         "one a line, from the script or typed at the prompt (standard input when it is no\n"
         "terminal). --lang chooses the user-interface language for this session; --toolbox\n"
         "starts the editor as in a customer's tool box (no host application object).\n"
         "\n";
  host::PrintCommandHelp(out);
}

void PrintDemoHelp(std::ostream& out) {
  out << "Usage: zvstudio demo [--lang de|en]\n"
         "\n"
         "Makes the demo project in the user's data folder ($XDG_DATA_HOME/zentavo, else\n"
         "~/.local/share/zentavo) when it is missing and opens it. Commands come from standard\n"
         "input as with open; at its end the studio closes.\n";
}

// Returns the exit code so that callers can report and leave in one statement; Fail does the same
// for kFailure.
int Usage(const std::string& message) {
  std::cerr << "zvstudio: " << message << " (see zvstudio --help)\n";
  return kUsage;
}

int Fail(const std::string& message) {
  std::cerr << "zvstudio: " << message << "\n";
  return kFailure;
}

// The commands ask this before they parse anything, so --help wins even where an option expects
// its value, as in "new --languages --help".
bool HasHelp(const std::vector<std::string>& args) {
  for (auto& a : args)
    if (a == "--help" || a == "-h") return true;
  return false;
}

std::optional<std::vector<int32_t>> ParseLanguages(const std::string& text) {
  std::vector<int32_t> out;
  std::stringstream ss(text);
  std::string item;
  while (std::getline(ss, item, ',')) {
    // Nine digits at most keep stoi in range: 999999999 still fits an int32_t. Signs, blanks and
    // empty items ("1031,,1033") refuse the whole list.
    if (item.empty() || item.size() > 9 || item.find_first_not_of("0123456789") != std::string::npos)
      return std::nullopt;
    int32_t lcid = std::stoi(item);
    if (lcid <= 0) return std::nullopt;
    out.push_back(lcid);
  }
  if (out.empty()) return std::nullopt;
  return out;
}

// The editor takes a file for a project by its extension, without regard to case.
bool HasProjectExtension(const std::string& path) {
  std::string name = fs::path(path).filename().string();
  // The name must be longer than the extension: "A.ZVS" passes, a file called just ".zvs" does
  // not.
  return name.size() > 4 && vb::AsciiLower(name.substr(name.size() - 4)) == ".zvs";
}

// The session's registry: the user's file as it is, or a copy of it in a temporary folder with
// the interface language the person asked for.
class SessionRegistry {
 public:
  // An empty temp_ means the session works on the user's own registry file, and nothing is
  // removed. The error code overload keeps a failed removal from throwing out of the destructor.
  ~SessionRegistry() {
    if (!temp_.empty()) {
      std::error_code ec;
      fs::remove_all(temp_, ec);
      win::ResetRegistry();
    }
  }
  bool SetLanguage(int32_t lcid) {
    // The path of the user's file has to be asked for before SetRegistryFilePath switches to the
    // copy.
    std::string source = win::RegistryFilePath();
    // Gives a folder such as zvstudio-4711-a1B2c3. RemoveLeftOvers reads the process ID back out
    // of this name, so the two must agree on its form.
    std::string tmpl = (fs::temp_directory_path() / (kPrefix + std::to_string(getpid()) + "-XXXXXX")).string();
    if (!mkdtemp(tmpl.data())) return false;
    // Set as soon as the folder exists, so the destructor removes it even when a later step fails.
    temp_ = tmpl;
    fs::path copy = temp_ / "registry.ini";
    std::error_code ec;
    if (fs::exists(source, ec)) fs::copy_file(source, copy, ec);
    win::SetRegistryFilePath(copy.string());
    return win::RegWriteValue(win::HKEY_LOCAL_MACHINE, "SOFTWARE\\Harvendi GmbH\\Zentavo\\4.0", "LCID",
                              vb::Variant(lcid));
  }
  // The copies that sessions which were killed left behind: named by their process, which has ended.
  static void RemoveLeftOvers() {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(fs::temp_directory_path(ec), ec)) {
      std::string name = entry.path().filename().string();
      if (name.rfind(kPrefix, 0) != 0 || !entry.is_directory(ec)) continue;
      // For zvstudio-4711-a1B2c3 the rest is "4711-a1B2c3" and dash is 4. Names without one to
      // nine digits before a dash belong to something else and stay; the limit also keeps the
      // number within a pid_t.
      std::string rest = name.substr(std::string_view(kPrefix).size());
      size_t dash = rest.find('-');
      if (dash == 0 || dash == std::string::npos || dash > 9 ||
          rest.substr(0, dash).find_first_not_of("0123456789") != std::string::npos)
        continue;
      // The temporary folder is shared between users, so only folders owned by this user are
      // considered.
      struct stat st {};
      if (::stat(entry.path().c_str(), &st) != 0 || st.st_uid != getuid()) continue;
      // Signal 0 delivers nothing and only tests for the process. ESRCH alone means that it is
      // gone; EPERM would mean that it runs under another user. A reused process ID merely keeps
      // the folder until a later start.
      if (::kill(static_cast<pid_t>(std::stol(rest.substr(0, dash))), 0) != 0 && errno == ESRCH)
        fs::remove_all(entry.path(), ec);
    }
  }

 private:
  static constexpr const char* kPrefix = "zvstudio-";

  fs::path temp_;
};

// What CmdOpen and CmdDemo hand to RunSession. Without lcid the registry stays the user's own
// file, and without script the commands come from standard input.
struct Session {
  std::string project;
  std::optional<std::string> script;
  std::optional<int32_t> lcid;
  bool toolBox = false;
};

// Prepares the registry and the input, opens the studio, then feeds it lines until the input ends
// or RunCommand returns false. Both ways out of the loop pass through Close before the errors are
// counted.
int RunSession(const Session& s) {
  SessionRegistry::RemoveLeftOvers();
  // Declared ahead of the studio and so destroyed after it: the temporary registry lasts as long
  // as the studio does.
  SessionRegistry registry;
  if (s.lcid && !registry.SetLanguage(*s.lcid)) return Fail("cannot set the interface language for this session");

  // Also declared ahead of the studio, which is given a pointer to this stream through the
  // options.
  std::ifstream scriptFile;
  if (s.script) {
    std::error_code ec;
    // A folder opens as a stream that reads nothing.
    if (fs::is_directory(*s.script, ec)) return Fail("the script '" + *s.script + "' is a folder");
    scriptFile.open(*s.script);
    if (!scriptFile) return Fail("cannot read the script '" + *s.script + "'");
  }
  int status = kOk;
  const std::string problem = host::ProjectOpenProblem(s.project);
  if (!problem.empty()) {
    // The studio still starts: the editor reports what it finds when it opens the database.
    std::cerr << "zvstudio: " << s.project << ": " << problem << "\n";
    // Remembered to the end: the session exits with kFailure even when all its commands succeed.
    status = kFailure;
  }

  host::StudioHost studio(std::cout, std::cerr);
  // The prompt appears only for a person at a terminal; a script or piped input gets none, which
  // keeps the output free of it.
  const bool terminal = !s.script && isatty(STDIN_FILENO);
  host::OpenOptions options;
  // Made absolute and cleaned of "." and ".." so that different spellings give one key: from
  // /home/u, "x/../a.zvs" becomes /home/u/a.zvs. Symbolic links are not resolved.
  options.project = fs::absolute(s.project).lexically_normal().string();
  options.toolBox = s.toolBox;
  options.interactive = terminal;
  std::istream& in = s.script ? static_cast<std::istream&>(scriptFile) : std::cin;
  // The studio and the loop below share one stream, so a line that the studio reads for itself
  // never reaches the loop as a command.
  options.input = &in;
  if (!studio.Open(options)) return kFailure;

  std::string line;
  while (true) {
    if (terminal) std::cout << "zvstudio> " << std::flush;
    if (!std::getline(in, line)) break;
    if (!studio.RunCommand(line)) break;
  }
  studio.Close();
  if (studio.HadErrors()) status = kFailure;
  return status;
}

// Gives the Windows locale IDs for German and English. Callers turn an empty result into a usage
// error, so a mistyped language never falls back to the registry's setting.
std::optional<int32_t> LangOption(const std::string& v) {
  if (v == "de") return 1031;
  if (v == "en") return 1033;
  return std::nullopt;
}

int CmdNew(const std::vector<std::string>& args) {
  if (HasHelp(args)) return PrintNewHelp(std::cout), kOk;
  std::optional<std::string> file;
  std::vector<int32_t> languages = {1031, 1033};
  // Needed because the demo is not given the default list: without --languages, CreateDemoProject
  // receives an empty list instead of 1031,1033.
  bool languagesGiven = false;
  bool demo = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--languages") {
      if (i + 1 >= args.size()) return Usage("new: --languages needs a list such as 1031,1033");
      // Stepping i here consumes the value, so the loop does not take it for a file name; args[i]
      // in the message below is then the value itself.
      auto parsed = ParseLanguages(args[++i]);
      if (!parsed) return Usage("new: '" + args[i] + "' is no list of locale IDs");
      languages = *parsed;
      languagesGiven = true;
    } else if (a == "--demo") {
      demo = true;
    } else if (!a.empty() && a[0] == '-') {
      // Anything with a leading dash counts as an option. A project whose name starts with one has
      // to be given with a folder, as in ./-a.zvs.
      return Usage("new: unknown option '" + a + "'");
    } else if (file) {
      return Usage("new: only one project file");
    } else {
      file = a;
    }
  }
  if (!file || file->empty()) return Usage("new: the project file is missing");
  if (!HasProjectExtension(*file)) return Usage("new: a project file's name ends in .zvs");
  try {
    // The lambda writes to the path it is handed, a temporary name beside the target, and
    // MakeProjectFile renames the result once it is complete. The false means that an existing
    // file is refused, not replaced.
    host::MakeProjectFile(*file, false, [&](const std::string& path) {
      if (demo)
        host::CreateDemoProject(path, languagesGiven ? languages : std::vector<int32_t>{});
      else
        schema::CreateProjectFile(path, languages);
    });
  } catch (const vb::Error& e) {
    return Fail("new: " + e.Description());
  } catch (const std::exception& e) {
    return Fail("new: " + std::string(e.what()));
  }
  std::cout << "created " << *file << "\n";
  return kOk;
}

// File and options may come in any order, and a repeated option overrides the earlier one. Whether
// the file exists is not checked here: RunSession reports that and still starts the studio.
int CmdOpen(const std::vector<std::string>& args) {
  if (HasHelp(args)) return PrintOpenHelp(std::cout), kOk;
  Session s;
  bool haveFile = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--script") {
      if (i + 1 >= args.size()) return Usage("open: --script needs a file");
      s.script = args[++i];
    } else if (a == "--lang") {
      if (i + 1 >= args.size()) return Usage("open: --lang needs de or en");
      s.lcid = LangOption(args[++i]);
      if (!s.lcid) return Usage("open: --lang takes de or en");
    } else if (a == "--toolbox") {
      s.toolBox = true;
    } else if (!a.empty() && a[0] == '-') {
      return Usage("open: unknown option '" + a + "'");
    } else if (haveFile) {
      return Usage("open: only one project file");
    } else {
      s.project = a;
      haveFile = true;
    }
  }
  if (!haveFile || s.project.empty()) return Usage("open: the project file is missing");
  if (!HasProjectExtension(s.project)) return Usage("open: a project file's name ends in .zvs");
  return RunSession(s);
}

fs::path DataFolder() {
  // A variable that is set but empty counts as unset. With neither variable the folder is
  // .local/share/zentavo below the current directory.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg) return fs::path(xdg) / "zentavo";
  const char* home = std::getenv("HOME");
  return fs::path(home && *home ? home : ".") / ".local" / "share" / "zentavo";
}

// A demo project as its making leaves it: a project file that holds index texts.
bool IsCompleteDemo(const fs::path& file) {
  // Rules out a missing, damaged or foreign file before the query; the read-only open below
  // creates nothing either.
  if (!host::ProjectFileProblem(file.string()).empty()) return false;
  sqlite3* db = nullptr;
  bool texts = false;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM TidxTexts LIMIT 1", -1, &st, nullptr) == SQLITE_OK)
      texts = sqlite3_step(st) == SQLITE_ROW;
    // Finalizing a null statement does nothing, so a failed prepare needs no branch. The close
    // likewise stands outside the check, since SQLite may hand out a connection even when opening
    // fails.
    sqlite3_finalize(st);
  }
  sqlite3_close_v2(db);
  return texts;
}

// Takes no file name: the project is always Demo.zvs in the data folder. A complete one is opened
// as it stands, with whatever was changed in it earlier.
int CmdDemo(const std::vector<std::string>& args) {
  if (HasHelp(args)) return PrintDemoHelp(std::cout), kOk;
  Session s;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--lang") {
      if (i + 1 >= args.size()) return Usage("demo: --lang needs de or en");
      s.lcid = LangOption(args[++i]);
      if (!s.lcid) return Usage("demo: --lang takes de or en");
    } else {
      return Usage("demo: unknown argument '" + args[i] + "'");
    }
  }
  fs::path folder = DataFolder();
  fs::path file = folder / "Demo.zvs";
  std::error_code ec;
  if (!IsCompleteDemo(file)) {
    fs::create_directories(folder, ec);
    if (ec) return Fail("demo: cannot make the folder " + folder.string() + ": " + ec.message());
    // Whatever stands under the name and is no demo project is the user's: it is kept, renamed aside.
    if (fs::exists(fs::symlink_status(file, ec))) {
      fs::path kept;
      // Tries Demo.zvs.old-1, then .old-2 and so on up to .old-999. A taken name (EEXIST) leads to
      // the next number, any other error ends the command, and setting `kept` ends the loop.
      for (int n = 1; n < 1000 && kept.empty(); ++n) {
        fs::path candidate = file;
        candidate += ".old-" + std::to_string(n);
        // RENAME_NOREPLACE tests and renames in one step, so a file kept by an earlier run is not
        // overwritten.
        bool moved = ::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, candidate.c_str(), RENAME_NOREPLACE) == 0;
        // A file system without that rename: a name no file has yet.
        if (!moved && (errno == EINVAL || errno == ENOSYS))
          moved = !fs::exists(fs::symlink_status(candidate, ec)) ? ::rename(file.c_str(), candidate.c_str()) == 0
                                                                 : (errno = EEXIST, false);
        if (moved)
          kept = candidate;
        else if (errno != EEXIST)
          return Fail("demo: " + file.string() +
                      " is no demo project and cannot be renamed aside: " + std::strerror(errno));
      }
      // Reached with an empty `kept` only when all 999 names are taken.
      if (kept.empty()) return Fail("demo: " + file.string() + " is no demo project and cannot be renamed aside");
      std::cout << "kept " << file.string() << " (no demo project) as " << kept.string() << "\n";
    }
    try {
      // A demo project that is not complete (an earlier run was stopped while making it) is made anew.
      host::MakeProjectFile(file.string(), false, [](const std::string& path) { host::CreateDemoProject(path); });
    } catch (const vb::Error& e) {
      return Fail("demo: " + e.Description());
    } catch (const std::exception& e) {
      return Fail("demo: " + std::string(e.what()));
    }
    std::cout << "created " << file.string() << "\n";
  }
  s.project = file.string();
  return RunSession(s);
}

}  // namespace

int main(int argc, char** argv) {
  // Each line reaches a file or pipe as it is printed, so a studio that is killed or crashes keeps
  // what it said up to then.
  std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
  if (argc < 2) return Usage("a command is missing");
  std::string_view arg = argv[1];
  // The check of argc above must come first: with two arguments argv + 2 equals argv + argc and
  // gives an empty list, with fewer the range would be invalid.
  std::vector<std::string> rest(argv + 2, argv + argc);
  if (arg == "--help" || arg == "-h" || arg == "help") {
    PrintHelp(std::cout);
    return kOk;
  }
  if (arg == "--version") {
    std::cout << "zvstudio " << ZV_VERSION << "\n";
    return kOk;
  }
  // Catches what the commands let through, above all errors raised while a session runs. CmdNew
  // and CmdDemo catch failures in making the file themselves, to put the command's name before the
  // message.
  try {
    if (arg == "new") return CmdNew(rest);
    if (arg == "open") return CmdOpen(rest);
    if (arg == "demo") return CmdDemo(rest);
  } catch (const vb::Error& e) {
    return Fail(e.Description());
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
  return Usage("unknown command '" + std::string(arg) + "'");
}
