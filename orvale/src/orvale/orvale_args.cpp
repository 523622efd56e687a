/*
 * Declares the command line with CLI11 and converts the values by the engine's own strict rules.
 * Each value option gets a callback that writes straight into a field of the start options or of a
 * subcommand's record while the parse runs. Afterwards the record of the subcommand that was given
 * is copied into the result. Help, version and usage errors arrive as CLI11 exceptions and are
 * turned into a CommandLineExit, so parse_orvale_args neither prints nor ends the process;
 * parse_orvale_args_or_exit does both.
 */
#include "orvale/orvale_args.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <sstream>
#include <type_traits>
#include <vector>

#include <CLI/CLI.hpp>

namespace orvale {
namespace {

constexpr const char* kProgram = "orvale";
constexpr const char* kVersion = ORVALE_VERSION;

// Decimal numbers within the type's range; one leading + is allowed. A float is finite: "nan" and
// "inf" are no sensitivity.
template <class T>
std::optional<T> read_number(std::string_view text) {
  // std::from_chars accepts a minus but no plus, so the plus is removed here. The second test
  // stops "+-5", which would otherwise be read as -5.
  if (text.starts_with('+')) {
    text.remove_prefix(1);
    if (text.starts_with('+') || text.starts_with('-')) return std::nullopt;
  }
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up: "12x" stops at the x and is refused, as are an empty text and
  // a number too large for T.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if constexpr (std::is_floating_point_v<T>) {
    if (!std::isfinite(value)) return std::nullopt;
  }
  return value;
}

// Strings are taken as they are, so an unknown word such as a misspelt GPU preference passes the
// parse. A bool must be exactly "true" or "false"; "1" and "TRUE" are refused.
template <class T>
std::optional<T> read_value(std::string_view text) {
  if constexpr (std::is_same_v<T, std::string>) {
    return std::string(text);
  } else if constexpr (std::is_same_v<T, bool>) {
    if (text == "true") return true;
    if (text == "false") return false;
    return std::nullopt;
  } else {
    return read_number<T>(text);
  }
}

// Strips std::optional from a field's type, so that the text is converted to the inner type. An
// optional field can thus stay empty when its option is not given.
template <class T>
struct value_of {
  using type = T;
};
template <class T>
struct value_of<std::optional<T>> {
  using type = T;
};

// The long name of "-u,--use-vulkan", for messages.
std::string long_name(const std::string& names) {
  // Takes what follows the last comma, here "--use-vulkan"; a name without a comma is returned
  // whole.
  const std::size_t comma = names.rfind(',');
  return comma == std::string::npos ? names : names.substr(comma + 1);
}

// An option with exactly one value, converted by the engine's own rules into `target`.
template <class T>
CLI::Option* add_value(CLI::App& app, const std::string& names, T& target,
                       const std::string& value_name, const std::string& help = "") {
  using Value = typename value_of<T>::type;
  // The callback keeps a reference to target, which must therefore stay alive and in place until
  // the parse is over.
  CLI::Option* option = app.add_option_function<std::string>(
      names,
      [&target, name = long_name(names)](const std::string& text) {
        std::optional<Value> value = read_value<Value>(text);
        // ConversionError is a CLI::ParseError, so a bad value ends up in the catch block of
        // parse_orvale_args as a usage error.
        if (!value) throw CLI::ConversionError(text, name);
        target = std::move(*value);
      },
      help);
  option->type_name(value_name);
  return option;
}

CLI::Option* add_switch(CLI::App& app, const std::string& names, bool& target,
                        const std::string& help = "") {
  // With the override disabled, "--check-gpu=false" is an error and not a way to turn the switch
  // off.
  return app.add_flag(names, target, help)->disable_flag_override();
}

void add_network_options(CLI::App& command, NetworkConfig& config) {
  // default_str sets the text shown in the help and assigns nothing. It is taken from config
  // before the parse, so the help shows the record's own defaults.
  add_value(command, "--host", config.host, "HOST")->default_str(config.host);
  add_value(command, "--port", config.port, "PORT")->default_str(std::to_string(config.port));
}

std::string usage_error(const CLI::App*, const CLI::Error& error) {
  return std::string("error: ") + error.what() + "\n\nUsage: " + kProgram +
         " [OPTIONS] [SUBCOMMAND]\n\nFor more information, try '--help'.\n";
}

}  // namespace

std::expected<OrvaleArgs, CommandLineExit> parse_orvale_args(
    std::span<const std::string_view> arguments) {
  OrvaleArgs args;
  CLI::App app("The TarnXR engine", kProgram);
  app.set_version_flag("-V,--version", std::string(kProgram) + " " + kVersion);
  app.failure_message(usage_error);
  // Accepts no subcommand or one, which the copying after the parse relies on.
  app.require_subcommand(0, 1);

  add_switch(app, "-c,--connect-ui", args.connect_ui);
  add_value(app, "-j,--json", args.json, "JSON");
  add_value(app, "-m,--monitor-index", args.monitor_index, "MONITOR_INDEX")->default_str("0");
  add_value(app, "-u,--use-vulkan", args.use_vulkan, "USE_VULKAN", "Use Vulkan backend");
  add_value(app, "-g,--gpu-preference", args.gpu_preference, "GPU_PREFERENCE",
            "GPU preference: high, low")
      ->default_str("high");
  add_value(app, "--dxcompiler", args.dxcompiler, "DXCOMPILER",
            "DXCompiler for windows dx12: dxc, fxc");
  add_value(app, "--ar-device-type", args.ar_device_type, "AR_DEVICE_TYPE", "AR device type");
  // This spelling and the next write the same field as "--ar-device-type"; the empty group keeps
  // them out of the help.
  add_value(app, "--ar-device", args.ar_device_type, "AR_DEVICE_TYPE")->group("");
  add_value(app, "--ar_device", args.ar_device_type, "AR_DEVICE_TYPE")->group("");
  add_switch(app, "--check-gpu", args.check_gpu);
  add_value(app, "--imu-filter", args.imu_filter, "IMU_FILTER",
            "IMU filter type: plain, madgwick, mahony, fusion-ahrs");
  add_switch(app, "--show-debug-grid", args.show_debug_grid);
  add_switch(app, "--passthrough-mode", args.passthrough_mode, "Enable camera passthrough mode");
  add_switch(app, "--hand-tracking", args.hand_tracking, "Enable hand tracking");
  add_value(app, "--passthrough-camera-id", args.passthrough_camera_id, "PASSTHROUGH_CAMERA_ID",
            "Camera index to use for passthrough mode");
  add_value(app, "--glasses-config", args.glasses_config, "GLASSES_CONFIG", "Glasses config JSON");
  add_value(app, "--orvale-assets", args.orvale_assets, "ORVALE_ASSETS",
            "Path to orvale_assets directory");
  add_switch(app, "--basic-mode", args.basic_mode,
             "Basic Mode: hides the in-app controls menu icon");

  // These records hold each subcommand's values during the parse. The callbacks refer to them, so
  // they must outlive app.parse.
  server_command::Mouse mouse;
  server_command::Udp udp;
  server_command::WebSocket web_socket;
  server_command::Monado monado;
  CLI::App* osd_controls_word =
      app.add_subcommand("osd-controls", "Glasses controls only, no pose output");
  CLI::App* mouse_word = app.add_subcommand("mouse", "Head pose as relative mouse movement");
  add_value(*mouse_word, "--sensitivity", mouse.sensitivity, "SENSITIVITY")->default_str("2000.0");
  add_value(*mouse_word, "--use-hid-driver", mouse.use_hid_driver, "USE_HID_DRIVER")
      ->default_str("false");
  add_value(*mouse_word, "--invert", mouse.invert, "INVERT")->default_str("false");
  CLI::App* udp_word = app.add_subcommand("udp", "Head pose to OpenTrack over UDP");
  add_network_options(*udp_word, udp.network_config);
  CLI::App* web_socket_word = app.add_subcommand("web-socket", "Head pose over a websocket");
  add_network_options(*web_socket_word, web_socket.network_config);
  CLI::App* monado_word = app.add_subcommand("monado", "Head pose to a Monado runtime");
  add_network_options(*monado_word, monado.network_config);

  // CLI11 takes its arguments last first.
  std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& error) {
    std::ostringstream out;
    std::ostringstream err;
    // CLI11 writes help and version to out and errors, through usage_error, to err. Its various
    // nonzero codes all become 2.
    const int code = app.exit(error, out, err);
    return std::unexpected(CommandLineExit{code == 0 ? 0 : 2, out.str(), err.str()});
  }

  // At most one of these tests holds, so their order does not matter. With no subcommand none
  // does, and engine_main can go on to the windowed application.
  if (osd_controls_word->parsed()) args.server_command = server_command::OsdControls{};
  if (mouse_word->parsed()) args.server_command = mouse;
  if (udp_word->parsed()) args.server_command = udp;
  if (web_socket_word->parsed()) args.server_command = web_socket;
  if (monado_word->parsed()) args.server_command = monado;
  return args;
}

OrvaleArgs parse_orvale_args_or_exit(int argc, const char* const* argv) {
  // Skips the program path but never steps past the end: an argc of 0 or 1 gives an empty list,
  // and 3 gives two arguments.
  std::vector<std::string_view> arguments(argv + std::min(argc, 1), argv + argc);
  auto parsed = parse_orvale_args(arguments);
  if (parsed) return std::move(*parsed);
  std::fputs(parsed.error().standard_output.c_str(), stdout);
  std::fputs(parsed.error().standard_error.c_str(), stderr);
  std::fflush(stdout);
  std::exit(parsed.error().code);
}

}  // namespace orvale
