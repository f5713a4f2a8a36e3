/*
 * Keeps a set of names in use and works out free ones from it. Names enter, leave and are looked
 * up through vb::FoldCase alone, so "Pump" and "PUMP" are one entry and the spelling is not kept.
 * The two generators only try candidates with TestName; a caller wanting several names must add
 * each result before asking for the next.
 */
#include "model/cdouble_names.h"

#include <algorithm>
#include <cmath>

#include "frame/mresources.h"
#include "model/schema.h"
#include "platform/db/recordset.h"
#include "platform/vb/conversions.h"
#include "platform/vb/scope.h"
#include "platform/vb/strings.h"

void CDoubleNames::Names(db::Recordset& rs) {
  names_.clear();
  vb::IgnoreFailure("a failing move ends the loading; what was read stays", [&] {
    int32_t count = rs.RecordCount();
    if (count <= 0) return;
    rs.MoveFirst();
    const int32_t name = rs.Fields("Name")->Index();
    while (!rs.Eof()) {
      vb::IgnoreFailure("an unreadable name is passed over", [&] {
        vb::Variant v = rs.FieldValue(name);
        if (v.IsString()) AddName(v.AsString());
      });
      // Outside the inner guard on purpose: a failing move must end the loop, not repeat it on the
      // same row.
      rs.MoveNext();
    }
    rs.MoveFirst();
  });
}

void CDoubleNames::DeleteName(std::string_view name) {
  if (names_.erase(vb::FoldCase(name)) == 0) vb::Raise(vb::err::InvalidProcedureCall);
}

bool CDoubleNames::AddName(std::string_view name) { return names_.insert(vb::FoldCase(name)).second; }

bool CDoubleNames::ChangeName(std::string_view oldName, std::string_view newName) {
  if (oldName == newName) return true;
  // The new name goes in before the old one leaves, so a refusal leaves the set unchanged.
  if (!AddName(newName)) return false;
  names_.erase(vb::FoldCase(oldName));
  return true;
}

bool CDoubleNames::TestName(std::string_view name) const { return names_.find(vb::FoldCase(name)) == names_.end(); }

std::string CDoubleNames::GetIndexedTemplateName(std::string_view fixedNamePart, bool withBrackets) const {
  std::string fixed(fixedNamePart);
  if (TestName(fixed)) return fixed;
  for (int32_t n = 1;; ++n) {
    if (n > 32767) vb::Raise(vb::err::Overflow);
    std::string candidate = withBrackets ? fixed + "(" + std::to_string(n) + ")" : fixed + std::to_string(n);
    if (TestName(candidate)) return candidate;
  }
}

std::string CDoubleNames::CopyName(std::string_view orgName) const {
  const std::string copyOf = MResources::LoadResStringR(20);
  const std::string copyOpen = MResources::LoadResStringR(21);
  const std::string copyClose = MResources::LoadResStringR(22);
  std::string base(orgName);
  if (!copyOf.empty() && orgName.substr(0, copyOf.size()) == copyOf) {
    base = std::string(orgName.substr(copyOf.size()));
  } else if (!copyOpen.empty() && orgName.substr(0, copyOpen.size()) == copyOpen) {
    std::string_view rest = orgName.substr(copyOpen.size());
    // If the words are "Copy(" and ")Of", "Copy(12)OfPump" gives number 12 and a cut of 5 + 2 + 3
    // = 10, so the base is "Pump". The closing words are only counted, not compared.
    double number = vb::RoundHalfEven(vb::Val(rest));
    std::string n = vb::CStr(vb::Variant(number));
    size_t cut = static_cast<size_t>(vb::Len(copyOpen) + vb::Len(n) + vb::Len(copyClose));
    base = vb::Mid(orgName, static_cast<int32_t>(cut) + 1);
  }
  // A name field holds 255 characters: a prefix that would push a long name past it
  // shortens the base instead.
  auto fit = [&](const std::string& prefix) {
    return prefix + vb::Left(base, std::max<int32_t>(0, schema::kNameSize - vb::Len(prefix)));
  };
  // An empty base would make the copy nameless; keep at least the prefix.
  if (!base.empty() && vb::Len(base) <= schema::kNameSize && TestName(base)) return base;
  if (TestName(fit(copyOf))) return fit(copyOf);
  // Numbering starts at 2 because the unnumbered prefix was the first try. The 64-bit counter can
  // pass INT32_MAX, which lets the loop end.
  for (int64_t k = 2; k <= INT32_MAX; ++k) {
    std::string candidate = fit(copyOpen + std::to_string(k) + copyClose);
    if (TestName(candidate)) return candidate;
  }
  vb::Raise(vb::err::Overflow);
}
