#pragma once
// The studio's host application object: what the studio passes as ZV4Any to an add-in it runs in
// its development environment (tool-box hosts pass Nothing). Add-ins reach it late-bound: the
// member path MainWindow.hwnd gives the studio main window, whose "MDIClient" child holds the
// add-ins' windows.
//
// Rules callers rely on:
// - GetProperty("MainWindow") gives an object whose "hwnd" is the main window handle; "hwnd" of
//   the application object itself raises 438, as the studio's does (so the first path wins).
// - Names compare without regard to case; other members raise 438.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/vb/variant.h"

namespace studio {

class HostApplication : public vb::Object {
 public:
  explicit HostApplication(int32_t mainWindow = 0);
  std::string TypeName() const override { return "ZV4Application"; }
  vb::Variant GetProperty(std::string_view name, std::span<const vb::Variant> args = {}) override;

  void SetMainWindow(int32_t hwnd);
  int32_t MainWindow() const;

 private:
  class Window;
  std::shared_ptr<Window> window_;
};

}  // namespace studio
