#pragma once

// The page bridge's messages. Host to page: one JSON object whose first member is "type",
// handed to the page's `__tarnBridge.receive`. Page to host: a JSON text of the same envelope,
// trusted for nothing: anything but a known report is dropped.

#include <QString>

#include <expected>
#include <string>
#include <string_view>

#include "webxr_browser/session_settings.h"

namespace webxr {

struct WebxrPlayModeBindings;
struct WebxrHeadPose;

namespace page_message {

std::string fov(const WebxrSessionSettings& settings);
std::string stereo(const WebxrSessionSettings& settings);
std::string passthrough(const WebxrSessionSettings& settings);
std::string keybindings(const WebxrPlayModeBindings& bindings);
std::string orientation(bool active);
// {"type":"pose", "qx" … "qw", "px" … "pz", "hasPosition", "yaw", "pitch", "roll"}.
std::string pose(const WebxrHeadPose& pose);
// {"type":"forward"}: the page hands its latest pose to its orientation listeners.
std::string forward();
std::string inputreset();
std::string playmode(bool lock);
std::string playmodequery();
// {"type":"pointerlock","active":…}: the page's key and mouse events drive the controller.
std::string pointerlock(bool active);
std::string controllerButton(int button, bool pressed);
std::string controllerWheel(double deltaY);
std::string pointerMove(double dx, double dy);
// {"type":"exitimmersive"}: the page ends its immersive session.
std::string exitImmersive();

// The script that hands `message` to the page bridge, doing nothing on a page without one.
QString bridgeCall(const std::string& message);

}  // namespace page_message

// What a page may report. "ready" has no further member; the flags carry "value" (boolean).
enum class PageReportType {
  Ready,
  PlayModeRequest,
  XrSessionActive,
  UsesGlasses,
  PlayModeLocked,
  FullscreenRequested,
};

struct PageReport {
  PageReportType type;
  bool value = false;
};

inline constexpr qsizetype kMaxPageReportBytes = 64 * 1024;

// The report, or why it is dropped (the text of the debug line).
std::expected<PageReport, std::string> readPageReport(const QString& text);

}  // namespace webxr
