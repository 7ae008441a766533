// The Windows API as this backend uses it: Unicode, without the min/max
// macros, with the common controls.
#pragma once

#ifndef UNICODE
#define UNICODE
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

// windows.h turns CreateWindow into a macro, which would rename
// ui::native::Backend::CreateWindow in this backend only.
#undef CreateWindow
