#version 450
// The vertex stage shared by every mesh material: places the vertex and hands on its texture
// coordinate.

layout(push_constant) uniform Draw {
  mat4 clip_from_local;
} draw;

layout(location = 0) in vec3 position;
layout(location = 2) in vec2 uv;

layout(location = 0) out vec2 out_uv;

void main() {
  gl_Position = draw.clip_from_local * vec4(position, 1.0);
  out_uv = uv;
}
