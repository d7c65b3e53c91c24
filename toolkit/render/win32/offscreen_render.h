// Paints a toolkit window without a screen: Direct2D on a WIC bitmap. The skin viewer's --png and
// the Windows tests' pixel checks use it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/base/geometry.h"
#include "toolkit/window/backend.h"

namespace toolkit::win32 {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0xAARRGGBB, premultiplied, rows top to bottom

  std::uint32_t At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

// The whole window of `size` layout pixels painted at `scale` device pixels per layout pixel
// (host.HostPaint over the whole area); nullopt when the system cannot draw offscreen.
std::optional<Picture> RenderWindow(WindowHost& host, Size size, double scale = 1.0);

// Writes the picture as a PNG file (a UTF-8 path). False when it cannot be written.
bool WritePng(const Picture& picture, const std::string& path);

}  // namespace toolkit::win32
