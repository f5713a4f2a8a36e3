#pragma once
// The user's number format: the decimal and digit-grouping separators that CStr, CDbl, CCur,
// CBool and IsNumeric use for text. Str and Val never look at it ("." always).
//
// The setting is per thread (all objects live on one user-interface thread); the locale service
// of the win layer reads and writes this same value. Tests set it through NumberFormatScope,
// which puts the previous value back.
#include <string>

namespace vb {

struct NumberFormat {
  std::string decimalSeparator = ".";
  std::string thousandsSeparator = ",";
};

// The format in force on this thread (English defaults until set).
const NumberFormat& CurrentNumberFormat();
void SetNumberFormat(NumberFormat format);

// Sets a format for the scope's lifetime, then restores the one before it.
class NumberFormatScope {
 public:
  explicit NumberFormatScope(NumberFormat format);
  NumberFormatScope(std::string decimalSeparator, std::string thousandsSeparator);
  ~NumberFormatScope();
  NumberFormatScope(const NumberFormatScope&) = delete;
  NumberFormatScope& operator=(const NumberFormatScope&) = delete;

 private:
  NumberFormat previous_;
};

}  // namespace vb
