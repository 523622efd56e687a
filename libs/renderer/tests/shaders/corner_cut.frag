#version 450
// The tests' material: its texture, with a square of `corner` texture units cut from each corner.

layout(set = 0, binding = 0) uniform CornerCut {
  float corner;
} params;
layout(set = 0, binding = 1) uniform texture2D shown_texture;
layout(set = 0, binding = 2) uniform sampler shown_sampler;

layout(location = 0) in vec2 uv;
layout(location = 0) out vec4 out_color;

void main() {
  vec2 edge = min(uv, vec2(1.0) - uv);
  if (max(edge.x, edge.y) < params.corner) {
    discard;
  }
  out_color = texture(sampler2D(shown_texture, shown_sampler), uv);
}
