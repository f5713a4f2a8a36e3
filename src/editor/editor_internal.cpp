#include "editor/editor_internal.h"

#include "frame/cinstance.h"
#include "frame/connect.h"
#include "frame/czv4addin.h"

namespace editor {

CZV4AddIn& ExplorerOf(const CInstance* inst) {
  if (inst && inst->mConnect && inst->mConnect->AddIn()) return *inst->mConnect->AddIn();
  thread_local CZV4AddIn none;
  none.objZV4AddIn = nullptr;
  return none;
}

}  // namespace editor
