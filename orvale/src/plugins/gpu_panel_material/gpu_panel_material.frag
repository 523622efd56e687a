#version 450
// Display panel: shows its texture unlit and cuts the four corners round by discarding the
// fragments outside a rounded rectangle with the panel's own half extents.

layout(set = 0, binding = 0) uniform GpuPanelParams {
  float corner_radius;  // in panel heights; 0 or less gives square corners
  float aspect;         // panel width / panel height
  vec2 _pad;
} params;
layout(set = 0, binding = 1) uniform texture2D panel_texture;
layout(set = 0, binding = 2) uniform sampler panel_sampler;

layout(location = 0) in vec2 uv;
layout(location = 0) out vec4 out_color;

float sd_rounded_box(vec2 p, vec2 half_extents, float r) {
  vec2 q = abs(p) - half_extents + vec2(r);
  return length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - r;
}

void main() {
  float radius = max(params.corner_radius, 0.0);
  if (radius > 0.0) {
    float a = max(params.aspect, 0.0001);
    vec2 p = (uv - vec2(0.5)) * vec2(a, 1.0);
    vec2 half_extents = vec2(0.5 * a, 0.5);
    float r = min(radius, min(half_extents.x, half_extents.y));
    if (sd_rounded_box(p, half_extents, r) > 0.0) {
      discard;
    }
  }
  out_color = texture(sampler2D(panel_texture, panel_sampler), uv);
}
