/*
 * Feeds argument lists to the link service and checks the router's screens, the error bars and the
 * log. A steamvr or webxr link opens game mode with the service to start in its location as soon
 * as a real device is there. Without one the service looks ten times and then reports an error.
 * The services share one router, storage and log, and the link service is handed the locator in
 * which the fixture registers the other two. The repeated looks need a running Qt event loop,
 * which the tests provide by waiting with qWaitFor.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "app/services/deep_link_service.h"
#include "app/services/native_bridge_service.h"
#include "app/services/url_scheme.h"
#include "engine_services_home.h"
#include "tarn_common/service_locator.h"

namespace tarn::app {
namespace {

// An upper bound only: qWaitFor returns as soon as its condition holds, so a passing test does not
// spend this time.
constexpr int kPatienceMs = 20000;

native::ArDevice device_of(native::ArDeviceType type, const std::string& id) {
  native::ArDevice d;
  d.id = id;
  d.name = id;
  d.device_type = std::move(type);
  return d;
}

class DeepLinkServiceTest : public ::testing::Test, public EngineServicesHome {
 protected:
  DeepLinkServiceTest() {
    // The third column names the parent route. game-mode hangs under dashboard and that under
    // home, which is why one link yields a stack of three screens.
    router.set_routes({{"/", "", "", "SplashView", false, false},
                       {"/home", "home", "", "HomeView", false, false},
                       {"/dashboard", "dashboard", "home", "Dashboard", true, false},
                       {"/game-mode", "game-mode", "dashboard", "GamingModeView", true, true}});
    // The engine service is initialised first because the device service's init() takes it.
    orvale.init();
    devices.init(orvale);
    // The members, links included, are built before this body runs, so the services reach the
    // locator only now and have to be there before the first receive().
    locator.add(orvale, "OrvaleService");
    locator.add(devices, "NativeBridgeService");
  }

  QStringList screens() const { return router.screens(); }
  // Rebuilds the list from the bars at each call and returns the member itself, so a reference
  // kept from an earlier call changes with the next one. Column 1 of a bar is its kind, column 2
  // its text.
  const QVariantList& errors() {
    errors_.clear();
    for (const auto& bar : bars) {
      if (bar[1].toString() == "error") errors_ << bar[2];
    }
    return errors_;
  }

  // Members are built in this order and destroyed in reverse: links refers to the locator and the
  // locator is given the two services, so links has to stay last of the four.
  OrvaleService orvale{storage, files, ui, native, options};
  NativeBridgeService devices{storage, router, native};
  common::ServiceLocator locator;
  DeepLinkService links{{}, "/opt/tarnxr/tarnxr", locator, router, ui, 0.01};
  QVariantList errors_;
};

TEST_F(DeepLinkServiceTest, ASelectedDeviceOpensGameModeAtOnce) {
  devices.set_selected_device(device_of(native::ar_device_type::OpenXr{}, "openxr"));
  links.receive({"tarnxr://SteamVR"});
  EXPECT_EQ(screens(), (QStringList{"HomeView", "Dashboard", "GamingModeView"}));
  // The link said SteamVR; the service name in the location is lower case, while the log keeps the
  // link as it was received.
  EXPECT_TRUE(router.location().contains("auto_start_service=steamvr"));
  EXPECT_FALSE(home.log_text().contains("Waiting for device to be available: "));
  EXPECT_TRUE(home.log_text().contains("AppDeepLink: tarnxr://SteamVR"));
}

TEST_F(DeepLinkServiceTest, TheFirstRealDeviceIsSelectedForAWebxrLink) {
  native.connected = {device_of(native::ar_device_type::Xreal{}, "xreal")};
  native.device_reports->item(native.connected);
  // The virtual glasses are already selected, yet they do not count as a device for a link: the
  // connected xreal replaces them.
  devices.set_selected_device(device_of(native::ar_device_type::Virtual{}, "virtual"));
  // The host merely contains webxr, and that is enough to choose the service.
  links.receive({"tarnxr://my-webxr-page"});
  EXPECT_EQ(devices.selected_device()->id, "xreal");
  EXPECT_EQ(screens().last(), "GamingModeView");
  EXPECT_TRUE(router.location().contains("auto_start_service=webxr"));
}

TEST_F(DeepLinkServiceTest, WithOnlyTheVirtualGlassesTenLooksThenNoDevice) {
  bool loaded = false;
  devices.loadVirtualGlasses([&](auto) { loaded = true; });
  // No event loop has run in between, so the callback has to be called within loadVirtualGlasses.
  ASSERT_TRUE(loaded);
  links.receive({"tarnxr://steamvr"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !errors().isEmpty(); }, kPatienceMs));
  EXPECT_EQ(errors(), QVariantList{"No device connected, please connect a device"});
  // The looks are numbered from 0, so the tenth and last one logs 9.
  EXPECT_EQ(home.log_text().count("Waiting for device to be available: "), 10);
  EXPECT_TRUE(home.log_text().contains("Waiting for device to be available: 9"));
  EXPECT_FALSE(screens().contains("GamingModeView"));
}

TEST_F(DeepLinkServiceTest, ManyLinksOfOneKindAtOnceAreHandledOnce) {
  bool loaded = false;
  devices.loadVirtualGlasses([&](auto) { loaded = true; });
  ASSERT_TRUE(loaded);
  // Each handling that finds no device logs look 9 once, so this count tells how many handlings
  // have used up their looks.
  const auto last_looks = [&] {
    return home.log_text().count("Waiting for device to be available: 9");
  };
  // The first link starts a handling and the other 49 meet it still running, so 50 are logged as
  // received and 49 as already handled.
  for (int i = 0; i < 50; ++i)
    links.receive({"tarnxr://steamvr"});
  links.receive({"tarnxr://my-webxr-page"});
  // The steamvr and the webxr link each look ten times, then there is no device.
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return last_looks() == 2 && !errors().isEmpty(); }, kPatienceMs));
  // Two handlings end without a device, yet a single error bar is expected.
  EXPECT_EQ(errors(), QVariantList{"No device connected, please connect a device"});
  EXPECT_EQ(home.log_text().count("AppDeepLink: tarnxr://steamvr"), 50);
  EXPECT_EQ(home.log_text().count("A link for steamvr is already being handled"), 49);
  EXPECT_EQ(home.log_text().count("Waiting for device to be available: 0"), 2);
  EXPECT_EQ(home.log_text().count("Waiting for device to be available: "), 20);

  // Once its handling has ended, the next link of the kind is handled again.
  links.receive({"tarnxr://steamvr"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return last_looks() == 3; }, kPatienceMs));
  EXPECT_EQ(home.log_text().count("Waiting for device to be available: 0"), 3);
}

TEST_F(DeepLinkServiceTest, AnEngineConnectingRefusesTheLink) {
  // An engine that never connects.
  QDir().mkpath(home.path("program/binaries"));
  QFile engine(home.path("program/binaries/orvale"));
  ASSERT_TRUE(engine.open(QIODevice::WriteOnly));
  // The process stays alive without ever answering, which holds the service in its connecting
  // state. With exec the sleep takes over the shell's process, so no child is left behind when
  // that process is ended.
  engine.write("#!/bin/sh\nexec sleep 60\n");
  engine.close();
  engine.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  storage.setGpuBackendPreference(GpuBackendPreference::Vulkan);
  devices.set_selected_device(device_of(native::ar_device_type::OpenXr{}, "openxr"));
  bool started = false;
  orvale.startArServer(AppFeature::steamVR, *devices.selected_device(), ArServerType::udp, {},
                       [&] { started = true; });
  // The callback tells that the start is through, not that the engine has connected; only after it
  // can the connecting state be checked.
  ASSERT_TRUE(QTest::qWaitFor([&] { return started; }, kPatienceMs));
  ASSERT_TRUE(orvale.isOrvaleConnecting()) << home.log_text().toStdString();
  links.receive({"tarnxr://steamvr"});
  EXPECT_EQ(errors(), QVariantList{"Already connected, please stop this first"});
  EXPECT_FALSE(screens().contains("GamingModeView"));
}

TEST_F(DeepLinkServiceTest, OtherHostsAreLoggedOnly) {
  links.receive({"--flag", "tarnxr://settings"});
  links.receive({"https://steamvr.example"});
  // One entry for two calls: the settings link is logged without being acted on, and neither the
  // flag nor the https address counts as a link.
  EXPECT_EQ(home.log_text().count("AppDeepLink: "), 1);
  EXPECT_FALSE(screens().contains("GamingModeView"));
  EXPECT_EQ(bars.count(), 0);
}

TEST_F(DeepLinkServiceTest, InitRegistersTheSchemeEveryTime) {
  links.init();
  links.init();
  EXPECT_EQ(home.log_text().count("URL scheme registered: tarnxr"), 2);
  EXPECT_FALSE(home.log_text().contains("Windows")) << "a Linux program";
  QFile entry(home.path("xdg_data_home/applications/tarnxr.desktop"));
  ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
  // The quotes keep a path with spaces in one piece, and %u is where the desktop puts the clicked
  // link.
  EXPECT_TRUE(entry.readAll().contains("Exec=\"/opt/tarnxr/tarnxr\" %u\n"));
}

}  // namespace
}  // namespace tarn::app
