// The glasses' own settings page with the real engine and no glasses plugged in: the engine
// finds none and ends before it links, and the page keeps waiting for them.

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "app/services/orvale_service.h"
#include "running_host.h"
#include "tarn_common/app_router.h"
#include "tarn_common/ui.h"

namespace tarn::app {
namespace {

constexpr int kEngineWaitMs = 240000;  // the engine's start on a loaded machine

class GlassesOsdEngineTest : public ::testing::Test, public RunningHost {
 protected:
  GlassesOsdEngineTest() {
    QDir().mkpath(host.program_folder + "/binaries");
    QFile::link(QStringLiteral(ORVALE_PROGRAM), host.program_folder + "/binaries/orvale");
  }
  OrvaleService& orvale() { return root->locator().get<OrvaleService>(); }
};

TEST_F(GlassesOsdEngineTest, WithoutGlassesTheEngineEndsAndThePageKeepsWaiting) {
  ASSERT_TRUE(launch());
  native::ArDevice xreal;
  xreal.id = "xreal";
  xreal.name = "XREAL Air";
  xreal.brand = "XREAL";
  xreal.device_type = native::ar_device_type::Xreal{};
  root->locator().get<NativeBridgeService>().set_selected_device(xreal);
  QSignalSpy bars(&shown<common::Ui>(), &common::Ui::barRequested);
  auto& router = shown<common::AppRouter>();
  router.push("GlassesOsdView");
  ASSERT_TRUE(probe.wait_shown("waitingCard"));

  ASSERT_TRUE(QTest::qWaitFor([&] { return home.app_log_text().contains("OrvaleExitCode: "); },
                              kEngineWaitMs))
      << home.app_log_text().toStdString();
  EXPECT_TRUE(home.app_log_text().contains("OrvaleExitCode: 0"));
  EXPECT_TRUE(home.app_log_text().contains("No glasses connected"))
      << home.app_log_text().toStdString();
  EXPECT_TRUE(home.app_log_text().contains(", osd-controls]")) << "the server word comes last";
  EXPECT_EQ(orvale().current_pid(), 0);
  EXPECT_FALSE(orvale().isOrvaleConnected());
  EXPECT_FALSE(orvale().isOrvaleConnecting());

  // Nothing was reported, so the ended engine neither closes the page nor says anything (checked
  // after the photographs, which leave time for whatever the exit set going).
  for (const char* code : kScreenLanguages) {
    shown<LanguageSwitch>().select(code);
    photograph("glasses_osd_waiting");
  }
  shown<LanguageSwitch>().select("en");
  ASSERT_TRUE(probe.wait_settled());
  EXPECT_EQ(router.currentScreen(), "GlassesOsdView");
  EXPECT_TRUE(probe.shows("waitingCard"));
  EXPECT_FALSE(probe.shows("noSettings"));
  EXPECT_EQ(probe.text_of("waitingText"), "Waiting for glasses...");
  EXPECT_FALSE(probe.popup_shown()) << "the progress dialog is closed";
  EXPECT_TRUE(bars.isEmpty());
}

}  // namespace
}  // namespace tarn::app
