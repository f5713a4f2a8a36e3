#pragma once
// CIdxTextFlags: the per-language flags of the texts (TidxTextFlags).
#include <cstdint>

class CIdxTextFlags {
 public:
  virtual ~CIdxTextFlags() = default;
};
