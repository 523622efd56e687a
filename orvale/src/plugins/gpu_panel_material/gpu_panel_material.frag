#version 450
// Display panel: shows its texture unlit with the cursor's picture over it and cuts the four
// corners round by discarding the fragments outside a rounded rectangle with the panel's own half
// extents.

layout(set = 0, binding = 0) uniform GpuPanelParams {
  float corner_radius;  // in panel heights; 0 or less gives square corners
  float aspect;         // panel width / panel height
  vec2 _pad;
  vec4 cursor;  // the cursor's picture in texture coordinates: left, top, width, height
} params;
layout(set = 0, binding = 1) uniform texture2D panel_texture;
layout(set = 0, binding = 2) uniform sampler panel_sampler;
// Premultiplied texels, read as stored (not decoded from sRGB).
layout(set = 0, binding = 3) uniform texture2D cursor_texture;

layout(location = 0) in vec2 uv;
layout(location = 0) out vec4 out_color;

float sd_rounded_box(vec2 p, vec2 half_extents, float r) {
  vec2 q = abs(p) - half_extents + vec2(r);
  return length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - r;
}

vec3 srgb_encoded(vec3 linear) {
  return mix(linear * 12.92, 1.055 * pow(linear, vec3(1.0 / 2.4)) - 0.055,
             step(vec3(0.0031308), linear));
}

vec3 srgb_decoded(vec3 encoded) {
  return mix(encoded / 12.92, pow((encoded + 0.055) / 1.055, vec3(2.4)),
             step(vec3(0.04045), encoded));
}

// The cursor over the picture, blended on the encoded values as the desktop composes it.
vec4 with_cursor(vec4 picture) {
  if (params.cursor.z <= 0.0 || params.cursor.w <= 0.0) return picture;
  vec2 at = (uv - params.cursor.xy) / params.cursor.zw;
  if (any(lessThan(at, vec2(0.0))) || any(greaterThanEqual(at, vec2(1.0)))) return picture;
  vec4 cursor = texture(sampler2D(cursor_texture, panel_sampler), at);
  vec3 encoded = min(cursor.rgb + srgb_encoded(picture.rgb) * (1.0 - cursor.a), vec3(1.0));
  return vec4(srgb_decoded(encoded), picture.a);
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
  out_color = with_cursor(texture(sampler2D(panel_texture, panel_sampler), uv));
}
