#pragma once
// CInit: the settings store of one editor instance: a tree of named nodes keyed by settings paths
// such as Item("tdbI").Splits(0).Columns("Name").Width. The same path is the key in the tree, the
// entry name in the settings file "ZVEditors.ini" (section "frmtabGridIdx") and, read as a chain
// of property accesses on Motherobject, the live property of a control.
//
// Rules:
// - A key is split into node names at every "." (also inside parentheses or quotes). Node names
//   compare without regard to case and keep the case of their first creation; children keep
//   insertion order. Only leaves (nodes without children) carry settings; every walk (load, save,
//   push, pull) visits the leaves depth first, children in insertion order.
// - WriteAValueToCInits creates the missing nodes; every node on the way holds "" afterwards, so a
//   key that continues a leaf's key turns that leaf into a branch. ReadAValueFromCInits gives ""
//   for a branch and DefaultVal for a missing key; DeleteAValueInCInits removes a subtree and does
//   nothing for a missing key; ParamExist of the empty key is True. Empty components are skipped
//   by Read, Delete and ParamExist (not by Write, which makes a node named "").
// - Text to value (StringToValue): leading blanks dropped; exactly "True"/"TRUE"/"true" and
//   "False"/"FALSE"/"false" are Booleans; a text starting with a digit is the Double of its
//   longest leading number, "," read as "." (a number beyond Double's range stays text); anything
//   else stays text. Value to text (ValueToString): strings unchanged, Booleans "True"/"False",
//   numbers in the user's number format, Empty and Null "".
// - LoadDefaultInit fills the tree from the built-in defaults of that name (63 entries for
//   "frmtabGridIdx"; names compare without regard to case); an unknown name raises 326.
// - LoadInits overlays every leaf with its entry of the file (read with the leaf's value as the
//   default, then through StringToValue); file entries without a leaf are ignored. A file that
//   exists but cannot be read, or holds no text (a NUL byte), leaves the tree as it was, tells the
//   user once, and is never written by this store afterwards (so nothing in it is lost). A missing
//   file is no error.
// - SaveInits writes every leaf (depth-first creation order), WriteToIni one entry; nothing is
//   removed from the file. Both give False and tell the user when the file cannot be written, and
//   write nothing before LoadInits has named the file (a start that failed before reading the
//   settings has nothing to save).
// - SetInitToControl pushes the leaves below a key onto the controls: a string is passed as text,
//   any other value as a 16-bit integer rounded half to even (True -1); a path that cannot be
//   evaluated or a value the property refuses sets nothing and is not reported. GetInitFromControl
//   pulls them back: a property that cannot be read stores Empty. A key without a node changes
//   nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/vb/collection.h"
#include "platform/vb/variant.h"

class CInitItems;

// A node: plain data.
class CInitItem {
 public:
  std::string Name;
  vb::Variant val;
  int16_t itp = 0;
  std::shared_ptr<CInitItems> itms;
};
using CInitItemPtr = std::shared_ptr<CInitItem>;

// The children of a node: ordered, keyed by Name without regard to case, positions from 1.
class CInitItems {
 public:
  // Appends a node, or sets the value of the node of that name and returns it (its name, itp and
  // children stay).
  CInitItemPtr Add(const std::string& Name, const vb::Variant& Value = {}, int32_t itp = 0);
  // By key or position; nothing happens for a missing one.
  void Delete(const vb::Variant& Index);
  // The node by key or position, or nullptr.
  CInitItemPtr Item(const vb::Variant& Index) const;
  CInitItemPtr Item(std::string_view key) const;
  int32_t Count() const { return items_.Count(); }
  void Clear();
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  vb::Collection<CInitItemPtr> items_;
};

class CInit {
 public:
  // The settings set the editor uses: defaults resource and section of the settings file.
  static constexpr const char* kEditorSettings = "frmtabGridIdx";
  static constexpr const char* kSettingsFileName = "ZVEditors.ini";

  CInit();

  // The object settings paths are evaluated against (the editor control's controls collection).
  vb::ObjectPtr Motherobject;

  void LoadDefaultInit(const std::string& Name);
  // True when the file was read or does not exist; False (the user told) when it is unreadable.
  bool LoadInits(const std::string& path);
  // True when the file was written.
  bool SaveInits(const std::string& path = {});
  void GetInitFromControl(const std::string& Name);
  void SetInitToControl(const std::string& Name, const vb::Variant& val = {});
  void SetInitToMotherObject();
  void WriteAValueToCInits(const std::string& key, const vb::Variant& val);
  vb::Variant ReadAValueFromCInits(const std::string& key, const vb::Variant& DefaultVal) const;
  void DeleteAValueInCInits(const std::string& key);
  bool ParamExist(const std::string& key) const;
  bool WriteToIni(const std::string& entry, const vb::Variant& val);

  // The root nodes.
  CInitItems& Items() { return *root_; }
  const std::string& SettingsName() const { return setName_; }
  const std::string& SettingsFile() const { return iniPath_; }
  // False after LoadInits met a file it could not read: the store then leaves the file alone.
  bool FileWritable() const { return fileReadable_; }

  static vb::Variant StringToValue(std::string_view text);
  static std::string ValueToString(const vb::Variant& value);
  // "ZVEditors.ini" in the folder of the project file, found by its last "/" or "\" (the current
  // folder when the path has neither).
  static std::string SettingsFileFor(const std::string& projectFile);
  // The built-in defaults of a settings set (326 for an unknown name).
  static const std::string& DefaultsResource(const std::string& Name);

 private:
  // Calls visit(full key, leaf) for every leaf below items, depth first.
  template <class F>
  static void VisitLeaves(const CInitItems& items, const std::string& prefix, F&& visit);
  CInitItemPtr FindInitItem(const std::string& key) const;
  bool CanWrite() const { return !iniPath_.empty() && fileReadable_; }
  void ReportWriteFailure() const;

  std::shared_ptr<CInitItems> root_;
  std::string setName_;       // defaults resource and file section
  std::string iniPath_;       // the settings file; empty until LoadInits or SaveInits names it
  bool fileReadable_ = true;  // False once the file was found unreadable (never written then)
};
