#pragma once

#include "engine/core/STLAllocator.h"

// The skin library's two calls, with their names and results. This desktop draws every window in
// its own theme, so a skin changes nothing on screen: attaching remembers the skin file and
// succeeds when it exists, which is what the program's skin choice needs to behave as it did.
// Safe to call from several threads.
namespace Platform {

// 1 when the skin file exists (it becomes the attached skin), 0 otherwise (the attached skin stays).
// The password of a protected skin is not needed to read its name.
int SkinH_AttachEx(const Tamsel::WString& skinFile, const Tamsel::WString& password);
// Back to no skin; always 1.
int SkinH_Detach();
// The attached skin file; empty while none is attached.
Tamsel::WString SkinH_Attached();

} // namespace Platform
