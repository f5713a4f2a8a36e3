#pragma once
// What the studio benchmarks share: process CPU time, a group's node key, a project made once per
// process, and a studio window with the editor add-in connected to that project.
#include <time.h>

#include <cstdint>
#include <memory>
#include <string>

#include "frame/cinstance.h"
#include "frame/connect.h"
#include "frame/mglobal.h"
#include "platform/studio/project_explorer.h"
#include "platform/win/window.h"

namespace bench {

inline double CpuNow() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The project explorer's key of a text group.
inline std::string GroupKey(int32_t id) { return "IDXU" + std::to_string(id) + "/0/1/1"; }

// A project (a struct with a fixture::ProjectBuilder `builder`) made on first use and kept to the
// end of the process, its file closed for the studio to open.
template <class Project>
Project& MadeOnce() {
  static Project* p = [] {
    auto* made = new Project();
    made->builder.Close();
    return made;
  }();
  return *p;
}

// A studio window with the editor add-in connected to a project (nothing of the editor started).
struct Studio {
  explicit Studio(const std::string& projectPath) {
    main = win::CreateWindowEx("ZVStudioMain", "Studio", win::WS_VISIBLE, 0, {0, 0, 1000, 800});
    mdi = win::CreateWindowEx("MDIClient", "", win::WS_CHILD | win::WS_VISIBLE, main, {0, 50, 900, 650});
    explorer = std::make_shared<studio::ProjectExplorer>();
    explorer->SetHwndParent(mdi);
    connect = std::make_shared<::Connect>();
    explorer->ConnectAddIn(connect, projectPath, "VB", std::make_shared<vb::Object>());
    inst = MGlobal::GetInstance(projectPath);
  }
  ~Studio() {
    explorer->DisconnectAddIn();
    win::DestroyWindow(main);
  }
  Studio(const Studio&) = delete;
  Studio& operator=(const Studio&) = delete;
  win::HWND main = 0, mdi = 0;
  std::shared_ptr<studio::ProjectExplorer> explorer;
  std::shared_ptr<::Connect> connect;
  std::shared_ptr<CInstance> inst;
};

}  // namespace bench
