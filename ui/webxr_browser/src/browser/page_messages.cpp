/*
 * Writes the JSON messages sent to a page and reads the reports it sends back. Both directions use
 * an object that opens with "type"; the builders get this from begin and close it with finish, and
 * bridgeCall wraps the result into the script a view runs. Reading checks size, form, type and
 * value in turn and returns either a usable report or the reason it was dropped.
 */
#include "webxr_browser/page_messages.h"

#include <array>
#include <utility>

#include "json/writer.h"
#include "models/json_members.h"
#include "webxr_browser/glasses_link.h"
#include "webxr_browser/play_mode_bindings.h"

namespace webxr {
namespace page_message {
namespace {

// Leaves the object open: each writer from here must go through finish, or its text is not valid
// JSON.
json::Writer begin(std::string_view type) {
  json::Writer writer;
  writer.begin_object();
  writer.key("type");
  writer.string(type);
  return writer;
}

std::string finish(json::Writer& writer) {
  writer.end_object();
  return writer.take();
}

std::string bare(std::string_view type) {
  auto writer = begin(type);
  return finish(writer);
}

std::string with_flag(std::string_view type, std::string_view key, bool value) {
  auto writer = begin(type);
  writer.key(key);
  writer.boolean(value);
  return finish(writer);
}

}  // namespace

// The clamped value is sent, whatever the settings hold.
std::string fov(const WebxrSessionSettings& settings) {
  auto writer = begin("fov");
  writer.key("degrees");
  writer.f64(settings.clampedFov());
  return finish(writer);
}

std::string stereo(const WebxrSessionSettings& settings) {
  return with_flag("stereo", "enabled", settings.stereoEnabled);
}

std::string passthrough(const WebxrSessionSettings& settings) {
  auto writer = begin("passthrough");
  writer.key("enabled");
  writer.boolean(settings.passthroughEnabled);
  writer.key("fov");
  writer.f64(settings.clampedPassthroughFov());
  return finish(writer);
}

// The bindings are spliced in as they are, so toBridgeJson must return a complete JSON value.
std::string keybindings(const WebxrPlayModeBindings& bindings) {
  return R"({"type":"keybindings","bindings":)" + bindings.toBridgeJson() + "}";
}

std::string orientation(bool active) {
  return with_flag("orientation", "active", active);
}

// Position and angles are always written; hasPosition tells the page whether the source gave a
// position.
std::string pose(const WebxrHeadPose& pose) {
  auto writer = begin("pose");
  const std::pair<const char*, double> numbers[] = {
      {"qx", pose.qx}, {"qy", pose.qy}, {"qz", pose.qz}, {"qw", pose.qw},
      {"px", pose.px}, {"py", pose.py}, {"pz", pose.pz}};
  for (const auto& [key, value] : numbers) {
    writer.key(key);
    writer.f64(value);
  }
  writer.key("hasPosition");
  writer.boolean(pose.hasPosition);
  for (const auto& [key, value] : {std::pair<const char*, double>{"yaw", pose.yaw},
                                   {"pitch", pose.pitch},
                                   {"roll", pose.roll}}) {
    writer.key(key);
    writer.f64(value);
  }
  return finish(writer);
}

std::string forward() {
  return bare("forward");
}

std::string inputreset() {
  return bare("inputreset");
}

std::string playmode(bool lock) {
  return with_flag("playmode", "lock", lock);
}

std::string playmodequery() {
  return bare("playmodequery");
}

std::string pointerlock(bool active) {
  return with_flag("pointerlock", "active", active);
}

std::string controllerButton(int button, bool pressed) {
  auto writer = begin("controllerbutton");
  writer.key("button");
  writer.f64(button);
  writer.key("pressed");
  writer.boolean(pressed);
  return finish(writer);
}

std::string controllerWheel(double deltaY) {
  auto writer = begin("controllerwheel");
  writer.key("deltaY");
  writer.f64(deltaY);
  return finish(writer);
}

std::string pointerMove(double dx, double dy) {
  auto writer = begin("pointermove");
  writer.key("dx");
  writer.f64(dx);
  writer.key("dy");
  writer.f64(dy);
  return finish(writer);
}

std::string exitImmersive() {
  return bare("exitimmersive");
}

// The JSON stands unquoted as a script literal, for example
// window.__tarnBridge&&__tarnBridge.receive({"type":"forward"}). The check in front makes the call
// do nothing on a page without the bridge.
QString bridgeCall(const std::string& message) {
  return QStringLiteral("window.__tarnBridge&&__tarnBridge.receive(") +
         QString::fromStdString(message) + QStringLiteral(")");
}

}  // namespace page_message

namespace {

constexpr std::array<std::pair<std::string_view, PageReportType>, 6> kReportTypes{{
    {"ready", PageReportType::Ready},
    {"playModeRequest", PageReportType::PlayModeRequest},
    {"xrSessionActive", PageReportType::XrSessionActive},
    {"usesGlasses", PageReportType::UsesGlasses},
    {"playModeLocked", PageReportType::PlayModeLocked},
    {"fullscreenRequested", PageReportType::FullscreenRequested},
}};

}  // namespace

// "type" has to be the first key and a string. {"type":"ready"} is accepted with value false,
// while {"value":true,"type":"ready"} is dropped because its type comes second. Other keys are
// skipped.
std::expected<PageReport, std::string> readPageReport(const QString& text) {
  // A text of more UTF-16 units than the limit has more UTF-8 bytes too: not even converted.
  const auto too_long = [] {
    return std::unexpected("page report over " + std::to_string(kMaxPageReportBytes) +
                           " bytes dropped");
  };
  if (text.size() > kMaxPageReportBytes) return too_long();
  const QByteArray bytes = text.toUtf8();
  // Checked again on the bytes, since one UTF-16 unit can take up to three bytes in UTF-8.
  if (bytes.size() > kMaxPageReportBytes) return too_long();
  std::optional<PageReportType> type;
  std::optional<bool> value;
  bool first = true;
  std::string problem;
  auto read = read_object_document(bytes.toStdString(), [&](json::Reader& reader) {
    return read_object(reader, [&](json::Reader& r, std::string_view key) -> json::Result<void> {
      // Cleared on every key, whatever it is, so a later "type" is not taken for a leading one.
      const bool is_first = std::exchange(first, false);
      if (is_first && key == "type" && next_kind(r) == ValueKind::String) {
        auto name = read_text(r);
        if (!name) return json::fail(name.error());
        for (const auto& [known, which] : kReportTypes) {
          if (name->toStdString() == known) type = which;
        }
        // Noted rather than returned as a failure, so the rest is still parsed; if the JSON then
        // proves broken, that error is reported instead.
        if (!type) problem = "page report of unknown type \"" + name->toStdString() + "\" dropped";
        return {};
      }
      // A value of another kind is skipped and so counts as missing. If the key is repeated, the
      // last boolean wins.
      if (key == "value" && next_kind(r) == ValueKind::Boolean) {
        auto flag = r.read_bool();
        if (!flag) return json::fail(flag.error());
        value = *flag;
        return {};
      }
      return r.skip_value();
    });
  });
  if (!read)
    return std::unexpected("page report that is not a JSON object dropped: " + read.error().text());
  if (!problem.empty()) return std::unexpected(problem);
  if (!type) return std::unexpected(std::string("page report without a leading \"type\" dropped"));
  // Ready is the one type that carries no value; for the others a missing one must not pass as
  // false.
  if (*type != PageReportType::Ready && !value) {
    return std::unexpected(std::string("page report without a boolean \"value\" dropped"));
  }
  return PageReport{.type = *type, .value = value.value_or(false)};
}

}  // namespace webxr
