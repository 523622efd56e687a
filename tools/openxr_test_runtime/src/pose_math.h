#pragma once

// Rigid poses of OpenXR: rotation as a unit quaternion, then translation.

#include <cmath>

#include "xr_types.h"

namespace oxtr {

inline XrQuaternionf multiply(const XrQuaternionf& a, const XrQuaternionf& b) {
  return {
      a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
      a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

inline XrQuaternionf conjugate(const XrQuaternionf& q) {
  return {-q.x, -q.y, -q.z, q.w};
}

inline XrVector3f rotate(const XrQuaternionf& q, const XrVector3f& v) {
  const XrQuaternionf p{v.x, v.y, v.z, 0};
  const XrQuaternionf r = multiply(multiply(q, p), conjugate(q));
  return {r.x, r.y, r.z};
}

inline XrVector3f add(const XrVector3f& a, const XrVector3f& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}

// `outer` after `inner`: a pose given in the frame of `outer`, expressed in outer's parent.
inline XrPosef compose(const XrPosef& outer, const XrPosef& inner) {
  return {multiply(outer.orientation, inner.orientation),
          add(outer.position, rotate(outer.orientation, inner.position))};
}

inline XrPosef inverse(const XrPosef& pose) {
  const XrQuaternionf q = conjugate(pose.orientation);
  const XrVector3f p = rotate(q, pose.position);
  return {q, {-p.x, -p.y, -p.z}};
}

// Orientation x, y, z, w, then position x, y, z.
inline XrPosef pose_from(const float* p) {
  return {{p[0], p[1], p[2], p[3]}, {p[4], p[5], p[6]}};
}

inline constexpr XrPosef identity_pose{{0, 0, 0, 1}, {0, 0, 0}};

inline bool is_unit(const XrQuaternionf& q) {
  const float length = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
  return std::fabs(length - 1.0f) < 1e-3f;
}

}  // namespace oxtr
