#include "frame/mdebug_or_exe.h"

#include <string>

#include "platform/vb/strings.h"
#include "platform/win/system.h"

namespace MDebugOrEXE {

bool IsDLL() {
  std::string name = win::GetModuleFileName(reinterpret_cast<const void*>(&IsDLL));
  std::string suffix = kLibraryFileName;
  if (vb::Len(name) < vb::Len(suffix)) return false;
  return vb::TextEquals(vb::Right(name, vb::Len(suffix)), suffix);
}

}  // namespace MDebugOrEXE
