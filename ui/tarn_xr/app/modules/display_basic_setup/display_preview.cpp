/*
 * Computes the layout drawings as pure functions of a type and a box size, with no state kept
 * between calls. preview_tiles() places the monitors, tilt_matrix() turns a tile's tilt into a
 * transform, and ultrawide_outline() builds the one layout that has no tiles. Fractions of the box
 * scale with it, while the small added gaps are fixed amounts in box units, so proportions shift
 * slightly if the box changes. The worked numbers below use the 150 x 100 box.
 */
#include "app/modules/display_basic_setup/display_preview.h"

#include <algorithm>
#include <cmath>

namespace tarn::app {

namespace {

constexpr double kPerspective = 0.004;
constexpr double kTiltAngle = 0.9;

PreviewTile dim(double x, double y, double w, double h, PreviewTilt tilt = PreviewTilt::none) {
  return {x, y, w, h, false, tilt};
}
PreviewTile glow(double x, double y, double w, double h) {
  return {x, y, w, h, true, PreviewTilt::none};
}

// A centre screen with one tilted screen on each side, the sides `offset` from the box's edges:
// the left-tilted tile at x = offset, the right-tilted one ending offset before the right edge.
void fan_row(std::vector<PreviewTile>& tiles, double width, double y, double w, double h,
             double offset) {
  // The sides go in first so that the glowing centre, drawn last, covers their inner edges.
  tiles.push_back(dim(offset, y, w, h, PreviewTilt::left));
  tiles.push_back(dim(width - offset - w, y, w, h, PreviewTilt::right));
  tiles.push_back(glow((width - w) / 2, y, w, h));
}

}  // namespace

PreviewBox preview_box(DisplayFixedSetupType type) {
  if (type == DisplayFixedSetupType::ultrawide219) return {210, 100};
  return {150, 100};
}

std::vector<PreviewTile> preview_tiles(DisplayFixedSetupType type, double W, double H) {
  std::vector<PreviewTile> tiles;
  if (type == DisplayFixedSetupType::ultrawide219) return tiles;
  const DisplayGrid grid = grid_of(type);
  // Rows and columns form one two-digit key: 2 rows of 3 columns give 23. This stays unambiguous
  // while there are fewer than ten columns.
  switch (grid.rows * 10 + grid.columns) {
    case 11:
      tiles.push_back(glow(0.1 * W, 0.1 * H, 0.8 * W, 0.8 * H));
      break;
    case 12: {
      const double w = 0.62 * W, h = 0.62 * H, y = (H - h) / 2;
      // The glowing tile spans x 7.5 to 100.5 and this one starts at 103, leaving a gap of 2.5 and
      // running past the right edge.
      tiles.push_back(dim(0.62 * W + 10, y, w, h));
      tiles.push_back(glow(0.05 * W, y, w, h));
      break;
    }
    case 21: {
      const double w = 0.62 * W, h = 0.62 * H, x = (W - w) / 2;
      tiles.push_back(dim(x, 0.62 * H + 9, w, h));
      tiles.push_back(glow(x, 0.05 * H, w, h));
      break;
    }
    case 22: {
      const double w = 0.62 * W / 1.2, h = 0.62 * H / 1.2;
      const double top = (H - h) / 10;
      for (double y : {top, top + h + 4}) {
        tiles.push_back(dim(w + 10, y, w, h));
        tiles.push_back(glow(0.05 * W, y, w, h));
      }
      break;
    }
    case 13: {
      const double h = 0.58 * H, w = 1.5 * h;
      // h is 58, w 87 and the offset 101, so the left-tilted tile lies on the right from x = 101
      // and the right-tilted one on the left from x = -38. Both reach under the centre tile, which
      // spans 31.5 to 118.5.
      fan_row(tiles, W, (H - h) / 2, w, h, w + 14);
      break;
    }
    case 31: {
      const double w = 0.58 * W, h = w / 1.5, x = (W - w) / 2, m = (H - h) / 2;
      // With h = 58 and m = 21 the outer tiles start at y = -41 and 83, so just a strip of each
      // shows around the middle one.
      tiles.push_back(dim(x, m - h - 4, w, h));
      tiles.push_back(dim(x, m + h + 4, w, h));
      tiles.push_back(glow(x, m, w, h));
      break;
    }
    case 32: {
      // Three rows of 47.3 with two gaps of 8 need 158, so t is -29: the middle row is centred and
      // the outer rows are cut.
      const double w = (W - 8) / 2, h = w / 1.5, t = (H - (3 * h + 16)) / 2;
      for (int row = 0; row < 3; ++row) {
        const double y = t + row * (h + 8);
        for (double x : {0.0, w + 8}) {
          tiles.push_back(row == 1 ? glow(x, y, w, h) : dim(x, y, w, h));
        }
      }
      break;
    }
    case 23: {
      const double h = 0.85 * (H - 6) / 2, w = 1.5 * h, r = (H - (2 * h + 6)) / 2;
      for (int row = 0; row < 2; ++row)
        fan_row(tiles, W, r + row * (h + 6), w, h, w + w / 1.6);
      break;
    }
    case 33: {
      // h is 40 and w 65, so the rows start at y = -16, 30 and 76. The side offset of 97.5 tucks
      // 10 units under the centre tile, which ends at 107.5.
      const double h = (H - 12) / 2.2, w = 1.25 * 1.3 * h, r = (H - (3 * h + 12)) / 2;
      for (int row = 0; row < 3; ++row)
        fan_row(tiles, W, r + row * (h + 6), w, h, 1.5 * w);
      break;
    }
    default:
      break;
  }
  return tiles;
}

QMatrix4x4 tilt_matrix(const PreviewTile& tile) {
  QMatrix4x4 matrix;
  if (tile.tilt == PreviewTilt::none) return matrix;
  const double angle = tile.tilt == PreviewTilt::left ? kTiltAngle : -kTiltAngle;
  QMatrix4x4 perspective;
  // Makes the homogeneous w equal 1 + 0.004 z, so points with negative z grow and those with
  // positive z shrink.
  perspective(3, 2) = static_cast<float>(kPerspective);
  QMatrix4x4 turn;
  const auto c = static_cast<float>(std::cos(angle));
  const auto s = static_cast<float>(std::sin(angle));
  turn(0, 0) = c;
  turn(0, 2) = s;
  turn(2, 0) = -s;
  turn(2, 2) = c;
  const auto cx = static_cast<float>(tile.width / 2);
  const auto cy = static_cast<float>(tile.height / 2);
  // The calls multiply on the right, so a point meets them in reverse: it is moved to the tile's
  // centre, turned and projected, then moved back. For a left tilt, a point 50 right of the centre
  // gets z = -39 and w = 0.84, so the right edge looks larger than the left.
  matrix.translate(cx, cy);
  matrix *= perspective * turn;
  matrix.translate(-cx, -cy);
  return matrix;
}

QPointF quad_point(QPointF p0, QPointF p1, QPointF p2, double t) {
  const double u = 1 - t;
  return u * u * p0 + 2 * u * t * p1 + t * t * p2;
}

double ultrawide_corner(double width, double height) {
  // The 210 x 100 box gives 16; a shorter side of 50 gives 8, and 20 gives 3.2, raised to 4.
  return std::clamp(std::min(width, height) * 0.16, 4.0, 16.0);
}

std::vector<OutlineStep> ultrawide_outline(double W, double H) {
  using Kind = OutlineStep::Kind;
  const double r = ultrawide_corner(W, H);
  // With the control point at W / 2 the curve's x is exactly t * W, so t = e lies r in from the
  // corner: for W = 210 and r = 16, e is about 0.076.
  const double e = r / W;
  const QPointF top_left(0, 0), top_dip(W / 2, 0.3 * H), top_right(W, 0);
  const QPointF bottom_right(W, H), bottom_rise(W / 2, 0.7 * H), bottom_left(0, H);
  auto top = [&](double t) { return quad_point(top_left, top_dip, top_right, t); };
  // Runs from right to left, so bottom(e) is next to the right corner and the outline continues
  // clockwise.
  auto bottom = [&](double t) { return quad_point(bottom_right, bottom_rise, bottom_left, t); };
  // Starts and ends at (0, r), so the shape closes without a separate closing step. Each corner is
  // a curve whose control point is the box corner itself.
  return {
      {Kind::move, {}, QPointF(0, r)},          {Kind::quad, top_left, top(e)},
      {Kind::quad, top_dip, top(1 - e)},        {Kind::quad, top_right, QPointF(W, r)},
      {Kind::line, {}, QPointF(W, H - r)},      {Kind::quad, bottom_right, bottom(e)},
      {Kind::quad, bottom_rise, bottom(1 - e)}, {Kind::quad, bottom_left, QPointF(0, H - r)},
      {Kind::line, {}, QPointF(0, r)},
  };
}

}  // namespace tarn::app
