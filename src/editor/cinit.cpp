/*
 * Keeps settings in a tree of named nodes and moves them between built-in defaults, a settings
 * file and live controls. The defaults must be loaded first, because they create the leaves and
 * set the section name; reading the file then only replaces values of leaves that exist. From
 * there values are pushed onto controls or pulled back by the same dotted keys, and saved again.
 * Nearly all of this goes through one depth-first walk over the leaves, which rebuilds each full
 * key from the node names. The file path and the readable flag decide together whether anything
 * may be written.
 */
#include "editor/cinit.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "frame/mresources.h"
#include "frame/mwindow.h"
#include "platform/ui/property_path.h"
#include "platform/vb/conversions.h"
#include "platform/vb/scope.h"
#include "platform/vb/strings.h"
#include "platform/win/ini_file.h"
#include "platform/win/msgbox.h"
#include "platform/win/system.h"

namespace {

// The editor's built-in settings: ANSI text, CR LF lines, groups separated by an empty line.
// clang-format off
constexpr const char kFrmtabGridIdxDefaults[] =
    R"(Item("tdbI").Font.Name= Arial)" "\r\n"
    R"(Item("tdbI").Font.Size= 8)" "\r\n"
    R"(Item("tdbI").Font.Underline= False)" "\r\n"
    R"(Item("tdbI").Font.Strikethrough= False)" "\r\n"
    R"(Item("tdbI").Font.Charset= 0)" "\r\n"
    R"(Item("tdbI").Font.Italic= False)" "\r\n"
    R"(Item("tdbI").Font.Weight= 400)" "\r\n\r\n"
    R"(Item("tdbI").Splits(0).Columns("Name").Width= 3000)" "\r\n"
    R"(Item("tdbI").Splits(0).Columns("Name").AllowSizing= True)" "\r\n"
    R"(Item("tdbI").Splits(0).Columns("Name").Visible= True)" "\r\n"
    R"(Item("tdbI").Splits(0).Columns("Name").Order= 1)" "\r\n\r\n"
    R"(Item("tdbI").Splits(1).Columns("Description").Width= 3000)" "\r\n"
    R"(Item("tdbI").Splits(1).Columns("Description").AllowSizing= True)" "\r\n"
    R"(Item("tdbI").Splits(1).Columns("Description").Visible= True)" "\r\n\r\n"
    R"(TDBIColOrders= )" "\r\n\r\n"
    R"(Item("tdbF").Font.Name= Arial)" "\r\n"
    R"(Item("tdbF").Font.Size= 8)" "\r\n"
    R"(Item("tdbF").Font.Underline= False)" "\r\n"
    R"(Item("tdbF").Font.Strikethrough= False)" "\r\n"
    R"(Item("tdbF").Font.Charset= 0)" "\r\n"
    R"(Item("tdbF").Font.Italic= False)" "\r\n"
    R"(Item("tdbF").Font.Weight= 400)" "\r\n\r\n"
    R"(Item("tdbF").Splits(0).Columns("Name").Width= 3000)" "\r\n"
    R"(Item("tdbF").Splits(0).Columns("Name").AllowSizing= True)" "\r\n"
    R"(Item("tdbF").Splits(0).Columns("Name").Visible= True)" "\r\n\r\n"
    R"(Item("tdbF").Splits(1).Columns("FontName").Width= 3000)" "\r\n"
    R"(Item("tdbF").Splits(1).Columns("FontName").AllowSizing= True)" "\r\n"
    R"(Item("tdbF").Splits(1).Columns("FontName").Visible= True)" "\r\n\r\n"
    R"(Item("tdbF").Splits(1).Columns("Size").Width= 3000)" "\r\n"
    R"(Item("tdbF").Splits(1).Columns("Size").AllowSizing= True)" "\r\n"
    R"(Item("tdbF").Splits(1).Columns("Size").Visible= True)" "\r\n\r\n"
    R"(Item("tdbF").Splits(1).Columns("CharSet").Width= 3000)" "\r\n"
    R"(Item("tdbF").Splits(1).Columns("CharSet").AllowSizing= True)" "\r\n"
    R"(Item("tdbF").Splits(1).Columns("CharSet").Visible= True)" "\r\n\r\n"
    R"(Item("tdbF").Splits(1).Columns("Italic").Width= 3000)" "\r\n"
    R"(Item("tdbF").Splits(1).Columns("Italic").AllowSizing= True)" "\r\n"
    R"(Item("tdbF").Splits(1).Columns("Italic").Visible= True)" "\r\n\r\n"
    R"(Item("tdbF").Splits(1).Columns("Underline").Width= 3000)" "\r\n"
    R"(Item("tdbF").Splits(1).Columns("Underline").AllowSizing= True)" "\r\n"
    R"(Item("tdbF").Splits(1).Columns("Underline").Visible= True)" "\r\n\r\n"
    R"(Item("tdbF").Splits(1).Columns("Strikethrough").Width= 3000)" "\r\n"
    R"(Item("tdbF").Splits(1).Columns("Strikethrough").AllowSizing= True)" "\r\n"
    R"(Item("tdbF").Splits(1).Columns("Strikethrough").Visible= True)" "\r\n\r\n"
    R"(Item("tdbF").Splits(1).Columns("Weight").Width= 3000)" "\r\n"
    R"(Item("tdbF").Splits(1).Columns("Weight").AllowSizing= True)" "\r\n"
    R"(Item("tdbF").Splits(1).Columns("Weight").Visible= True)" "\r\n\r\n"
    R"(TDBFColOrders= )" "\r\n\r\n"
    R"(Item("tdbFC").Font.Name= Arial)" "\r\n"
    R"(Item("tdbFC").Font.Size= 8)" "\r\n"
    R"(Item("tdbFC").Font.Underline= False)" "\r\n"
    R"(Item("tdbFC").Font.Strikethrough= False)" "\r\n"
    R"(Item("tdbFC").Font.Charset= 0)" "\r\n"
    R"(Item("tdbFC").Font.Italic= False)" "\r\n"
    R"(Item("tdbFC").Font.Weight= 400)" "\r\n\r\n"
    R"(Item("tdbFC").Splits(0).Columns("Name").Width= 3000)" "\r\n"
    R"(Item("tdbFC").Splits(0).Columns("Name").AllowSizing= True)" "\r\n"
    R"(Item("tdbFC").Splits(0).Columns("Name").Visible= True)" "\r\n"
    R"(Item("tdbFC").Splits(0).Columns("Name").Order= 2)" "\r\n\r\n"
    R"(TDBFCColOrders= )" "\r\n\r\n"
    R"(SaveOnExit= True)" "\r\n"
    R"(RequestOnDelete= True)" "\r\n"
    R"(LoadOnForeGround= True)" "\r\n\r\n"
    R"(Item("sb").Height= 285)";
// clang-format on

constexpr int32_t kResourceNotFound = 326;

// The components of a key, split at every ".".
std::vector<std::string> Components(const std::string& key) {
  // The result holds at least one part: "" gives one empty part and "A..B" gives "A", "", "B".
  // WriteAValueToCInits relies on this, as it uses the last node without a null check.
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t dot = key.find('.', start);
    parts.push_back(key.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
    if (dot == std::string::npos) return parts;
    start = dot + 1;
  }
}

// A path that cannot be evaluated or assigned is no failure of the store: it sets nothing.
template <class F>
void IgnorePathFailure(F&& step) {
  vb::IgnoreFailure("the property stays as it is (settings may name controls or values that do not exist)", step);
}

// No covers both a usable and a missing file; the other values select the wording in
// TellUnreadable.
enum class Unreadable { No, NotAFile, CannotRead, NoText };

// Why a settings file that exists cannot serve (No when it can, or when there is none).
Unreadable UnreadableReason(const std::string& path) {
  std::error_code ec;
  const std::string native = win::ToNativePath(path);
  auto status = std::filesystem::status(native, ec);
  if (ec || status.type() == std::filesystem::file_type::not_found) return Unreadable::No;
  if (status.type() != std::filesystem::file_type::regular) return Unreadable::NotAFile;
  std::ifstream in(native, std::ios::binary);
  if (!in) return Unreadable::CannotRead;
  // The whole content is read to look for a NUL byte. A UTF-16 file with Latin letters has such
  // bytes and ends as NoText.
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return Unreadable::CannotRead;
  if (data.find('\0') != std::string::npos) return Unreadable::NoText;
  return Unreadable::No;
}

void TellUnreadable(const std::string& path, Unreadable reason) {
  const bool english = MResources::IsEnglish();
  // The last branch stands for NoText without testing for it, so callers must not pass No.
  const char* why = reason == Unreadable::NotAFile     ? (english ? "is no file" : "ist keine Datei")
                    : reason == Unreadable::CannotRead ? (english ? "cannot be read" : "kann nicht gelesen werden")
                                                       : (english ? "holds no text" : "enthält keinen Text");
  const std::string text =
      english ? "The settings file " + path + " " + why + ". The default settings are used; the file is left as it is."
              : "Die Einstellungsdatei " + path + " " + why +
                    ". Es gelten die Voreinstellungen; die Datei bleibt, wie sie ist.";
  MWindow::MsgBoxEx(text, win::vbExclamation);
}

}  // namespace

// ---- CInitItems

CInitItemPtr CInitItems::Add(const std::string& Name, const vb::Variant& Value, int32_t itp) {
  // Keys share their leading parts, such as Item("tdbI") and Font, so a name already present must
  // give back its node; a second node would split the subtree. The itp argument counts only for a
  // new node.
  if (CInitItemPtr* found = items_.Find(Name)) {
    (*found)->val = Value;
    return *found;
  }
  auto item = std::make_shared<CInitItem>();
  item->Name = Name;
  item->val = Value;
  item->itp = static_cast<int16_t>(itp);
  // A new node gets its own empty child collection, which lets the walks and lookups follow itms
  // without a null check.
  item->itms = std::make_shared<CInitItems>();
  items_.Add(item, Name);
  return item;
}

CInitItemPtr CInitItems::Item(std::string_view key) const {
  const CInitItemPtr* found = items_.Find(key);
  return found ? *found : nullptr;
}

CInitItemPtr CInitItems::Item(const vb::Variant& Index) const {
  // A string is a key even when it looks like a number: "2" looks for a node named 2, while the
  // number 2 means the second node.
  if (Index.IsString()) return Item(std::string_view(Index.AsString()));
  if (!Index.IsNumberType()) return nullptr;
  int32_t position = 0;
  try {
    // CLng rounds half to even, so 2.5 means position 2. A number outside the Long range raises
    // and is treated like a missing node.
    position = vb::CLng(Index);
  } catch (const vb::Error&) {
    return nullptr;
  }
  if (position < 1 || position > items_.Count()) return nullptr;
  return items_.Item(position);
}

void CInitItems::Delete(const vb::Variant& Index) {
  // This shared pointer keeps the node alive until the end of the method; the name handed to
  // Remove is a view into that same node.
  CInitItemPtr item = Item(Index);
  if (!item) return;
  item->itms->Clear();
  items_.Remove(std::string_view(item->Name));
}

void CInitItems::Clear() {
  // Subtrees are emptied from below first, so a node still held by a caller loses its children
  // too.
  for (const CInitItemPtr& item : items_) item->itms->Clear();
  items_.Clear();
}

// ---- CInit

CInit::CInit() : root_(std::make_shared<CInitItems>()) {}

vb::Variant CInit::StringToValue(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  // Just these spellings count; "tRUE" goes on as text.
  if (text == "FALSE" || text == "False" || text == "false") return false;
  if (text == "TRUE" || text == "True" || text == "true") return true;
  // A sign or decimal point in front makes the value text: "-5" stays "-5", while "400" becomes
  // the Double 400. The cast is needed because isdigit is undefined for negative char values,
  // which ANSI letters above 127 can have.
  if (!text.empty() && std::isdigit(static_cast<unsigned char>(text.front()))) {
    std::string number(text);
    // Numbers may have been saved with a decimal comma: "1,5" becomes "1.5" and reads as 1.5.
    for (char& c : number)
      if (c == ',') c = '.';
    try {
      return vb::Val(number);
    } catch (const vb::Error&) {
      return std::string(text);  // beyond Double's range: kept as written
    }
  }
  return std::string(text);
}

std::string CInit::ValueToString(const vb::Variant& value) {
  if (value.IsString()) return value.AsString();
  // These two words are among the spellings StringToValue accepts, so a Boolean survives saving
  // and loading. Empty does not: it is written as "" and comes back as an empty string.
  if (value.IsBoolean()) return value.AsBoolean() ? "True" : "False";
  if (value.IsEmpty() || value.IsNull()) return {};
  try {
    return vb::CStr(value);
  } catch (const vb::Error&) {
    return {};  // an object without a value, an array: nothing to keep
  }
}

std::string CInit::SettingsFileFor(const std::string& projectFile) {
  size_t separator = projectFile.find_last_of("/\\");
  // The separator stays part of the folder: "data/plan.x" gives "data/" and so
  // "data/ZVEditors.ini".
  std::string folder = separator == std::string::npos ? std::string() : projectFile.substr(0, separator + 1);
  return folder + kSettingsFileName;
}

const std::string& CInit::DefaultsResource(const std::string& Name) {
  // Built once and kept for the life of the program, so the returned reference stays valid.
  static const std::string defaults = kFrmtabGridIdxDefaults;
  if (vb::TextEquals(Name, kEditorSettings)) return defaults;
  vb::Raise(kResourceNotFound, "Resource with identifier '" + Name + "' not found", "CInit");
}

template <class F>
void CInit::VisitLeaves(const CInitItems& items, const std::string& prefix, F&& visit) {
  for (const CInitItemPtr& item : items) {
    // Item("tdbI"), Font and Size join to Item("tdbI").Font.Size, in the case the nodes were
    // created with. The collections are being iterated here, so visit may change a leaf's value
    // but must not add or remove nodes.
    std::string key = prefix.empty() ? item->Name : prefix + "." + item->Name;
    if (item->itms->Count() == 0)
      visit(key, *item);
    else
      VisitLeaves(*item->itms, key, visit);
  }
}

CInitItemPtr CInit::FindInitItem(const std::string& key) const {
  const CInitItems* items = root_.get();
  CInitItemPtr node;
  for (const std::string& part : Components(key)) {
    // Skipping empty parts makes "A..B" find A.B. A key of nothing but empty parts leaves node
    // null, so the root itself is never returned.
    if (part.empty()) continue;
    node = items->Item(std::string_view(part));
    if (!node) return nullptr;
    items = node->itms.get();
  }
  return node;
}

void CInit::LoadDefaultInit(const std::string& Name) {
  // LoadInits, SaveInits and WriteToIni use this name as the section of the file.
  setName_ = Name;
  const std::string& text = DefaultsResource(Name);
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find("\r\n", start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // The last line has no CR LF; start then moves past the end of the text, which ends the loop.
    start = end == std::string::npos ? text.size() + 1 : end + 2;
    if (line.empty()) continue;
    size_t eq = line.find('=');
    // A line needs exactly one "=" with a key before it, so a default value cannot contain "="
    // itself.
    if (eq == std::string::npos || eq == 0 || line.find('=', eq + 1) != std::string::npos) continue;
    // For Item("tdbI").Font.Size= 8 the key is the part before "=", and " 8" loses its blank and
    // is stored as the Double 8. A line such as TDBIColOrders= stores "".
    WriteAValueToCInits(line.substr(0, eq), StringToValue(std::string_view(line).substr(eq + 1)));
  }
}

bool CInit::LoadInits(const std::string& path) {
  iniPath_ = path;
  // Set anew for each load, so reading a good file after an unreadable one permits writing again.
  fileReadable_ = true;
  if (Unreadable reason = UnreadableReason(path); reason != Unreadable::No) {
    fileReadable_ = false;
    TellUnreadable(path, reason);
    return false;
  }
  // One read of the file serves every entry; each value goes straight into its leaf (a lookup by
  // path per entry would make the load quadratic in the number of settings).
  win::IniFile file(path);
  VisitLeaves(*root_, {}, [&](const std::string& key, CInitItem& leaf) {
    std::optional<std::string> entry = file.Get(setName_, key);
    // A leaf without an entry takes the same way through text, so its type may change: the string
    // "8" becomes the Double 8, and Empty becomes "".
    leaf.val = StringToValue(entry ? *entry : ValueToString(leaf.val));
  });
  return true;
}

bool CInit::SaveInits(const std::string& path) {
  // A new path leaves fileReadable_ as it is: after a LoadInits that met an unreadable file,
  // saving gives False for another path too.
  if (!path.empty()) iniPath_ = path;
  if (!CanWrite()) return false;
  win::IniFile file(iniPath_);
  bool written = true;
  VisitLeaves(*root_, {}, [&](const std::string& key, CInitItem& leaf) {
    // SetString stands before written so that it runs for every leaf; the other order would stop
    // writing after the first failure. Save below follows the same pattern, and the user gets one
    // message at most.
    written = file.SetString(setName_, key, ValueToString(leaf.val)) && written;
  });
  written = file.Save() && written;
  if (!written) ReportWriteFailure();
  return written;
}

bool CInit::WriteToIni(const std::string& entry, const vb::Variant& val) {
  if (!CanWrite()) return false;
  // The value goes to the file and not into the tree, so a later SaveInits overwrites it with the
  // value of the leaf of that key, if there is one.
  if (win::WritePrivateProfileString(setName_, entry, ValueToString(val), iniPath_)) return true;
  ReportWriteFailure();
  return false;
}

void CInit::ReportWriteFailure() const {
  const std::string text = MResources::IsEnglish()
                               ? "The settings could not be saved in " + iniPath_ + "."
                               : "Die Einstellungen konnten nicht in " + iniPath_ + " gespeichert werden.";
  MWindow::MsgBoxEx(text, win::vbExclamation);
}

void CInit::GetInitFromControl(const std::string& Name) {
  CInitItemPtr node = FindInitItem(Name);
  if (!node) return;
  auto pull = [&](const std::string& key, CInitItem& leaf) {
    // Starts as Empty and is stored even when the read fails, so the leaf's former value is not
    // kept.
    vb::Variant value;
    IgnorePathFailure([&] { value = ui::GetPropertyByPath(Motherobject, key); });
    leaf.val = value;
  };
  // VisitLeaves starts with the children of a node, so a key that names a leaf must be handled on
  // its own here.
  if (node->itms->Count() == 0) return pull(Name, *node);
  VisitLeaves(*node->itms, Name, pull);
}

void CInit::SetInitToControl(const std::string& Name, const vb::Variant&) {
  CInitItemPtr node = FindInitItem(Name);
  if (!node) return;
  auto push = [&](const std::string& key, CInitItem& leaf) {
    IgnorePathFailure([&] {
      // The conversion sits inside the guard: 3000 passes as a 16-bit integer, while 40000
      // overflows and leaves the property as it is. The guard is entered per leaf, so the
      // remaining leaves are still pushed.
      vb::Variant value = leaf.val.IsString() ? leaf.val : vb::Variant(vb::CInt(leaf.val));
      ui::SetPropertyByPath(Motherobject, key, value);
    });
  };
  if (node->itms->Count() == 0) return push(Name, *node);
  VisitLeaves(*node->itms, Name, push);
}

void CInit::SetInitToMotherObject() {
  if (!Motherobject) return;
  IgnorePathFailure([&] {
    const int32_t count = vb::CLng(Motherobject->GetProperty("Count"));
    for (int32_t i = 0; i < count; ++i) {
      // The inner guard limits a failure to one control, for example when its Name or Index cannot
      // be read; the outer one covers reading Count.
      IgnorePathFailure([&] {
        vb::Variant index(i);
        vb::ObjectPtr control = Motherobject->GetProperty("Item", std::span<const vb::Variant>(&index, 1)).AsObject();
        std::string name = vb::CStr(control->GetProperty("Name"));
        const int32_t arrayIndex = vb::CLng(control->GetProperty("Index"));
        // An index from 0 up marks an element of a control array: name "txt" with index 2 gives
        // the key "txt(2)". A negative index leaves the bare name.
        if (arrayIndex >= 0) name += "(" + std::to_string(arrayIndex) + ")";
        SetInitToControl(name);
      });
    }
  });
}

void CInit::WriteAValueToCInits(const std::string& key, const vb::Variant& val) {
  CInitItems* items = root_.get();
  CInitItemPtr node;
  for (const std::string& part : Components(key)) {
    // Add resets the value of nodes that already exist as well. Writing A.B after A held 5 leaves
    // A with "" and one child, B.
    node = items->Add(part, std::string(), 0);
    items = node->itms.get();
  }
  // Set after the loop, which gave this node "" as well. Children of the node stay, and while it
  // has any, ReadAValueFromCInits answers "" instead of this value.
  node->val = val;
}

vb::Variant CInit::ReadAValueFromCInits(const std::string& key, const vb::Variant& DefaultVal) const {
  CInitItemPtr node = FindInitItem(key);
  if (!node) return DefaultVal;
  if (node->itms->Count() > 0) return std::string();
  return node->val;
}

void CInit::DeleteAValueInCInits(const std::string& key) {
  CInitItems* items = root_.get();
  CInitItems* parent = nullptr;
  CInitItemPtr node;
  for (const std::string& part : Components(key)) {
    if (part.empty()) continue;
    node = items->Item(std::string_view(part));
    if (!node) return;
    // parent trails one level behind items, so after the loop it is the collection that holds
    // node.
    parent = items;
    items = node->itms.get();
  }
  // The name is passed as a string, so Delete looks it up as a key and not as a position. A parent
  // that loses its last child counts as a leaf from then on, and the walks visit it.
  if (node && parent) parent->Delete(vb::Variant(node->Name));
}

bool CInit::ParamExist(const std::string& key) const {
  // FindInitItem cannot serve here: it gives null for the empty key, which has to count as
  // existing. Branches count as existing as well as leaves.
  const CInitItems* items = root_.get();
  for (const std::string& part : Components(key)) {
    if (part.empty()) continue;
    CInitItemPtr node = items->Item(std::string_view(part));
    if (!node) return false;
    items = node->itms.get();
  }
  return true;
}
