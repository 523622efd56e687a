#pragma once

// The mesh of a display panel: a grid bent into an arc about a vertical axis.

#include "engine_scene/mesh.h"

namespace orvale::data {

// A panel of `width` × `height` scene units bent by `curvature` (clamped to 0..1; 1 is half a
// circle). Its centre line passes through the origin, its front faces local −z, its edges bend
// toward −z about an arc centre at (0, 0, −R), its normals point at that centre, and texture
// row v = 0 lies on the −y edge.
engine::Mesh build_curved_panel_mesh(float width, float height, float curvature);

}  // namespace orvale::data
