// Where a picture's parts go on a canvas: the description's source part of the picture into its
// destination in the control, cut into nine pieces when it has corners. Shared by every canvas.
#pragma once

#include <vector>

#include "toolkit/base/geometry.h"
#include "toolkit/markup/image_description.h"

namespace toolkit {

struct ImagePiece {
  Rect src;  // in the picture's pixels
  Rect dst;  // on the canvas
};

// The pieces of `image` (whose picture is picture_size) drawn for a control at `control`: none
// when the source part or the destination is empty; one without corners; else nine, the corners
// keeping their size, the edges stretched along one axis and the middle along both (corners wider
// or taller than the picture part or the destination are cut to fit).
std::vector<ImagePiece> ImagePieces(const ImageDescription& image, const Rect& control,
                                    Size picture_size);

}  // namespace toolkit
