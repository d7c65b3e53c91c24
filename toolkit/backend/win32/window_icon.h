// Window icons from the bytes of an .ico file or a PNG picture.
#pragma once

#include "toolkit/render/win32/windows_headers.h"

#include <cstdint>
#include <span>

namespace toolkit::win32 {

// An icon of about width x height pixels: from an .ico, the image of exactly that size with the
// most colours (else the largest image); a PNG as it is. The caller destroys it (DestroyIcon).
// nullptr when the bytes are neither or are damaged.
HICON IconFromBytes(std::span<const std::uint8_t> bytes, int width, int height);

}  // namespace toolkit::win32
