#pragma once
// C-linkage entry points of libzvindextexteditor.so: the component's classes created by ProgID,
// as an in-process server creates them for a studio.
//
// Objects cross the library boundary as a heap box holding a vb::ObjectPtr (std::shared_ptr of
// vb::Object). The platform layers are one shared library (libzvplatform.so) linked by both sides,
// so vb::Object, studio::CZV4Extensibility and the process-wide services have one identity: the
// host casts the object with std::dynamic_pointer_cast. The host takes its own copy of the pointer
// and gives the box back with zvReleaseObject; it must drop every object before unloading the
// library, since their code lives here.
//
// Rules:
// - ProgIDs: "ZVIndextextEditor.Connect", "ZVIndextextEditor.CToolbox", "ZVIndextextEditor.UD",
//   compared without regard to case; each call creates a new object.
// - An unknown ProgID, a null ProgID or a failure gives nullptr; nothing is thrown across the
//   boundary.
#include "zv/build_info.h"

#define ZV_EXPORT __attribute__((visibility("default")))

extern "C" {
// A box holding a vb::ObjectPtr, or nullptr.
ZV_EXPORT void* zvCreateObject(const char* progId);
// Frees a box zvCreateObject gave (nullptr is ignored).
ZV_EXPORT void zvReleaseObject(void* box);
ZV_EXPORT const char* zvComponentVersion();
}
