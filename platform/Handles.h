#pragma once

// Handles of the windowing system, declared as Windows declares them: distinct opaque pointer
// types, so a window can not be passed where a bitmap is expected. Null means none.
struct HWND__;
using HWND = HWND__*;

struct HBITMAP__;
using HBITMAP = HBITMAP__*;
