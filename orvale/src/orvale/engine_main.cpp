#include "orvale/engine_main.h"

#include "ar_server/ar_server.h"
#include "data/check_gpu.h"
#include "data/device_options.h"
#include "logging/print_line.h"
#include "orvale/orvale_app.h"
#include "orvale/orvale_args.h"
#include "plugins/shutdown/exit_flags.h"

namespace orvale {

int engine_main(int argc, const char* const* argv) {
  const OrvaleArgs args = parse_orvale_args_or_exit(argc, argv);
  if (args.check_gpu) {
    data::run_gpu_check();
    return 0;
  }
  // Before any slow start (settings, devices, the GPU): a SIGTERM from here on ends the engine
  // in order. The GPU check keeps the signals' usual effect.
  plugins::shutdown::install_exit_signal_handler();
  std::optional<ArDeviceType> kind = device_kind_from_args(args);
  logging::print_line(startup_line(kind));
  std::optional<GlassesConfig> config = glasses_config_from_args(args);
  const engine::AppExit exit =
      args.server_command
          ? ar_server::run_ar_server(args, *args.server_command, std::move(kind), std::move(config))
          : build_orvale_app(args, std::move(kind), std::move(config));
  return exit.code;
}

}  // namespace orvale
