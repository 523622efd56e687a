#pragma once

// The drawings of the basic set-up's layouts as plain geometry: the monitor tiles of each layout
// in drawing order (later tiles cover earlier ones), which are the main (glowing) ones, which
// side tiles are tilted, the tilt transform, and the outline of the curved ultrawide screen.

#include <QMatrix4x4>
#include <QPointF>

#include <vector>

#include "app/models/display_fixed_setup.h"

namespace tarn::app {

enum class PreviewTilt { none, left, right };

struct PreviewTile {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  bool glow = false;
  PreviewTilt tilt = PreviewTilt::none;
  friend bool operator==(const PreviewTile&, const PreviewTile&) = default;
};

// The box a layout's drawing is laid out in before it is scaled to its tile.
struct PreviewBox {
  double width = 150;
  double height = 100;
};
PreviewBox preview_box(DisplayFixedSetupType type);

// The tiles of a layout in a box of `width` x `height`; none for the ultrawide, which is one
// curved outline. Tiles may reach past the box: the drawing clips them.
std::vector<PreviewTile> preview_tiles(DisplayFixedSetupType type, double width, double height);

// Perspective (row 3, column 2 = 0.004) times a turn about the vertical axis of +0.9 rad (left)
// or -0.9 rad (right), applied about the tile's centre; the identity for an untilted tile.
QMatrix4x4 tilt_matrix(const PreviewTile& tile);

// The point at `t` of the quadratic Bezier curve p0, p1, p2.
QPointF quad_point(QPointF p0, QPointF p1, QPointF p2, double t);

// The ultrawide screen's corner: 0.16 of the shorter side, held to 4..16.
double ultrawide_corner(double width, double height);

// One step of the ultrawide outline: a move, a line, or a quadratic curve through `control`.
struct OutlineStep {
  enum class Kind { move, line, quad };
  Kind kind = Kind::move;
  QPointF control;
  QPointF to;
};
// The closed outline: the top edge dips and the bottom edge rises by 0.15 of the height in the
// middle, the sides are straight, the corners rounded.
std::vector<OutlineStep> ultrawide_outline(double width, double height);

}  // namespace tarn::app
