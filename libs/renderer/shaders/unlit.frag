#version 450
// Unlit material: the base colour times the texture (a white texel when the material has none).

layout(set = 0, binding = 0) uniform Unlit {
  vec4 color;
} unlit;
layout(set = 0, binding = 1) uniform texture2D base_texture;
layout(set = 0, binding = 2) uniform sampler base_sampler;

layout(location = 0) in vec2 uv;
layout(location = 0) out vec4 out_color;

void main() {
  out_color = unlit.color * texture(sampler2D(base_texture, base_sampler), uv);
}
