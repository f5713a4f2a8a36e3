#include "frame/cinstance.h"

#include "commands/cglobal_editor_msg.h"
#include "frame/ckestrow_toolbox.h"
#include "frame/connect.h"
#include "frame/czvversion.h"
#include "model/cdouble_names.h"
#include "model/cidx_text_flags.h"

namespace {
template <class T>
std::shared_ptr<T>& Lazy(std::shared_ptr<T>& member) {
  if (!member) member = std::make_shared<T>();
  return member;
}
}  // namespace

CInstance::CInstance() = default;
CInstance::~CInstance() = default;

std::shared_ptr<CZV4AddIn> CInstance::ConnectAddIn() const {
  std::shared_ptr<Connect> connect = mConnect.lock();
  return connect ? connect->AddIn() : nullptr;
}

std::shared_ptr<CZVVersion>& CInstance::CVersion() { return Lazy(cVersion_); }
std::shared_ptr<CKestrowToolBox>& CInstance::CKestrowTB() { return Lazy(cKestrowTB_); }
std::shared_ptr<CGlobalEditorMsg>& CInstance::GlEditorMessage() { return Lazy(glEditorMessage_); }
std::shared_ptr<CIdxTextFlags>& CInstance::m_TFlags() { return Lazy(tFlags_); }
std::shared_ptr<CDoubleNames>& CInstance::IdxNames() { return Lazy(idxNames_); }
std::shared_ptr<CDoubleNames>& CInstance::GroupNames() { return Lazy(groupNames_); }
std::shared_ptr<CDoubleNames>& CInstance::FontClassNames() { return Lazy(fontClassNames_); }
std::shared_ptr<CDoubleNames>& CInstance::FontNames() { return Lazy(fontNames_); }
