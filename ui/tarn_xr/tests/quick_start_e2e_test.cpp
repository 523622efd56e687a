// The quick start through the whole UI host with the real native library and the real engine,
// clicked with real X events (xdotool): home, the dashboard, the display chooser, the 2x2 layout,
// the curvature reaching the engine and Disconnect; then a second tile tap after the dialogs.
// The pointer goes to whatever window is on top of the display, so this test has one of its own.

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QQmlEngine>
#include <QSignalSpy>

#include <memory>
#include <optional>
#include <vector>

#include "app/services/native_bridge_service.h"
#include "app/services/orvale_service.h"
#include "app/services/virtual_display_service.h"
#include "main/app_root.h"
#include "real_native_host.h"
#include "screen_window.h"
#include "tarn_common/app_router.h"
#include "tarn_common/ui.h"

namespace tarn::app {
namespace {

constexpr int kEngineWaitMs = 240000;  // a windowed engine on lavapipe on a loaded machine
constexpr int kWaitMs = 30000;

class QuickStartTest : public ::testing::Test, public RealNativeHost, public WindowProbe {
 protected:
  QuickStartTest() : WindowProbe(window) {
    rules_installed(host, home);
    QDir().mkpath(host.program_folder + "/binaries");
    QFile::link(QStringLiteral(ORVALE_PROGRAM), host.program_folder + "/binaries/orvale");
  }

  void start() {
    home.write_preferences(R"({"isFirstTime": false})");
    root = std::make_unique<AppRoot>(host);
    ASSERT_TRUE(root->start());
    orvale = &root->locator().get<OrvaleService>();
    devices = &root->locator().get<NativeBridgeService>();
    router = root->engine()->singletonInstance<common::AppRouter*>(
        qmlTypeId("TarnXR.Common", 1, 0, "Router"));
    ui = root->engine()->singletonInstance<common::Ui*>(qmlTypeId("TarnXR.Common", 1, 0, "UI"));
    ASSERT_TRUE(router && ui);
    dialogs = std::make_unique<QSignalSpy>(ui, &common::Ui::dialogRequested);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(wait_log("ArSocket: Server started")) << home.app_log_text().toStdString();
  }
  bool wait_log(const QString& text, int ms = kWaitMs) {
    return QTest::qWaitFor([&] { return home.app_log_text().contains(text); }, ms);
  }
  bool wait_for(const std::function<bool()>& state, int ms = kWaitMs) {
    return QTest::qWaitFor(state, ms);
  }
  // The server takes XTest's events in order, so a click follows the move before it (a move with
  // --sync to where the pointer is already would wait for a motion that never comes).
  static void xdotool(const QStringList& arguments) {
    ASSERT_EQ(QProcess::execute("xdotool", arguments), 0) << arguments.join(' ').toStdString();
  }
  // Once no dialog covers the page (one still fading out takes the clicks), the pointer clicks
  // the item's point at (fx, fy) of its size.
  void real_click(const char* name, double fx = 0.5, double fy = 0.5) {
    ASSERT_TRUE(wait_for([&] { return !popup_shown(); }));
    real_click_over(name, fx, fy);
  }
  // Once the window has drawn what is current, the pointer clicks the item (on the page or in a
  // dialog) with our window raised over the engine's.
  void real_click_over(const char* name, double fx = 0.5, double fy = 0.5) {
    ASSERT_TRUE(wait_settled());
    QSignalSpy drawn(&window, &QQuickWindow::frameSwapped);
    window.update();
    ASSERT_TRUE(drawn.wait(10000));
    QQuickItem* item = find(name);
    ASSERT_TRUE(item && item->isVisible()) << name;
    const QPoint at = item->mapToGlobal(QPointF(item->width() * fx, item->height() * fy)).toPoint();
    xdotool({"windowraise", QString::number(window.winId()), "mousemove", QString::number(at.x()),
             QString::number(at.y()), "click", "1"});
  }
  // Turns the wheel over the page until the item is wholly in the window.
  void wheel_into_view(const char* name) {
    for (int turn = 0; turn < 40; ++turn) {
      ASSERT_TRUE(QQuickTest::qWaitForPolish(&window));
      QQuickItem* item = find(name);
      ASSERT_TRUE(item) << name;
      const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
      if (box.top() >= 0 && box.bottom() <= window.height() - 80) return;
      const QPoint over = window.mapToGlobal(QPoint(window.width() / 2, window.height() / 2));
      xdotool({"windowraise", QString::number(window.winId()), "mousemove",
               QString::number(over.x()), QString::number(over.y()), "click",
               box.top() < 0 ? "4" : "5"});
      QTest::qWait(50);  // the wheel's scroll is animated
    }
    FAIL() << name << " never came into view";
  }
  // Saves the window as <test output>/screens/<name>.png once the page is in place and drawn; with
  // `dialog` once a dialog is shown, else once none is; every text read there reaches 4.5:1.
  void photograph(const QString& name, bool dialog = false) {
    ASSERT_TRUE(wait_settled());
    ASSERT_TRUE(wait_for([&] { return popup_shown() == dialog; }));
    ASSERT_TRUE(QQuickTest::qWaitForPolish(&window));
    const QString file =
        QString::fromLocal8Bit(qgetenv("TEST_OUTPUT_DIR")) + "/screens/" + name + ".png";
    QDir().mkpath(QFileInfo(file).path());
    const QImage shot = window.grabWindow();
    ASSERT_TRUE(shot.save(file)) << file.toStdString();
    EXPECT_EQ(unreadable_texts(window, shot), "") << file.toStdString();
  }
  bool dialog_asked(const QString& content) const {
    for (const auto& request : *dialogs) {
      if (request.at(1).toMap()["content"].toString() == content) return true;
    }
    return false;
  }
  std::optional<std::vector<std::uint32_t>> virtual_display_ids() {
    std::optional<std::vector<std::uint32_t>> ids;
    root->locator().get<VirtualDisplayService>().getVirtualDisplayIds([&](auto listed) {
      if (listed) ids = *listed;
    });
    EXPECT_TRUE(wait_for([&] { return ids.has_value(); }));
    return ids;
  }
  int virtual_desktops_listed() const {
    int count = 0;
    for (const auto& monitor : devices->monitors())
      count += QString::fromStdString(monitor.friendly_name).startsWith("Virtual Desktop");
    return count;
  }
  // What xrandr prints with the arguments: the screen, the monitors.
  static QString xrandr(const QStringList& arguments) {
    QProcess xrandr;
    xrandr.start("xrandr", arguments);
    EXPECT_TRUE(xrandr.waitForFinished(kWaitMs));
    return QString::fromLocal8Bit(xrandr.readAllStandardOutput());
  }
  static QString x_monitors() { return xrandr({"--listmonitors"}); }
  // The engine's standard output as the host logged it, line by line.
  QStringList engine_said(const QString& start) const {
    QStringList found;
    for (const QString& line : home.app_log_text().split('\n')) {
      const qsizetype at = line.indexOf("Stdout " + start);
      if (at >= 0) found << line.mid(at + 7);
    }
    return found;
  }

  std::unique_ptr<AppRoot> root;
  OrvaleService* orvale = nullptr;
  NativeBridgeService* devices = nullptr;
  common::AppRouter* router = nullptr;
  common::Ui* ui = nullptr;
  std::unique_ptr<QSignalSpy> dialogs;
};

TEST_F(QuickStartTest, TwoByTwoFromHomeReachesTheEngineAndDisconnectRemovesTheDisplays) {
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_TRUE(wait_for([&] { return shows("tryWithoutGlassesButton"); }))
      << router->currentScreen().toStdString();
  real_click("tryWithoutGlassesButton");
  ASSERT_TRUE(wait_for([&] { return router->currentScreen() == "Dashboard"; }));
  ASSERT_TRUE(wait_shown("option1"));
  EXPECT_EQ(WindowProbe::find_in(find("option1"), "optionTitle")->property("text").toString(),
            "Immersive Workspace \u2013 Quick Start");
  real_click("option1");
  ASSERT_TRUE(wait_for([&] { return router->currentScreen() == "ArView"; }));

  // The chooser lists the test display, the one monitor, as the primary one.
  ASSERT_TRUE(wait_for([&] { return shows("monitorCard0"); })) << home.app_log_text().toStdString();
  EXPECT_FALSE(shows("monitorCard1"));
  QQuickItem* card = find("monitorCard0");
  QQuickItem* badge = WindowProbe::find_in(card, "primaryBadge");
  ASSERT_TRUE(badge);
  EXPECT_TRUE(badge->isVisible());
  EXPECT_EQ(badge->property("text").toString(), "Primary");
  const QString name = WindowProbe::find_in(card, "monitorName")->property("text").toString();
  ASSERT_FALSE(name.isEmpty());
  photograph("quick_start_chooser");
  real_click("monitorCard0");
  ASSERT_TRUE(wait_shown("launchTargetName"));
  EXPECT_EQ(text_of("launchTargetName"), "Orvale Desktop: " + name);
  ASSERT_TRUE(devices->selected_display());
  EXPECT_EQ(QString::fromStdString(devices->selected_display()->friendly_name), name);
  photograph("quick_start_layouts");

  ASSERT_NO_FATAL_FAILURE(wheel_into_view("layout5"));
  EXPECT_EQ(WindowProbe::find_in(find("layout5"), "layoutName")->property("text").toString(),
            "2x2");
  real_click("layout5");
  ASSERT_TRUE(wait_for([&] { return orvale->current_pid() > 0; }, kEngineWaitMs))
      << home.app_log_text().toStdString();
  EXPECT_TRUE(dialog_asked("Creating Virtual Displays"));
  const std::int64_t pid = orvale->current_pid();
  const QStringList args = engine_arguments(pid, kEngineWaitMs);
  EXPECT_TRUE(args.contains("--basic-mode")) << args.join(' ').toStdString();
  QStringList enabled;
  for (const auto& monitor : devices->monitors()) {
    if (monitor.properties.enabled) enabled << QString::fromStdString(monitor.friendly_name);
  }
  EXPECT_EQ(enabled, (QStringList{"Virtual Desktop 1", "Virtual Desktop 2", "Virtual Desktop 3",
                                  "Virtual Desktop 4"}));

  // The engine's side: linked, and the four displays laid out as a 2 x 2 grid.
  ASSERT_TRUE(wait_for([&] { return orvale->isOrvaleConnected(); }, kEngineWaitMs))
      << home.app_log_text().toStdString();
  ASSERT_TRUE(wait_log("Stdout Grid setup completed with 4 monitors", kEngineWaitMs))
      << home.app_log_text().toStdString();
  EXPECT_EQ(engine_said("Activating Fixed Display Setup: "),
            QStringList{"Activating Fixed Display Setup: (2, 2)"});
  const QStringList monitors = engine_said("Initial Rendering Monitors: ");
  ASSERT_EQ(monitors.size(), 1);
  for (const char* desktop :
       {"Virtual Desktop 1", "Virtual Desktop 2", "Virtual Desktop 3", "Virtual Desktop 4"})
    EXPECT_TRUE(monitors[0].contains(desktop)) << desktop;
  EXPECT_TRUE(home.app_log_text().contains("Stdout Successfully connected to UI socket."));
  // The virtual displays are monitors of the X desktop, right of its own.
  const QString listed = x_monitors();
  EXPECT_TRUE(listed.startsWith("Monitors: 5")) << listed.toStdString();
  EXPECT_TRUE(listed.contains("Virtual-Desktop-4 1920/")) << listed.toStdString();

  ASSERT_TRUE(wait_shown("controlPanel"));
  EXPECT_FALSE(shows("layoutSelector"));
  ASSERT_TRUE(wait_shown("curvatureSlider"));
  EXPECT_TRUE(shows("gapSlider")) << "four enabled displays";
  photograph("quick_start_control_panel");

  real_click("curvatureSlider", 0.75);
  ASSERT_TRUE(wait_log("Stdout Got message: SetBasicModeCurvature(", kEngineWaitMs))
      << home.app_log_text().toStdString();
  const QStringList curvature = engine_said("Got message: SetBasicModeCurvature(");
  ASSERT_FALSE(curvature.isEmpty());
  const double sent = curvature.back().section('(', 1).section(')', 0, 0).toDouble();
  EXPECT_GT(sent, 0.5) << curvature.back().toStdString();
  EXPECT_LT(sent, 1.0) << curvature.back().toStdString();

  ASSERT_NO_FATAL_FAILURE(wheel_into_view("basicDisconnectButton"));
  real_click("basicDisconnectButton");
  ASSERT_TRUE(wait_for([&] { return orvale->current_pid() == 0; }, kEngineWaitMs))
      << home.app_log_text().toStdString();
  ASSERT_TRUE(
      wait_for([&] { return !process_command_line(pid).contains("--basic-mode"); }, kEngineWaitMs))
      << "the engine process ended";
  ASSERT_TRUE(wait_for([&] {
    const auto ids = virtual_display_ids();
    return ids && ids->empty();
  }));
  ASSERT_TRUE(wait_shown("layoutSelector"));
  EXPECT_FALSE(orvale->isOrvaleConnected());
  EXPECT_TRUE(wait_for([&] { return virtual_desktops_listed() == 0; }))
      << virtual_desktops_listed();
  EXPECT_TRUE(wait_for([&] { return text_of("removeAllButton") == "Remove All"; }))
      << text_of("removeAllButton").toStdString();
  EXPECT_TRUE(x_monitors().startsWith("Monitors: 1")) << x_monitors().toStdString();
  EXPECT_TRUE(xrandr({}).contains("current 1920 x 1080,")) << xrandr({}).toStdString();
  photograph("quick_start_disconnected");

  // After the dialogs of the first launch, another tile still takes a tap; the connecting
  // dialog's Disconnect ends that start.
  const qsizetype asked = dialogs->size();
  ASSERT_NO_FATAL_FAILURE(wheel_into_view("layout1"));
  real_click("layout1");
  ASSERT_TRUE(wait_for([&] { return orvale->current_pid() > 0; }, kEngineWaitMs))
      << home.app_log_text().toStdString();
  EXPECT_GT(dialogs->size(), asked);
  ASSERT_TRUE(wait_for([&] { return shows("dialogButton0"); }, kEngineWaitMs));
  EXPECT_EQ(text_of("dialogButton0"), "Disconnect");
  photograph("quick_start_connecting", true);
  real_click_over("dialogButton0");
  ASSERT_TRUE(wait_for([&] { return orvale->current_pid() == 0; }, kEngineWaitMs))
      << home.app_log_text().toStdString();
  ASSERT_TRUE(wait_for([&] {
    const auto ids = virtual_display_ids();
    return ids && ids->empty();
  }));
  ASSERT_TRUE(wait_for([&] { return ui->open_dialogs() == 0; }));
  EXPECT_TRUE(wait_shown("layoutSelector"));
  EXPECT_TRUE(wait_for([&] { return virtual_desktops_listed() == 0; }))
      << virtual_desktops_listed();
}

}  // namespace
}  // namespace tarn::app
