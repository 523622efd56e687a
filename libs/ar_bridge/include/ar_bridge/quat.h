#pragma once

// Small vector and quaternion arithmetic for the head-pose filters. Quaternions are kept as
// (x, y, z, w); Euler angles are (yaw, pitch, roll) in radians, applied in the order Y, X, Z
// (yaw about Y, then pitch about X, then roll about Z, intrinsic).

#include <algorithm>
#include <cmath>

namespace ar_bridge {

template <class T>
struct Vector3 {
  T x = 0, y = 0, z = 0;

  bool operator==(const Vector3&) const = default;
  friend Vector3 operator+(const Vector3& a, const Vector3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
  }
  friend Vector3 operator-(const Vector3& a, const Vector3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
  }
  friend Vector3 operator*(const Vector3& a, T s) { return {a.x * s, a.y * s, a.z * s}; }
};

template <class T>
T dot(const Vector3<T>& a, const Vector3<T>& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

template <class T>
Vector3<T> cross(const Vector3<T>& a, const Vector3<T>& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

template <class T>
T squared_length(const Vector3<T>& v) {
  return dot(v, v);
}

template <class T>
bool is_zero(const Vector3<T>& v) {
  return v.x == 0 && v.y == 0 && v.z == 0;
}

// The unit vector of v; v must not be zero.
template <class T>
Vector3<T> normalized(const Vector3<T>& v) {
  return v * (T(1) / std::sqrt(squared_length(v)));
}

template <class T>
struct Quaternion {
  T x = 0, y = 0, z = 0, w = 1;

  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
  // A rotation by `angle` radians about the unit vector `axis`.
  static Quaternion from_axis_angle(const Vector3<T>& axis, T angle) {
    const T s = std::sin(angle / 2);
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(angle / 2)};
  }

  bool operator==(const Quaternion&) const = default;

  // The Hamilton product.
  friend Quaternion operator*(const Quaternion& a, const Quaternion& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
  }
  friend Quaternion operator+(const Quaternion& a, const Quaternion& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
  }
  friend Quaternion operator*(const Quaternion& q, T s) {
    return {q.x * s, q.y * s, q.z * s, q.w * s};
  }
  Quaternion operator-() const { return {-x, -y, -z, -w}; }

  Vector3<T> vector() const { return {x, y, z}; }
};

using Vec3f = Vector3<float>;
using Vec3d = Vector3<double>;
using Quatf = Quaternion<float>;
using Quatd = Quaternion<double>;

template <class T>
T dot(const Quaternion<T>& a, const Quaternion<T>& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

template <class T>
Quaternion<T> conjugate(const Quaternion<T>& q) {
  return {-q.x, -q.y, -q.z, q.w};
}

template <class T>
Quaternion<T> normalized(const Quaternion<T>& q) {
  return q * (T(1) / std::sqrt(dot(q, q)));
}

template <class T>
bool is_finite(const Quaternion<T>& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// The pure quaternion (v, 0) rotated by q: q v q*.
template <class T>
Vector3<T> rotate(const Quaternion<T>& q, const Vector3<T>& v) {
  return (q * Quaternion<T>{v.x, v.y, v.z, 0} * conjugate(q)).vector();
}

struct EulerYxz {
  float yaw = 0, pitch = 0, roll = 0;
  bool operator==(const EulerYxz&) const = default;
};

inline Quatf quat_from_euler_yxz(const EulerYxz& e) {
  return Quatf::from_axis_angle({0, 1, 0}, e.yaw) * Quatf::from_axis_angle({1, 0, 0}, e.pitch) *
         Quatf::from_axis_angle({0, 0, 1}, e.roll);
}

inline EulerYxz euler_yxz(const Quatf& q) {
  const float m12 = 2 * (q.y * q.z - q.w * q.x);
  const float m02 = 2 * (q.x * q.z + q.w * q.y);
  const float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
  const float m10 = 2 * (q.x * q.y + q.w * q.z);
  const float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
  return {std::atan2(m02, m22), std::asin(std::clamp(-m12, -1.0f, 1.0f)), std::atan2(m10, m11)};
}

}  // namespace ar_bridge
