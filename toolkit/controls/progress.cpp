// A horizontal progress bar.
#include "toolkit/controls/progress.h"

#include <algorithm>
#include <string>

namespace toolkit {
namespace {
bool Ignored(Control&, std::string_view) {
  return true;
}
}  // namespace

const AttributeTable& Progress::Attributes() const {
  static const AttributeTable table(
      &Label::Attributes(), {
                                {"foreimage", &ImageAttribute<Progress, &Progress::SetForeImage>},
                                {"min", &IntAttribute<Progress, &Progress::SetMinValue>},
                                {"max", &IntAttribute<Progress, &Progress::SetMaxValue>},
                                {"value", &IntAttribute<Progress, &Progress::SetValue>},
                                {"hor", &Ignored},
                                {"isstretchfore", &Ignored},
                            });
  return table;
}

// The upper bound is raised to min_ because std::clamp needs ordered bounds: with min 50 and max
// 20, every value becomes 50. An unchanged value returns before the repaint and the accessibility
// event.
void Progress::SetValue(int value) {
  value = std::clamp(value, min_, std::max(min_, max_));
  if (value == value_)
    return;
  value_ = value;
  Invalidate();
  NotifyAccess(AccessEvent::kValue);
}

// The text is the whole per cent of the range passed, rounded down: value 70 in 20..220 gives 50 *
// 100 / 200, "25%". An empty range reads "0%" instead of dividing by zero.
AccessValue Progress::AccessibleValue() const {
  AccessValue v;
  v.ranged = true;
  v.current = value_;
  v.minimum = min_;
  v.maximum = std::max(min_, max_);
  const long long span = static_cast<long long>(v.maximum - v.minimum);
  const long long share = span > 0 ? (static_cast<long long>(value_) - min_) * 100 / span : 0;
  v.text = std::to_string(share) + "%";
  return v;
}

void Progress::SetMinValue(int min) {
  min_ = min;
  SetValue(value_);
}

// Clamps the current value to the new range: value 80 becomes 50 when the maximum drops to 50, and
// raising the maximum later does not bring 80 back. Set the range before a value that lies outside
// the current one.
void Progress::SetMaxValue(int max) {
  max_ = max;
  SetValue(value_);
}

void Progress::SetForeImage(const ImageDescription& image) {
  fore_image_ = image;
  Invalidate();
}

Rect Progress::ForeRect() const {
  Rect r = rect_;
  // An empty range gives an empty rectangle and keeps the division below from dividing by zero.
  if (max_ <= min_)
    return Rect{};
  // The product is taken in 64 bits. A bar 200 wide with value 30 in 0..100 is filled for 60
  // pixels.
  long long span = static_cast<long long>(r.Width()) * (value_ - min_) / (max_ - min_);
  r.right = r.left + static_cast<int>(span);
  return r;
}

void Progress::PaintStatusImage(Canvas& canvas) {
  if (fore_image_.Empty() || max_ <= min_)
    return;
  Rect fore = ForeRect();
  if (fore.Empty())
    return;
  // Cut the picture by the same share as the bar, so the filled part is not squeezed.
  ImageDescription image = fore_image_;
  // Without a dest of its own the picture covers the whole control, in coordinates relative to its
  // top left corner.
  Rect dest = image.dest.value_or(Rect{0, 0, rect_.Width(), rect_.Height()});
  int width = dest.Width();
  int shown = static_cast<int>(static_cast<long long>(width) * (value_ - min_) / (max_ - min_));
  dest.right = dest.left + shown;
  image.dest = dest;
  Rect source;
  // The source must be known to be cut. Without an explicit one the whole picture is used, and if
  // the canvas cannot tell its size nothing is drawn.
  if (image.source) {
    source = *image.source;
  } else if (auto size = canvas.ImageSize(image.file)) {
    source = Rect{0, 0, size->width, size->height};
  } else {
    return;
  }
  // The source shrinks by the same ratio as dest: with 60 of 200 pixels shown, a source 100 wide
  // is cut to 30.
  if (width > 0) {
    source.right =
        source.left + static_cast<int>(static_cast<long long>(source.Width()) * shown / width);
  }
  image.source = source;
  canvas.DrawImage(image, rect_);
}

}  // namespace toolkit
