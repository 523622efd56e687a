/*
 * Checks that a start request and the command settings become the exact argument list for the
 * engine. Each table row holds a request, settings and the whole expected list, and is compared in
 * one go, so an argument that is missing, extra or out of place fails its row. Two further tables
 * cover values worked out apart from the list: the glasses configuration and the choice of Vulkan.
 */
#include <gtest/gtest.h>

#include "app/services/orvale_command.h"

namespace tarn::app {
namespace {

// Stand-ins for the library's JSON texts: the builder passes them through unchanged.
constexpr const char* kRecord = R"({"monitor": null})";
constexpr const char* kDevice = R"({"xreal": null})";
constexpr const char* kFilter = R"({"madgwick": {"beta": 0.1}})";
constexpr const char* kConfig = R"({"viture": {}})";

// A windowed start carries a startup record, which is what puts `--json` at the head of the list;
// `server()` sets none, and its lists begin with `--connect-ui`.
OrvaleStartRequest windowed() {
  OrvaleStartRequest request;
  request.device_type_json = kDevice;
  request.startup_record = kRecord;
  return request;
}

OrvaleStartRequest server(ArServerType type, std::vector<std::string> args) {
  OrvaleStartRequest request;
  request.device_type_json = kDevice;
  request.server = type;
  request.server_args = std::move(args);
  return request;
}

// Only the folder and the glasses configuration are filled in. The rest stays at the struct's own
// defaults, which `kTail` spells out: Vulkan off, fxc and the high-performance GPU.
OrvaleCommandSettings defaults() {
  OrvaleCommandSettings settings;
  settings.assets_folder = "/opt/tarnxr/binaries/orvale_assets";
  settings.glasses_config_json = kConfig;
  return settings;
}

struct CommandCase {
  const char* name;
  OrvaleStartRequest request;
  OrvaleCommandSettings settings;
  QStringList expected;
};

class OrvaleCommandTable : public ::testing::TestWithParam<CommandCase> {};

TEST_P(OrvaleCommandTable, BuildsTheListInItsOrder) {
  const CommandCase& c = GetParam();
  // The streamed part is evaluated only on failure; it prints the list as one line that is easier
  // to compare than the two containers.
  EXPECT_EQ(get_orvale_command(c.request, c.settings), c.expected)
      << get_orvale_command(c.request, c.settings).join(" ").toStdString();
}

// The end of the common options under default settings. Server rows put the server's name and
// arguments after it, so the options above always come before the server name.
const QStringList kTail = {"--glasses-config", kConfig, "--use-vulkan",     "false",
                           "--dxcompiler",     "fxc",   "--gpu-preference", "high"};

std::vector<CommandCase> command_cases() {
  std::vector<CommandCase> cases;
  cases.push_back({"defaults", windowed(), defaults(),
                   QStringList{"--json", kRecord, "--connect-ui", "--orvale-assets",
                               "/opt/tarnxr/binaries/orvale_assets", "--ar-device-type", kDevice} +
                       kTail});
  {
    // Two different causes are at work here: the device type is absent because the request has
    // none, while the filter is present in the settings and must still be left out because of
    // `use_native_3dof`.
    OrvaleStartRequest request = windowed();
    request.device_type_json.reset();
    request.use_native_3dof = true;
    OrvaleCommandSettings settings = defaults();
    settings.imu_filter_json = kFilter;
    cases.push_back({"native_3dof_has_no_device_type_nor_filter", request, settings,
                     QStringList{"--json", kRecord, "--connect-ui", "--orvale-assets",
                                 "/opt/tarnxr/binaries/orvale_assets"} +
                         kTail});
  }
  {
    // The counterpart of the row above: the same filter with native 3DoF off is sent, directly
    // after the device type.
    OrvaleCommandSettings settings = defaults();
    settings.imu_filter_json = kFilter;
    cases.push_back({"filter_between_device_type_and_glasses_config", windowed(), settings,
                     QStringList{"--json", kRecord, "--connect-ui", "--orvale-assets",
                                 "/opt/tarnxr/binaries/orvale_assets", "--ar-device-type", kDevice,
                                 "--imu-filter", kFilter} +
                         kTail});
  }
  const QStringList server_head = {"--connect-ui", "--orvale-assets",
                                   "/opt/tarnxr/binaries/orvale_assets", "--ar-device-type",
                                   kDevice};
  {
    OrvaleStartRequest request =
        server(ArServerType::websocket, NetworkProtocolConfig::default_config().get_args());
    // An explicit false adds no `--basic-mode`, just like the rows that leave the field alone.
    request.basic_mode = false;
    cases.push_back(
        {"websocket_server", request, defaults(),
         server_head + kTail + QStringList{"web-socket", "--host", "127.0.0.1", "--port", "4242"}});
  }
  // The sensitivity is expected as "2000.0", with its decimal part, so the number's text form is
  // part of what this row fixes.
  cases.push_back(
      {"mouse_server",
       server(ArServerType::mouse, MouseEventHandlerConfig::default_config().get_args()),
       defaults(),
       server_head + kTail + QStringList{"mouse", "--sensitivity", "2000.0", "--invert", "false"}});
  // With no server arguments the list simply ends on the server's name.
  cases.push_back({"osd_controls_alone", server(ArServerType::osdControls, {}), defaults(),
                   server_head + kTail + QStringList{"osd-controls"}});
  cases.push_back(
      {"udp_server", server(ArServerType::udp, NetworkProtocolConfig{"10.0.0.2", 5555}.get_args()),
       defaults(),
       server_head + kTail + QStringList{"udp", "--host", "10.0.0.2", "--port", "5555"}});
  {
    // Vulkan, compiler and GPU preference are always sent with a value, so here their values
    // change in place. Passthrough, hand tracking and basic mode are bare switches, present only
    // when on, and follow in that order.
    OrvaleCommandSettings settings = defaults();
    settings.use_vulkan = true;
    settings.dx12_compiler = Dx12CompilerPreference::Dxc;
    settings.use_low_power_gpu = true;
    settings.use_passthrough_mode = true;
    settings.use_hand_tracking = true;
    OrvaleStartRequest request = windowed();
    request.basic_mode = true;
    cases.push_back({"every_flag", request, settings,
                     QStringList{"--json", kRecord, "--connect-ui", "--orvale-assets",
                                 "/opt/tarnxr/binaries/orvale_assets", "--ar-device-type", kDevice,
                                 "--glasses-config", kConfig, "--use-vulkan", "true",
                                 "--dxcompiler", "dxc", "--gpu-preference", "low",
                                 "--passthrough-mode", "--hand-tracking", "--basic-mode"}});
  }
  {
    OrvaleCommandSettings settings = defaults();
    // A stored name that is not in the table must not reach the command line: the row expects the
    // same `--dxcompiler fxc` as the defaults.
    settings.dx12_compiler = from_storage<Dx12CompilerPreference>("nonsense", kDx12CompilerNames);
    cases.push_back(
        {"unknown_compiler_name_sends_fxc", windowed(), settings,
         QStringList{"--json", kRecord, "--connect-ui", "--orvale-assets",
                     "/opt/tarnxr/binaries/orvale_assets", "--ar-device-type", kDevice} +
             kTail});
  }
  return cases;
}

// The row names become part of the test names, so they have to be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, OrvaleCommandTable, ::testing::ValuesIn(command_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OrvaleGlassesConfig, Native3DofTurns6DofOffWhateverThePreference) {
  struct Case {
    bool native_3dof, use6dof, stat;
    bool enable_6dof;
  };
  // 6DoF is on only if it is preferred and native 3DoF is off: of the two rows that prefer it, the
  // first gives true and the third false. The `stat` value passes through unchanged in either
  // mode.
  for (Case c : {Case{false, true, true, true}, Case{false, false, true, false},
                 Case{true, true, false, false}, Case{true, false, true, false}}) {
    native::GlassesConfig config = orvale_glasses_config(c.native_3dof, c.use6dof, c.stat);
    ASSERT_TRUE(config.viture);
    EXPECT_EQ(config.viture->enable_6dof, c.enable_6dof);
    EXPECT_EQ(config.viture->enable_stat, c.stat);
    EXPECT_FALSE(config.viture->use_raw_imu_mode);
    EXPECT_FALSE(config.viture->sdk_path);
    EXPECT_FALSE(config.viture->camera_manual_exposure);
    EXPECT_FALSE(config.viture_ble);
    EXPECT_FALSE(config.enable_camera_callback);
  }
}

TEST(OrvaleUseVulkan, FollowsThePreferenceAndTheCheck) {
  using enum GpuBackendPreference;
  struct Case {
    GpuBackendPreference preference;
    std::optional<SupportedGpuBackends> backends;
    bool needs_check, vulkan;
  };
  // A fixed preference needs no check and ignores the backends: Dx12 gives false for the same
  // {true, false} that makes Auto give true. Auto picks Vulkan for that pair alone; with both
  // flags set, only the second set, or no answer from the check, it stays false.
  for (const Case& c : {Case{Vulkan, std::nullopt, false, true},
                        Case{Dx12, SupportedGpuBackends{true, false}, false, false},
                        Case{Auto, SupportedGpuBackends{true, true}, true, false},
                        Case{Auto, SupportedGpuBackends{true, false}, true, true},
                        Case{Auto, SupportedGpuBackends{false, true}, true, false},
                        Case{Auto, std::nullopt, true, false}}) {
    EXPECT_EQ(needs_gpu_backends(c.preference), c.needs_check);
    EXPECT_EQ(resolved_use_vulkan(c.preference, c.backends), c.vulkan);
  }
}

}  // namespace
}  // namespace tarn::app
