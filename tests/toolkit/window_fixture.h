// A headless backend with one window of a fixture layout, created and shown.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "test_support.h"
#include "toolkit/backend/headless/headless_backend.h"
#include "toolkit/render/cairo/image_cache.h"
#include "toolkit/window/app.h"

namespace toolkit_test {

class HeadlessWindowTest : public ::testing::Test {
 protected:
  void Open(const char* file, unsigned style = toolkit::kStyleNormal) {
    toolkit::SetBackend(&backend_);
    UseFixtureSkin();
    toolkit::render::ImageCache::Instance().Clear();
    window_ = std::make_unique<RecordingWindow>(file);
    ASSERT_TRUE(window_->Create("TEST_WINDOW", "test", style));
    window_->Show();
  }
  void TearDown() override {
    window_.reset();
    toolkit::SetBackend(nullptr);
    toolkit::SkinStore::Instance().Reset();
    toolkit::render::ImageCache::Instance().Clear();
  }
  RecordingWindow& W() { return *window_; }
  // The colour of one pixel of the window's current picture, as 0xAARRGGBB.
  std::uint32_t Pixel(int x, int y) {
    cairo_surface_t* s = backend_.Render(*window_);
    EXPECT_TRUE(s);
    if (!s)
      return 0;
    const unsigned char* data = cairo_image_surface_get_data(s);
    std::uint32_t v = 0;
    std::memcpy(&v, data + y * cairo_image_surface_get_stride(s) + x * 4, 4);
    cairo_surface_destroy(s);
    return v;
  }

  toolkit::headless::HeadlessBackend backend_;
  std::unique_ptr<RecordingWindow> window_;
};

}  // namespace toolkit_test
