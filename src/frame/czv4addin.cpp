#include "frame/czv4addin.h"

int32_t CZV4AddIn::hwndParent() { return objZV4AddIn ? objZV4AddIn->hwndParent() : 0; }

int32_t CZV4AddIn::InitImageList(const std::string& Name) { return objZV4AddIn ? objZV4AddIn->InitImageList(Name) : 0; }

int32_t CZV4AddIn::AddNode(const std::string& KeyParent, const std::string& Text, const std::string& key,
                           const std::string& Tag, const std::string& ImageName, bool Bold, bool Sorted, bool HasChilds,
                           int16_t order) {
  return objZV4AddIn ? objZV4AddIn->AddNode(KeyParent, Text, key, Tag, ImageName, Bold, Sorted, HasChilds, order) : 0;
}

int32_t CZV4AddIn::DeleteNode(const std::string& key) { return objZV4AddIn ? objZV4AddIn->DeleteNode(key) : 0; }

int32_t CZV4AddIn::RenameNode(const std::string& key, const std::string& NewText, const std::string& NewKey,
                              const std::string& NewTag, const std::string& NewImageName, bool NewSorted) {
  return objZV4AddIn ? objZV4AddIn->RenameNode(key, NewText, NewKey, NewTag, NewImageName, NewSorted) : 0;
}

int32_t CZV4AddIn::SelectNode(const std::string& key) { return objZV4AddIn ? objZV4AddIn->SelectNode(key) : 0; }

int32_t CZV4AddIn::GetSelectedNode(std::string& Text, std::string& key, std::string& Tag) {
  return objZV4AddIn ? objZV4AddIn->GetSelectedNode(Text, key, Tag) : 0;
}

int32_t CZV4AddIn::GetNode(const std::string& key, std::string& Text, std::string& Tag) {
  return objZV4AddIn ? objZV4AddIn->GetNode(key, Text, Tag) : 0;
}

vb::Variant CZV4AddIn::SendMessage(const std::string& VBProjectName, const std::string& Destination,
                                   const std::string& Sender, const std::string& Message,
                                   std::vector<vb::Variant> furtherArguments) {
  if (!objZV4AddIn) return {};
  vb::Variant inner = vb::SafeArray::FromList(std::move(furtherArguments));
  vb::Variant outer = vb::SafeArray::FromList({inner});
  objZV4AddIn->SendMessage(VBProjectName, Destination, Sender, Message, outer);
  return {};
}

int32_t CZV4AddIn::GetNodeChildCount(const std::string& key, int32_t& Count) {
  return objZV4AddIn ? objZV4AddIn->GetNodeChildCount(key, Count) : 0;
}

int32_t CZV4AddIn::GetNodeChildrenInfo(const std::string& key, int32_t InfoType, vb::Variant& Infos) {
  return objZV4AddIn ? objZV4AddIn->GetNodeChildrenInfo(key, InfoType, Infos) : 0;
}

int32_t CZV4AddIn::GetNodeParentsInfo(const std::string& key, int32_t InfoType, vb::Variant& Infos) {
  return objZV4AddIn ? objZV4AddIn->GetNodeParentsInfo(key, InfoType, Infos) : 0;
}

int32_t CZV4AddIn::GetNodeParentInfo(const std::string& key, int32_t InfoType, vb::Variant& Info) {
  return objZV4AddIn ? objZV4AddIn->GetNodeParentInfo(key, InfoType, Info) : 0;
}

int32_t CZV4AddIn::AddNodes(const vb::Variant& KeyParents, const vb::Variant& Texts, const vb::Variant& keys,
                            const vb::Variant& Tags, const vb::Variant& ImageNames, const vb::Variant& Bolds,
                            const vb::Variant& Sorteds, const vb::Variant& HasChilds, const vb::Variant& Orders) {
  return objZV4AddIn
             ? objZV4AddIn->AddNodes(KeyParents, Texts, keys, Tags, ImageNames, Bolds, Sorteds, HasChilds, Orders)
             : 0;
}

int32_t CZV4AddIn::RemoveNodes(const vb::Variant& keys) { return objZV4AddIn ? objZV4AddIn->RemoveNodes(keys) : 0; }

int32_t CZV4AddIn::GetNodeInfo(const std::string& key, int32_t InfoType, vb::Variant& Info) {
  return objZV4AddIn ? objZV4AddIn->GetNodeInfo(key, InfoType, Info) : 0;
}

int32_t CZV4AddIn::SetNodeInfo(const std::string& key, int32_t InfoType, const vb::Variant& Info) {
  return objZV4AddIn ? objZV4AddIn->SetNodeInfo(key, InfoType, Info) : 0;
}

int32_t CZV4AddIn::GetSelectedNodeInfo(int32_t InfoType, vb::Variant& Info) {
  return objZV4AddIn ? objZV4AddIn->GetSelectedNodeInfo(InfoType, Info) : 0;
}

int32_t CZV4AddIn::SetSelectedNodeInfo(int32_t InfoType, const vb::Variant& Info) {
  return objZV4AddIn ? objZV4AddIn->SetSelectedNodeInfo(InfoType, Info) : 0;
}

int32_t CZV4AddIn::SetFocusProjectExplorer() { return objZV4AddIn ? objZV4AddIn->SetFocusProjectExplorer() : 0; }
