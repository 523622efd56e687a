#pragma once

// The mesh of a display panel: a grid bent into an arc about a vertical axis.

#include <vector>

#include "engine_scene/mesh.h"

namespace orvale::data {

// One column of a bent panel: where it stands across the panel (x) and how far its edge bends
// back (z), and its angle on the arc (0 when flat).
struct ArcSample {
  float x = 0.0f;
  float z = 0.0f;
  float angle = 0.0f;
};

// The panel's columns from its −x edge to its +x edge: 10 a scene unit times the curvature
// (at least 0.1), 4 … 64 of them, and one sample more than columns. A curvature that is not a
// number counts as flat.
std::vector<ArcSample> curved_panel_arc(float width, float curvature);

// A panel of `width` × `height` scene units bent by `curvature` (clamped to 0..1; 1 is half a
// circle). Its centre line passes through the origin, its front faces local −z, its edges bend
// toward −z about an arc centre at (0, 0, −R), its normals point at that centre, and texture
// row v = 0 lies on the −y edge.
engine::Mesh build_curved_panel_mesh(float width, float height, float curvature);

}  // namespace orvale::data
