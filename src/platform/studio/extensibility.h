#pragma once
// The studio's extensibility interface: what the studio calls on an add-in. The component's
// Connect implements it; the studio (the host, or a test) calls it. Every call returns a Long but
// GetMessage, which returns the add-in's answer. KeyCode, Shift and KeyAscii are by reference: a
// change the add-in makes reaches the studio.
//
// The class has its virtual destructor in the platform library, so one type identity serves the
// host and the loaded component (a cast from vb::ObjectPtr works across the library boundary).
#include <cstdint>
#include <string>

#include "platform/vb/variant.h"

namespace studio {

class CZV4Extensibility : public vb::Object {
 public:
  ~CZV4Extensibility() override;

  virtual int32_t Initialize(const std::string& ZV4ProjectName, const std::string& VBProjectName,
                             const vb::ObjectPtr& ZV4AddIn, const vb::ObjectPtr& ZV4Any) = 0;
  virtual int32_t StartupComplete() = 0;
  virtual int32_t Terminate() = 0;
  virtual int32_t Deactivate() = 0;
  virtual int32_t NodeClick(const std::string& Text, const std::string& key, const std::string& Tag) = 0;
  virtual int32_t NodeDblClick(const std::string& Text, const std::string& key, const std::string& Tag) = 0;
  virtual int32_t NodeExpand(const std::string& Text, const std::string& key, const std::string& Tag) = 0;
  virtual int32_t NodeMouseDown(const std::string& Text, const std::string& key, const std::string& Tag, int16_t Button,
                                int16_t Shift, float X, float y) = 0;
  virtual int32_t NodeMouseMove(const std::string& Text, const std::string& key, const std::string& Tag, int16_t Button,
                                int16_t Shift, float X, float y) = 0;
  virtual int32_t NodeMouseUp(const std::string& Text, const std::string& key, const std::string& Tag, int16_t Button,
                              int16_t Shift, float X, float y) = 0;
  virtual int32_t NodeKeyDown(const std::string& Text, const std::string& key, const std::string& Tag, int16_t& KeyCode,
                              int16_t& Shift) = 0;
  virtual int32_t NodeKeyPress(const std::string& Text, const std::string& key, const std::string& Tag,
                               int16_t& KeyAscii) = 0;
  virtual int32_t NodeKeyUp(const std::string& Text, const std::string& key, const std::string& Tag, int16_t& KeyCode,
                            int16_t& Shift) = 0;
  virtual vb::Variant GetMessage(const std::string& Sender, const std::string& Message, const vb::Variant& Params) = 0;
};

using CZV4ExtensibilityPtr = std::shared_ptr<CZV4Extensibility>;

}  // namespace studio
