// A horizontal progress bar: the background as for any control, then the fore image drawn over the
// share of the width that the value gives within [min, max] (default 0..100). Values outside the
// range are clamped to it.
#pragma once

#include "toolkit/controls/label.h"

namespace toolkit {

class Progress : public Label {
 public:
  std::string_view Kind() const override { return "Progress"; }
  const AttributeTable& Attributes() const override;

  int Value() const { return value_; }
  void SetValue(int value);
  void SetMinValue(int min);
  void SetMaxValue(int max);
  void SetForeImage(const ImageDescription& image);
  const ImageDescription& ForeImage() const { return fore_image_; }
  // The rectangle the fore image covers for the current value.
  Rect ForeRect() const;
  // The value as a share of the range, in per cent ("42%"), and as a number in the range.
  AccessValue AccessibleValue() const override;

 protected:
  AccessRole KindAccessibleRole() const override { return AccessRole::kProgressBar; }
  void PaintStatusImage(Canvas& canvas) override;

 private:
  int min_ = 0;
  int max_ = 100;
  int value_ = 0;
  ImageDescription fore_image_;
};

}  // namespace toolkit
