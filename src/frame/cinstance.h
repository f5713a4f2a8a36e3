#pragma once
// CInstance: everything the editor knows about one project, one per instance key (see MGlobal).
// A plain record. Eight members are created on first read: CVersion, CKestrowTB, GlEditorMessage,
// m_TFlags, IdxNames, GroupNames, FontClassNames, FontNames; a member set to nullptr is created
// anew by the next read.
//
// Who owns whom: the registry (MGlobal) owns the instance; the studio owns its Connect, the Connect
// its host form, the host form (or user document) its editor control, and those three hold the
// instance. The instance's edges back to them are weak, so an instance, a control or a Connect
// that is dropped goes without anyone breaking a cycle; a back edge reads empty once its object
// has gone.
#include <memory>
#include <string>

#include "platform/vb/variant.h"

namespace db {
class DataEnvironment;
}
namespace ui {
class Widget;
class Form;
class Grid;
class StatusBar;
class ToolBar;
}  // namespace ui

class UC;
class Connect;
class CZV4AddIn;
class CZVVersion;
class CKestrowToolBox;
class CGlobalEditorMsg;
class CDBLanguages;
class CInit;
class CIdxTextFlags;
class CDoubleNames;

class CInstance {
 public:
  CInstance();
  ~CInstance();
  CInstance(const CInstance&) = delete;
  CInstance& operator=(const CInstance&) = delete;

  // The editor control of the instance (owned by its host form or user document).
  std::weak_ptr<UC> EditControl;
  // The host form or user document: the owner of modal dialogs.
  std::weak_ptr<ui::Widget> UD;
  // Host kind: "ToolBox" when the studio passes no host application object.
  std::string Container;
  vb::Variant hwndContainer;
  bool ProjectDisabled = false;
  std::string sProjectFile;
  std::string sProjectName;
  std::string sProjectNameCaller;
  vb::ObjectPtr ZV4Any;
  std::string VBProjectName;
  // The Connect that last initialised the instance (owned by the studio).
  std::weak_ptr<Connect> mConnect;
  std::shared_ptr<CDBLanguages> dblangs;
  std::shared_ptr<db::DataEnvironment> ADO;
  // Node key of the current view.
  std::string PID;
  std::shared_ptr<CInit> inits;
  vb::ObjectPtr idxCtrl;
  std::shared_ptr<ui::Grid> tdbI;
  std::shared_ptr<ui::Grid> tdbF;
  std::shared_ptr<ui::Grid> tdbFC;
  std::shared_ptr<ui::StatusBar> sb;
  std::shared_ptr<ui::ToolBar> abr;

  // The studio's add-in object as mConnect wraps it; nullptr without a Connect or before its
  // first Initialize.
  std::shared_ptr<CZV4AddIn> ConnectAddIn() const;

  // Created on first read.
  std::shared_ptr<CZVVersion>& CVersion();
  std::shared_ptr<CKestrowToolBox>& CKestrowTB();
  std::shared_ptr<CGlobalEditorMsg>& GlEditorMessage();
  std::shared_ptr<CIdxTextFlags>& m_TFlags();
  std::shared_ptr<CDoubleNames>& IdxNames();
  std::shared_ptr<CDoubleNames>& GroupNames();
  std::shared_ptr<CDoubleNames>& FontClassNames();
  std::shared_ptr<CDoubleNames>& FontNames();

 private:
  std::shared_ptr<CZVVersion> cVersion_;
  std::shared_ptr<CKestrowToolBox> cKestrowTB_;
  std::shared_ptr<CGlobalEditorMsg> glEditorMessage_;
  std::shared_ptr<CIdxTextFlags> tFlags_;
  std::shared_ptr<CDoubleNames> idxNames_;
  std::shared_ptr<CDoubleNames> groupNames_;
  std::shared_ptr<CDoubleNames> fontClassNames_;
  std::shared_ptr<CDoubleNames> fontNames_;
};
