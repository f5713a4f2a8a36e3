#pragma once
// C-linkage entry points of libzvindextexteditor.so.
#include "zv/build_info.h"

#define ZV_EXPORT __attribute__((visibility("default")))

extern "C" {
// Creates an object of the class registered under progId; nullptr for an unknown ProgID.
ZV_EXPORT void* zvCreateObject(const char* progId);
ZV_EXPORT const char* zvComponentVersion();
}
