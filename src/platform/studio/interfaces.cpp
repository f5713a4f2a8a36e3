// Key functions of the studio interfaces: their type identity lives in the platform library.
#include "platform/studio/addin.h"
#include "platform/studio/extensibility.h"

namespace studio {

ZV4AddIn::~ZV4AddIn() = default;
CZV4Extensibility::~CZV4Extensibility() = default;

}  // namespace studio
