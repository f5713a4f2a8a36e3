#pragma once
// CWindow: the record of one sub-classed editor window. Its handlers run only from
// MWindow::WindowProc.
//
// Rules:
// - FormActivate first stores a pending edit of the index-text grid (a refused one is reported
//   and ends the handler, leaving the grid as it is), then re-runs the grid's query, re-binds the
//   grid and switches on the
//   keyboard layout of the current column's language (the start-up layout for the columns "ID",
//   "ParentID", "ParamNames", "Name", "Description", and for a language whose layout is 0);
//   without a current column it stops after the re-bind. Before the editor has its grid nothing
//   happens.
// - FormDeactivate switches the start-up layout back on and commits pending grid edits.
// - A failing step ends the handler; nothing escapes into the window procedure.
#include <cstdint>
#include <memory>

#include "platform/win/window.h"

class frmtabgrid;

class CWindow {
 public:
  std::weak_ptr<frmtabgrid> frm;
  win::WNDPROC PreviousWindowProc = 0;
  // Our own procedure number for WindowProc on this window (released on unhook).
  win::WNDPROC OwnProc = 0;

  void FormActivate();
  void FormDeactivate();
  void IntercomReceive(int32_t& wParam, int32_t& lParam);

  int32_t ActivateCount() const { return activations_; }
  int32_t DeactivateCount() const { return deactivations_; }

 private:
  int32_t activations_ = 0;
  int32_t deactivations_ = 0;
};
