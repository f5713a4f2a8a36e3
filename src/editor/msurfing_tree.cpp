/*
 * Builds and reads the text keys of the explorer's nodes and adds the group, font and font-class
 * nodes below the root. A key carries the node's kind, ID and three flags, so the reading
 * functions need only the string and no database. MakeGroupNodeKey writes what GetNodeType,
 * GetNodeID and IsNodeDeletable take apart, so a format change must be made in all of them
 * together. BuildGroupTree loads the top groups, makes a key for each and hands it to the
 * explorer, with the icon derived from that same key.
 */
#include "editor/msurfing_tree.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "editor/editor_internal.h"
#include "frame/cinstance.h"
#include "frame/ckestrow_toolbox.h"
#include "frame/czv4addin.h"
#include "frame/mresources.h"
#include "model/chnd.h"
#include "model/mzv_index_text_hirarch_func.h"
#include "platform/db/data_environment.h"
#include "platform/db/recordset.h"
#include "platform/vb/conversions.h"
#include "platform/vb/scope.h"
#include "platform/vb/strings.h"

namespace MSurfingTree {

namespace {

constexpr const char* kGroupTypes[] = {"IDXU", "IDXM", "IDXS", "IDXA", "IDXP", "IDXZ", "IDXO", "IDXD", "IDXL"};

// The leading decimal number of a text, as a whole number; nothing for a text without one.
bool LeadingNumber(const std::string& text, int32_t& out) {
  // The result is written to out only on success. After blanks and one optional sign a digit or a
  // point must follow, so "S4" and a lone "-" are refused.
  size_t p = text.find_first_not_of(" \t");
  if (p == std::string::npos) return false;
  size_t q = p;
  if (text[q] == '+' || text[q] == '-') ++q;
  if (q >= text.size() || !(std::isdigit(static_cast<unsigned char>(text[q])) || text[q] == '.')) return false;
  // Val reads the rest as VB does (a decimal point, an exponent); "&H" numbers are excluded above.
  double v = vb::RoundHalfEven(vb::Val(std::string_view(text).substr(p)));
  // The range is checked before the cast because converting a double that does not fit into an
  // integer is undefined.
  if (!std::isfinite(v) || v < INT32_MIN || v > INT32_MAX) return false;
  out = static_cast<int32_t>(v);
  return true;
}

}  // namespace

std::string GetNodeType(const std::string& key) { return vb::Left(key, 4); }

int32_t GetNodeID(const std::string& key) {
  // Cutting at the first slash keeps the flags out of the number: "IDXS42/0/1/1" leaves "IDXS42"
  // and yields 42. A key without a slash is used whole.
  std::string head = key.substr(0, key.find('/'));
  if (vb::Len(head) < 5) return 0;
  int32_t id = 0;
  try {
    if (!LeadingNumber(vb::Mid(head, 5), id)) return 0;
  } catch (const vb::Error&) {
    return 0;
  }
  return id;
}

// An ident of 196712 is 104 plus bits 16 and 17, so with ID 42 the key is "IDXL42/0/1/1". A kind
// that matches no branch keeps the prefix "IDXY".
std::string MakeGroupNodeKey(int32_t NodeDBIdent, int32_t ID) {
  int32_t kind = NodeDBIdent & 0xFFFF;
  const char* prefix = "IDXY";
  // The tests for 104, 113 and 114 must stay ahead of the range 100 to 500, which contains them
  // and would turn them into "IDXS".
  if (kind == 104)
    prefix = "IDXL";
  else if (kind == 113 || kind == 114)
    prefix = "IDXD";
  else if (kind >= 100 && kind <= 500)
    prefix = "IDXS";
  else if (kind == 1 || kind == 10 || kind == 11)
    prefix = "IDXM";
  else if (kind == 2)
    prefix = "IDXA";
  else if (kind == 3)
    prefix = "IDXP";
  else if (kind == 0)
    prefix = "IDXU";
  else if (kind == 4 || kind == 40 || kind == 41)
    prefix = "IDXZ";
  else if (kind == 5)
    prefix = "IDXO";
  auto flag = [&](int bit) { return (NodeDBIdent >> bit) & 1 ? "1" : "0"; };
  return std::string(prefix) + std::to_string(ID) + "/" + flag(18) + "/" + flag(17) + "/" + flag(16);
}

// Relies on MakeGroupNodeKey writing the delete flag, bit 16, as the last character.
bool IsNodeDeletable(const std::string& key) { return vb::Right(key, 1) == "1"; }

std::string GetNodeIcon(const std::string& key) {
  const std::string type = GetNodeType(key);
  if (type == "IDXS" || type == "IDXL" || type == "IDXD") return "icoControlText";
  if (type == "IDXM") return "icoMsgText";
  if (type == "IDXU") return "icoUserText";
  if (type == "IDXA") return "icoArchivText";
  if (type == "IDXP") return "icoItemText";
  if (type == "IDXZ") return "icoUserAdmin";
  if (type == "IDXO") return "icoLog";
  return "Default";
}

int32_t GetNodeHelpContext(const std::string& key) {
  const std::string type = GetNodeType(key);
  // "IDX0" alone has ID 0 and gives 10001, while "IDX05" has ID 5 and gives 10038.
  if (type == kRootKey) return GetNodeID(key) != 0 ? 10038 : 10001;
  if (IsGroupType(type)) return 10038;
  if (type == kFontClassesKey) return 10044;
  if (type == kFontsKey) return 10047;
  return 0;
}

bool IsGroupType(const std::string& nodeType) {
  for (const char* t : kGroupTypes)
    if (nodeType == t) return true;
  return false;
}

bool IsTextGridType(const std::string& nodeType) { return nodeType == kRootKey || IsGroupType(nodeType); }

// Adds the group nodes only; the font and font-class nodes need their own calls.
void InitTree(CInstance& Editinst) { BuildGroupTree(Editinst); }

void BuildGroupTree(CInstance& Editinst) {
  if (!Editinst.ADO) vb::Raise(vb::err::ObjectVariableNotSet, "The project database is not open.");
  db::DataEnvironment& env = *Editinst.ADO;
  db::RecordsetPtr rs = env.rsIdxGroups();
  if (rs->State() == db::adStateClosed) rs->Open();
  // The recordset is closed on every way out, as it is after a normal build.
  struct Closer {
    // Holds its own reference, so the recordset still exists when the destructor runs. A failing
    // close is swallowed there because an exception leaving a destructor ends the program.
    db::RecordsetPtr rs;
    ~Closer() {
      vb::IgnoreFailure("closing a recordset this function only read cannot lose anything", [&] {
        if (rs->State() != db::adStateClosed) rs->Close();
      });
    }
  } closer{rs};
  CHNds groups;
  // The nodes are added without children marks, so nobody reads whether a group has sub-groups.
  MZVIndexTextHirarchFunc::LoadSubGroups(env, 0, groups, *rs, nullptr, false);
  const std::shared_ptr<CZV4AddIn> explorer = editor::ExplorerOf(Editinst);
  for (const CHNdPtr& nd : groups) {
    std::string key = MakeGroupNodeKey(nd->NodeDBIdent, nd->ID);
    // In tool-box mode every group whose kind is not "IDXU" is passed over. The kind is read back
    // from the new key, so this filter follows the mapping in MakeGroupNodeKey.
    if (Editinst.CKestrowTB()->KestrowToolbox(Editinst) && GetNodeType(key) != "IDXU") continue;
    explorer->AddNode(kRootKey, nd->Name, key, "", GetNodeIcon(key), true, GetNodeType(key) != "IDXA", false, 0);
  }
}

// The mode is tested before the explorer is fetched, so tool-box mode does not need one here.
void AddFontsNode(CInstance& Editinst) {
  if (Editinst.CKestrowTB()->KestrowToolbox(Editinst)) return;
  editor::ExplorerOf(Editinst)->AddNode(kRootKey, MResources::LoadResStringR(502), kFontsKey, "", "icoFont", true,
                                        false, false, 0);
}

void AddFontClassesNode(CInstance& Editinst) {
  if (Editinst.CKestrowTB()->KestrowToolbox(Editinst)) return;
  editor::ExplorerOf(Editinst)->AddNode(kRootKey, MResources::LoadResStringR(503), kFontClassesKey, "", "icoFontClass",
                                        true, false, false, 0);
}

}  // namespace MSurfingTree
