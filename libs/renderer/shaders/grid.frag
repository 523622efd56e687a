#version 450
// Infinite grid on the plane y = 0: every fragment casts its view ray onto the plane, draws
// lines one pixel wide at each multiple of the spacing (every tenth in the major colour), colours
// the two axes and fades out with distance from the camera and, by the dot fade-out strength, as
// the view ray grazes the plane. The depth of the hit point keeps the grid behind nearer geometry.

layout(set = 0, binding = 0) uniform Grid {
  mat4 clip_from_world;
  mat4 world_from_clip;
  vec4 minor_line_color;
  vec4 major_line_color;
  vec4 x_axis_color;
  vec4 z_axis_color;
  vec4 camera_position;  // xyz
  float spacing;
  float fade_distance;
  float dot_fadeout_strength;
} grid;

layout(location = 0) in vec2 ndc;
layout(location = 0) out vec4 out_color;

vec3 unproject(float depth) {
  vec4 p = grid.world_from_clip * vec4(ndc, depth, 1.0);
  return p.xyz / p.w;
}

void main() {
  // Reversed depth with the far plane at infinity: the view ray runs from the near plane
  // (depth 1) through depth 0.5 and on without end.
  vec3 near_point = unproject(1.0);
  vec3 ray = unproject(0.5) - near_point;
  if (abs(ray.y) < 1e-9) {
    discard;
  }
  float t = -near_point.y / ray.y;
  if (t <= 0.0) {
    discard;
  }
  vec3 hit = near_point + t * ray;

  vec2 coord = hit.xz / grid.spacing;
  vec2 width = max(fwidth(coord), vec2(1e-6));
  vec2 distance_to_line = abs(fract(coord - 0.5) - 0.5) / width;
  float coverage = 1.0 - min(min(distance_to_line.x, distance_to_line.y), 1.0);

  vec2 major_coord = coord / 10.0;
  vec2 major_width = max(fwidth(major_coord), vec2(1e-6));
  vec2 distance_to_major = abs(fract(major_coord - 0.5) - 0.5) / major_width;
  bool major = min(distance_to_major.x, distance_to_major.y) < 1.0;

  vec4 color = major ? grid.major_line_color : grid.minor_line_color;
  if (abs(coord.y) < width.y) {
    color = grid.x_axis_color;  // the line z = 0 runs along x
  } else if (abs(coord.x) < width.x) {
    color = grid.z_axis_color;  // the line x = 0 runs along z
  }

  float fade = 1.0 - smoothstep(0.5 * grid.fade_distance, grid.fade_distance,
                                distance(hit.xz, grid.camera_position.xz));
  fade *= mix(1.0, abs(normalize(ray).y), grid.dot_fadeout_strength);
  float alpha = color.a * coverage * fade;
  if (alpha <= 0.004) {
    discard;
  }
  vec4 clip = grid.clip_from_world * vec4(hit, 1.0);
  gl_FragDepth = clip.z / clip.w;
  out_color = vec4(color.rgb, alpha);
}
