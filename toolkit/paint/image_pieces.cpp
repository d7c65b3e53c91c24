// The pieces of a described picture: the source part, the destination and the nine-slice cut.
#include "toolkit/paint/image_pieces.h"

#include <algorithm>
#include <utility>

namespace toolkit {

std::vector<ImagePiece> ImagePieces(const ImageDescription& image, const Rect& control,
                                    Size picture_size) {
  const Rect whole{0, 0, picture_size.width, picture_size.height};
  // A source reaching outside the picture is cut to it, so no piece reads beyond its pixels.
  const Rect src = image.source ? image.source->Intersect(whole) : whole;
  const Rect dst = image.dest ? image.dest->Offset(control.left, control.top) : control;
  if (src.Empty() || dst.Empty())
    return {};
  const Rect& c = image.corner;
  if (c == Rect{})
    return {{src, dst}};
  // The first width has priority and the second gets what is left: 5 and 5 in a span of 8 become 5
  // and 3.
  auto fit = [](int first, int second, int span) {
    first = std::clamp(first, 0, span);
    second = std::clamp(second, 0, span - first);
    return std::pair{first, second};
  };
  auto [scl, scr] = fit(c.left, c.right, src.Width());
  auto [sct, scb] = fit(c.top, c.bottom, src.Height());
  // Starts from the source's fitted corners, so a corner keeps its size unless the destination is
  // too small for it.
  auto [dcl, dcr] = fit(scl, scr, dst.Width());
  auto [dct, dcb] = fit(sct, scb, dst.Height());
  // The fitted widths keep each row of cuts in ascending order. Neighbouring cuts may coincide,
  // which gives an empty piece that the drawing code has to skip.
  const int sx[4] = {src.left, src.left + scl, src.right - scr, src.right};
  const int sy[4] = {src.top, src.top + sct, src.bottom - scb, src.bottom};
  const int dx[4] = {dst.left, dst.left + dcl, dst.right - dcr, dst.right};
  const int dy[4] = {dst.top, dst.top + dct, dst.bottom - dcb, dst.bottom};
  std::vector<ImagePiece> pieces;
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      pieces.push_back({{sx[col], sy[row], sx[col + 1], sy[row + 1]},
                        {dx[col], dy[row], dx[col + 1], dy[row + 1]}});
    }
  }
  return pieces;
}

}  // namespace toolkit
