// The real engine against the OpenXR test runtime, started and watched by the UI host's engine
// service: an OpenXR call the runtime fails ends the engine through its panic line, and the host
// opens its error dialog with the reason.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTest>

#include "engine_services_home.h"

namespace tarn::app {
namespace {

constexpr int kEngineWaitMs = 240000;  // the engine's start on lavapipe on a loaded machine

// The engine as the host starts it, with the OpenXR device kind: the host's own command line
// names a device the fake native library made up.
constexpr const char* kOpenXrEngine = R"(#!/bin/sh
exec "$REAL_ORVALE" --ar-device-type '"OpenXR"'
)";

struct FailedCall {
  const char* function;
  const char* reason;  // the start of the dialog's reason
  friend void PrintTo(const FailedCall& call, std::ostream* out) { *out << call.function; }
};

class EngineFatalTest : public ::testing::TestWithParam<FailedCall>, public EngineServicesHome {
 protected:
  EngineFatalTest() {
    QDir().mkpath(home.path("program/binaries"));
    QFile script(home.path("program/binaries/orvale"));
    script.open(QIODevice::WriteOnly);
    script.write(kOpenXrEngine);
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile scenario(home.path("scenario.json"));
    scenario.open(QIODevice::WriteOnly);
    scenario.write(QStringLiteral(R"({"view_width": 64, "view_height": 48, "forced_results":
        [{"function": "%1", "nth": 1, "result": -2}]})")
                       .arg(QString::fromLatin1(GetParam().function))
                       .toUtf8());
    scenario.close();
    qputenv("REAL_ORVALE", ORVALE_PROGRAM);
    qputenv("XR_RUNTIME_JSON", OPENXR_TEST_RUNTIME_MANIFEST);
    qputenv("XR_TEST_RUNTIME_SCENARIO", home.path("scenario.json").toUtf8());
    storage.setGpuBackendPreference(GpuBackendPreference::Vulkan);  // no GPU check
  }
  ~EngineFatalTest() override {
    orvale.reset();
    for (const char* variable : {"REAL_ORVALE", "XR_RUNTIME_JSON", "XR_TEST_RUNTIME_SCENARIO"})
      qunsetenv(variable);
  }
  std::unique_ptr<OrvaleService> orvale =
      std::make_unique<OrvaleService>(storage, files, ui, native, options);
};

TEST_P(EngineFatalTest, OpensTheErrorDialogWithTheReason) {
  native::ArDevice headset;
  headset.id = "openxr";
  headset.device_type = native::ar_device_type::OpenXr{};
  bool started = false;
  orvale->startOrvaleCore(AppFeature::orvaleBasic, headset, false, native::CliArgs{},
                          [&] { started = true; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return started; }, kEngineWaitMs));
  ASSERT_GT(orvale->current_pid(), 0) << home.log_text().toStdString();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return home.log_text().contains("OrvaleExitCode: none, ended by signal 6"); },
      kEngineWaitMs))
      << home.log_text().toStdString();
  ASSERT_EQ(dialogs.count(), 1) << home.log_text().toStdString();
  const QString content = dialogs[0][1].toMap().value("content").toString();
  const QString line = QStringLiteral("' panicked: ") + GetParam().reason;
  EXPECT_TRUE(content.contains(line)) << content.toStdString();
  EXPECT_TRUE(content.contains("the runtime failed to handle the function"))
      << content.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Calls, EngineFatalTest,
    ::testing::Values(FailedCall{"xrWaitFrame", "Failed to wait frame: "},
                      FailedCall{"xrAcquireSwapchainImage", "Failed to acquire image: "},
                      FailedCall{"xrWaitSwapchainImage", "Failed to wait image: "},
                      FailedCall{"xrPollEvent", "Failed to poll event: "},
                      FailedCall{"xrBeginSession", "Failed to begin session: "}),
    [](const auto& info) { return std::string(info.param.function); });

}  // namespace
}  // namespace tarn::app
