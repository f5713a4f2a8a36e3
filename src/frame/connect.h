#pragma once
// Connect: the class the studio creates for a project and drives through the extensibility
// interface. It wraps the studio's add-in object, finds or creates the editor instance of the
// instance key, creates the host form once per key, hands the explorer pictures to the studio and
// passes every node call and studio message on to the instance's editor control.
//
// Rules:
// - Initialize returns 0. The first Initialize for a key creates the instance, the host form and
//   the editor control; every Initialize (also from another Connect) refreshes VBProjectName and
//   mConnect, uploads the 11 pictures again and, when a project file is found, lets the editor
//   announce itself. ZV4Any is kept only when the instance is created; without it the host kind
//   is "ToolBox", with it HostKind::kDevelopment. An instance whose editor control has gone without
//   being ended (its Connect dropped unended) is given a new host form and editor control. A failure while the
//   instance, its host form or its editor control is created leaves no instance registered and no form embedded. A
//   Connect that creates a new instance first releases the host form it still holds from an instance another Connect
//   has ended, so no form is left embedded in the studio window.
// - The pictures pass through the clipboard; the user's clipboard content is put back afterwards.
//   A picture whose hand-over fails in any way is reported once ("Project Explorer Graphic problem. Image: "
//   and its key); the pictures before it stay registered, the later ones are not handed over.
// - Terminate ends the editor control and the instance whichever Connect receives it (an instance
//   whose control has gone without being ended is ended all the same, and until then the studio's
//   messages still reach its global commands); only the
//   Connect that created the host form terminates and unloads it; the progress window closes
//   itself two seconds later.
// - NodeKeyPress, NodeKeyUp and Deactivate return 0 and never reach the editor.
// - Nothing escapes into the studio: an error inside a call is shown in a plain message box
//   (description and number, the component's title), kept as LastError, and the call returns
//   kCallFailed (GetMessage: Empty). Terminate still releases what it can after an error. A node
//   call before Initialize fails this way (error 91).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/studio/extensibility.h"
#include "platform/vb/error.h"

class CZV4AddIn;
class CInstance;
class frmtabgrid;
class UC;

class Connect : public studio::CZV4Extensibility {
 public:
  static constexpr int32_t kCallFailed = -1;

  Connect();
  ~Connect() override;
  std::string TypeName() const override { return "Connect"; }

  int32_t Initialize(const std::string& ZV4ProjectName, const std::string& VBProjectName, const vb::ObjectPtr& ZV4AddIn,
                     const vb::ObjectPtr& ZV4Any) override;
  int32_t StartupComplete() override;
  int32_t Terminate() override;
  int32_t Deactivate() override;
  int32_t NodeClick(const std::string& Text, const std::string& key, const std::string& Tag) override;
  int32_t NodeDblClick(const std::string& Text, const std::string& key, const std::string& Tag) override;
  int32_t NodeExpand(const std::string& Text, const std::string& key, const std::string& Tag) override;
  int32_t NodeMouseDown(const std::string& Text, const std::string& key, const std::string& Tag, int16_t Button,
                        int16_t Shift, float X, float y) override;
  int32_t NodeMouseMove(const std::string& Text, const std::string& key, const std::string& Tag, int16_t Button,
                        int16_t Shift, float X, float y) override;
  int32_t NodeMouseUp(const std::string& Text, const std::string& key, const std::string& Tag, int16_t Button,
                      int16_t Shift, float X, float y) override;
  int32_t NodeKeyDown(const std::string& Text, const std::string& key, const std::string& Tag, int16_t& KeyCode,
                      int16_t& Shift) override;
  int32_t NodeKeyPress(const std::string& Text, const std::string& key, const std::string& Tag,
                       int16_t& KeyAscii) override;
  int32_t NodeKeyUp(const std::string& Text, const std::string& key, const std::string& Tag, int16_t& KeyCode,
                    int16_t& Shift) override;
  vb::Variant GetMessage(const std::string& Sender, const std::string& Message, const vb::Variant& Params) override;

  // The wrapper of the studio's add-in object (nullptr before the first Initialize).
  const std::shared_ptr<CZV4AddIn>& AddIn() const { return addIn_; }
  // The host form this Connect created (nullptr otherwise).
  const std::shared_ptr<frmtabgrid>& HostForm() const { return hostForm_; }
  const std::shared_ptr<CInstance>& Instance() const { return inst_; }
  // The last error trapped at this object's boundary.
  const std::optional<vb::Error>& LastError() const { return lastError_; }

 protected:
  // A new, unloaded host form (a test's Connect makes one that fails while it is built).
  virtual std::shared_ptr<frmtabgrid> CreateHostForm();

 private:
  // Registers the instance of the key with its host form and editor control, or, when that
  // fails, leaves nothing registered and raises.
  void CreateInstance(const std::shared_ptr<Connect>& self, const vb::ObjectPtr& ZV4Any);
  // Terminates and unloads the host form this Connect holds, if any (each step tried).
  void ReleaseHostForm(vb::FirstError& failure);
  bool InitProjectExplorerImages();
  // The instance's editor control (error 91 without one); the caller holds it for the call, as
  // its host may let go of it meanwhile.
  std::shared_ptr<UC> EditControl();
  template <class F>
  auto Trap(const char* call, F&& body, decltype(body()) failed) -> decltype(body());
  void Report(const char* call, const vb::Error& e);

  std::shared_ptr<frmtabgrid> hostForm_;
  std::shared_ptr<CZV4AddIn> addIn_;
  std::string key_;
  std::shared_ptr<CInstance> inst_;
  std::optional<vb::Error> lastError_;
};
