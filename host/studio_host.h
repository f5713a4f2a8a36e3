#pragma once
// The stand-in studio: it loads the component library, gives it a project explorer, a studio
// window with an MDI client and a host application object, and runs the person's (or a script's)
// commands against it.
//
// Rules:
// - The component is loaded with dlopen from $ZENTAVO_COMPONENT, else the path the build gave;
//   the Connect it creates is driven only through the extensibility interface.
// - Every modal step of the component goes through the modal service: queued answers first, then
//   (when a person sits at a terminal) the question on the terminal, else the box's default.
//   Every box is also printed as it opens.
// - A command that fails prints one line on stderr and the host goes on.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

#include "platform/studio/extensibility.h"
#include "platform/studio/project_explorer.h"

namespace host {

struct OpenOptions {
  std::string project;
  bool toolBox = false;
  bool interactive = false;  // a person answers message boxes on the terminal
};

class StudioHost {
 public:
  StudioHost(std::ostream& out, std::ostream& err);
  ~StudioHost();

  // Loads the component; false (with a line on stderr) when it cannot be loaded.
  bool LoadComponent();
  // Connects a new editor add-in for the project; false when the component gave no add-in.
  bool Open(const OpenOptions& options);
  // Runs one command line; false for "quit".
  bool RunCommand(const std::string& line);
  // Terminates the add-in if it is still connected and lets the message loop finish its timers.
  void Close();

  bool HadErrors() const { return errors_ > 0; }
  const studio::ProjectExplorerPtr& Explorer() const { return explorer_; }

 private:
  void Error(const std::string& message);
  void PrintTree();
  void Settle();

  std::ostream& out_;
  std::ostream& err_;
  void* library_ = nullptr;
  studio::ProjectExplorerPtr explorer_;
  studio::CZV4ExtensibilityPtr addIn_;
  vb::ObjectPtr application_;
  int32_t mainWindow_ = 0;
  int32_t mdiClient_ = 0;
  bool connected_ = false;
  bool interactive_ = false;
  int errors_ = 0;
};

}  // namespace host
