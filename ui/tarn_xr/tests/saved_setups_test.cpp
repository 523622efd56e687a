// The saved set-ups through the real native library: the engine's file in the storage folder is
// listed, a set-up is deleted from it, one is picked, and the launch finds or makes its displays
// and names it to the engine.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <fstream>

#include "app/services/virtual_display_service.h"
#include "common_kvo/orvale_display_setup.h"
#include "json/json.h"
#include "running_host.h"
#include "sleeping_engine.h"

namespace tarn::app {
namespace {

// Runs the app's host against a storage folder holding three set-ups and follows one of them from
// the list to the engine's command line. The fixture writes the file before it launches the host,
// then picks a monitor for the glasses once some are listed. The test drives the custom set-up
// panel by clicks and checks results outside the UI too: the file is read back with Python, and
// the launch is judged by the arguments recorded in engine.json. Host calls answer later, so
// results are polled up to kPatienceMs.
common_kvo::ArDisplaySetupState panel(std::uint32_t id, std::uint32_t width, std::uint32_t height) {
  common_kvo::ArDisplaySetupState state;
  state.rendering_window.id = id;
  state.rendering_window.name = "VIRTUAL-" + std::to_string(id);
  state.rendering_window.friendly_name = "Virtual Desktop";
  state.rendering_window.width = width;
  state.rendering_window.height = height;
  state.rendering_window.window_type = common_kvo::window_type::Display{0, 60, false};
  state.curvature = 0.2F;
  return state;
}

class SavedSetupsTest : public ::testing::Test, public RunningHost {
 protected:
  void SetUp() override {
    // The variable belongs to the whole test process, so the destructor unsets it again.
    qputenv("STAND_IN_FOLDER", home.path().toLocal8Bit());
    ASSERT_TRUE(install_engine_program(home, kRecordingEngine));

    common_kvo::OrvaleDisplaySetup saved;
    saved.setups["Desk"] = {panel(11, 2560, 1440), panel(12, 2560, 1440)};
    saved.setups["Empty"] = {};
    saved.setups["Sofa"] = {panel(21, 1920, 1080)};
    // An ofstream creates no folders, so the parent has to exist first.
    QDir().mkpath(QFileInfo(setups_file()).path());
    // The temporary stream is closed at the end of this statement, so the whole file is on disk
    // before the host is launched.
    std::ofstream(setups_file().toStdString()) << json::to_json(saved, json::Layout::Pretty);

    ASSERT_TRUE(launch());
    // The launch button's first-use tooltip would take the first click.
    shown<StorageService>().setCanShowTooltip("connect_orvale_button", false);
    NativeBridgeService& devices = root->locator().get<NativeBridgeService>();
    // The monitor list fills after the launch; front() below needs at least one entry.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !devices.monitors().empty(); }, kPatienceMs));
    devices.setSelectedDisplayForGlasses(*devices.selected_device(), devices.monitors().front());
  }
  // The engine process is stopped through a service that the root's locator hands out, so this
  // comes before the root is reset. The root is null when SetUp failed before the launch made it.
  ~SavedSetupsTest() override {
    if (root) root->locator().get<OrvaleService>().stopOrvaleProcessIfRunning();
    root.reset();
    qunsetenv("STAND_IN_FOLDER");
  }
  QString setups_file() const {
    return home.path("xdg_config_home/tarn_xr/storage/orvale_display_setups.json");
  }
  // The names in the engine's file as Python reads them.
  QString names_in_file() const {
    QProcess python;
    python.start("/usr/bin/python3",
                 {"-c",
                  "import json, sys\n"
                  "print(','.join(sorted(json.load(open(sys.argv[1]))['setups'])))\n",
                  setups_file()});
    python.waitForFinished();
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
  }
  // The search starts at the outer item because the same inner names, such as savedSetupTitle,
  // occur in several rows. A missing item reads as an empty string.
  QString text_in(const char* outer, const char* inner) {
    QQuickItem* item = in(outer, inner);
    return item ? item->property("text").toString() : QString();
  }
  void photograph_all(const QString& name) {
    for (const char* code : kScreenLanguages) {
      shown<LanguageSwitch>().select(code);
      photograph(name);
    }
    // Back to English, as the expectations that follow compare English texts.
    shown<LanguageSwitch>().select("en");
  }
  // A free virtual display of that size, listed.
  void add_free_display(std::uint32_t width, std::uint32_t height) {
    bool added = false;
    root->locator().get<VirtualDisplayService>().addVirtualDisplay(
        native::build_virtual_display_config(width, height, "Free Desk"), false, false,
        [&](auto) { added = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return added; }, kPatienceMs));
    NativeBridgeService& devices = root->locator().get<NativeBridgeService>();
    devices.refreshAvailableMonitors();
    // Waits for exactly one rendering window, so this helper suits a host that has none yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return devices.orvale_rendering_windows().size() == 1; },
                                kPatienceMs));
  }
  // The custom set-up panel on a page of its own.
  void open_panel() {
    const QString page = home.path("AdvancedSetupPage.qml");
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "import QtQuick\nimport TarnXR\nimport TarnXR.Common\n"
        "AppContainer { property string screenName\n"
        "  DisplayAdvancedSetup { width: parent.width } }\n");
    // Closing flushes the buffered text, so the QML engine finds a complete page when the router
    // loads it.
    file.close();
    auto& router = shown<common::AppRouter>();
    router.register_screen("AdvancedSetupPage", QUrl::fromLocalFile(page));
    router.push("AdvancedSetupPage");
    ASSERT_TRUE(probe.wait_settled());
  }
  // Finds the argument after "--json" in the recorded command line and parses it. It gives an
  // empty object while the file is absent or not yet complete JSON, which lets the test poll it
  // until the engine has started.
  QJsonObject engine_record() {
    QFile file(home.path("engine.json"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QJsonArray argv = QJsonDocument::fromJson(file.readAll())["argv"].toArray();
    // Stops one short of the end because the value sits at i + 1: with three arguments and the
    // flag at 1, the value is read at 2, and a flag in last place is ignored.
    for (qsizetype i = 0; i + 1 < argv.size(); ++i) {
      if (argv[i].toString() == "--json")
        return QJsonDocument::fromJson(argv[i + 1].toString().toUtf8()).object();
    }
    return {};
  }
};

// The steps build on one another: the free display made here is the one the launch at the end has
// to reuse, and the deletion leaves Desk in row 0 to be picked.
TEST_F(SavedSetupsTest, TheEnginesSetUpsAreListedDeletedPickedAndLaunchedWithTheirDisplays) {
  add_free_display(2560, 1440);
  open_panel();
  ASSERT_TRUE(probe.wait_shown("monitorItem0"));
  photograph_all("advanced_setup");

  probe.click("setupSelectorArea");
  ASSERT_TRUE(probe.wait_settled());
  ASSERT_TRUE(probe.wait_shown("savedSetup2")) << home.app_log_text().toStdString();
  // Rows are expected in name order: Desk, Empty, Sofa.
  EXPECT_EQ(text_in("savedSetup0", "savedSetupTitle"), "Desk (2 monitors)");
  EXPECT_EQ(text_in("savedSetup0", "savedSetupLines"), "- 11 - 2560x1440\n- 12 - 2560x1440");
  EXPECT_EQ(text_in("savedSetup1", "savedSetupTitle"), "Empty (0 monitors)");
  EXPECT_EQ(text_in("savedSetup1", "savedSetupLines"), "");
  // The count is put into a fixed wording, so one display still reads "monitors".
  EXPECT_EQ(text_in("savedSetup2", "savedSetupTitle"), "Sofa (1 monitors)");
  photograph_all("saved_setups");

  probe.click_in(probe.find("savedSetup2"), "deleteSetupButton");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !probe.shows("savedSetup2"); }, kPatienceMs));
  // Read without a further wait: the file must already be rewritten when the row disappears.
  EXPECT_EQ(names_in_file(), "Desk,Empty");
  EXPECT_TRUE(probe.shows("savedSetup1"));

  probe.click("savedSetup0");
  ASSERT_TRUE(probe.wait_settled());
  ASSERT_TRUE(QTest::qWaitFor([&] { return probe.text_of("setupTitle") == "Display Setup: Desk"; },
                              kPatienceMs));
  EXPECT_EQ(probe.text_of("setupSubtitle"), "Desktops: 2");
  EXPECT_TRUE(probe.shows("clearSetupButton"));
  photograph_all("advanced_setup_chosen");

  // Launch without the calibrate notice: one display of the two is free, one is made.
  NativeBridgeService& devices = root->locator().get<NativeBridgeService>();
  // The notice is remembered per vendor, so the key is built from the selected device's vendor id.
  // Left unset, the notice would come between the click and the launch.
  shown<StorageService>().setShowInfoDialog(
      QStringLiteral("calibrate_%1").arg(devices.selected_device()->vendor_id));
  probe.click("connectButton");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !engine_record().isEmpty(); }, kPatienceMs))
      << home.app_log_text().toStdString();
  const QJsonObject record = engine_record();
  EXPECT_EQ(record["orvale_display_setup"].toString(), "Desk");
  const QJsonArray shown_monitors = record["initial_rendering_monitors"].toArray();
  // Both displays of Desk must reach the engine, whether found or newly made; the loop then checks
  // their sizes.
  ASSERT_EQ(shown_monitors.size(), 2);
  for (const auto& monitor : shown_monitors) {
    EXPECT_EQ(monitor.toObject()["width"].toInt(), 2560);
    EXPECT_EQ(monitor.toObject()["height"].toInt(), 1440);
  }
  // Empty means no answer yet, which a plain count of 0 could not tell apart from no displays. A
  // failed query also leaves it empty, so the wait runs out and the test fails.
  std::optional<std::size_t> virtual_displays;
  root->locator().get<VirtualDisplayService>().getVirtualDisplayIds([&](auto ids) {
    if (ids) virtual_displays = ids->size();
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return virtual_displays.has_value(); }, kPatienceMs));
  // Desk needs two displays of 2560x1440 and one was free, so 1 + 1 = 2. A count of 3 would mean
  // the free one was passed over.
  EXPECT_EQ(*virtual_displays, 2U) << "one made beside the free one";
}

}  // namespace
}  // namespace tarn::app
