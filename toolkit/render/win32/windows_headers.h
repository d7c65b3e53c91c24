// The Windows headers for the toolkit's Win32 code, without the macros that would rename the
// toolkit's own names (Canvas::DrawText would become DrawTextA).
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <d2d1.h>
#include <d2d1_1.h>
#include <dwrite.h>
#include <wincodec.h>

#undef DrawText
