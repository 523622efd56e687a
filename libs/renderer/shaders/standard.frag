#version 450
// Standard material, unlit: the emission alone, or the base colour times its texture plus the
// emission; a fragment below the alpha cut-off is dropped, an opaque one written with alpha 1.

layout(set = 0, binding = 0) uniform Standard {
  vec4 base_color;
  vec4 emissive;
  float alpha_cutoff;
  float unlit;
  float opaque;
} standard;
layout(set = 0, binding = 1) uniform texture2D base_texture;
layout(set = 0, binding = 2) uniform sampler base_sampler;

layout(location = 0) in vec2 uv;
layout(location = 0) out vec4 out_color;

void main() {
  vec4 base = standard.base_color * texture(sampler2D(base_texture, base_sampler), uv);
  vec4 color = standard.unlit > 0.5 ? vec4(base.rgb + standard.emissive.rgb, base.a)
                                    : standard.emissive;
  if (color.a < standard.alpha_cutoff) discard;
  if (standard.opaque > 0.5) color.a = 1.0;
  out_color = color;
}
