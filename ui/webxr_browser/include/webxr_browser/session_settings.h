#pragma once

// How the page's emulated XR session is presented: the headset's field of view, side-by-side
// stereo and camera passthrough with its own field of view. Stored as read; every display and
// every page message uses the clamped values.

#include <QMetaType>
#include <QObject>
#include <QString>

#include <expected>
#include <string>

#include "json/reader.h"

namespace webxr {

struct WebxrSessionSettings {
  Q_GADGET
  Q_PROPERTY(double fov MEMBER fov)
  Q_PROPERTY(bool stereoEnabled MEMBER stereoEnabled)
  Q_PROPERTY(bool passthroughEnabled MEMBER passthroughEnabled)
  Q_PROPERTY(double passthroughFov MEMBER passthroughFov)
  Q_PROPERTY(double clampedFov READ clampedFov)
  Q_PROPERTY(double clampedPassthroughFov READ clampedPassthroughFov)

 public:
  double fov = 90.0;
  bool stereoEnabled = false;
  bool passthroughEnabled = false;
  double passthroughFov = 90.0;

  double clampedFov() const;
  double clampedPassthroughFov() const;

  // A copy with one field replaced: settings.copyWith(&WebxrSessionSettings::fov, 95.0).
  template <class T>
  WebxrSessionSettings copyWith(T WebxrSessionSettings::*field, T value) const {
    WebxrSessionSettings copy = *this;
    copy.*field = value;
    return copy;
  }

  std::string toJsonString() const;
  // Member by member: a member of the wrong kind or a missing one takes its default.
  static json::Result<WebxrSessionSettings> fromJson(json::Reader& reader);
  // The text must hold one object; anything else is the caller's error.
  static std::expected<WebxrSessionSettings, std::string> fromJsonString(std::string_view text);

  friend bool operator==(const WebxrSessionSettings&, const WebxrSessionSettings&) = default;
};

}  // namespace webxr
