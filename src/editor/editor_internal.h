#pragma once
// Helpers the editor's own source files share (not for other subsystems).
#include <string>

class CInstance;
class CZV4AddIn;

namespace editor {

// The studio's explorer as the instance's Connect reaches it; without a Connect (or studio object)
// an empty wrapper, whose operations do nothing.
CZV4AddIn& ExplorerOf(const CInstance* inst);
inline CZV4AddIn& ExplorerOf(const CInstance& inst) { return ExplorerOf(&inst); }

}  // namespace editor
