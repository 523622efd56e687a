#version 450
// Gizmo lines: world-space end points with a colour each.

layout(push_constant) uniform Draw {
  mat4 clip_from_world;
} draw;

layout(location = 0) in vec3 position;
layout(location = 1) in vec4 color;

layout(location = 0) out vec4 out_color;

void main() {
  gl_Position = draw.clip_from_world * vec4(position, 1.0);
  out_color = color;
}
