#include "platform/studio/host_application.h"

#include "platform/win/system.h"

namespace studio {

class HostApplication::Window : public vb::Object {
 public:
  int32_t hwnd = 0;
  std::string TypeName() const override { return "ZV4MainWindow"; }
  vb::Variant GetProperty(std::string_view name, std::span<const vb::Variant> args) override {
    if (win::EqualsNoCase(name, "hwnd")) return vb::Variant(hwnd);
    return vb::Object::GetProperty(name, args);
  }
};

HostApplication::HostApplication(int32_t mainWindow) : window_(std::make_shared<Window>()) {
  window_->hwnd = mainWindow;
}

vb::Variant HostApplication::GetProperty(std::string_view name, std::span<const vb::Variant> args) {
  if (win::EqualsNoCase(name, "MainWindow")) return vb::Variant(vb::ObjectPtr(window_));
  return vb::Object::GetProperty(name, args);
}

void HostApplication::SetMainWindow(int32_t hwnd) { window_->hwnd = hwnd; }
int32_t HostApplication::MainWindow() const { return window_->hwnd; }

}  // namespace studio
