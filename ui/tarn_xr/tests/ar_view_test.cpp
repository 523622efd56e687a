// The AR view and its basic set-up panel in a window on the test display, over the native
// library's fake: the launch target, the calibration card, the layout grid and its launches, the
// native 3DoF card, the connecting dialog and the control panel; the layouts' drawings.

#include <gtest/gtest.h>

#include <QQmlComponent>

#include <memory>

#include "app/modules/ar_view/ar_view_state.h"
#include "app/modules/display_basic_setup/basic_setup_state.h"
#include "app/services/virtual_display_service.h"
#include "screen_window.h"
#include "sleeping_engine.h"

namespace tarn::app {
namespace {

// The tests show either the basic panel alone, through place(), or the whole view, through the
// router with open_ar_view(). They act by clicks or on the state objects and read the results from
// the fake library's records: requested displays, launch arguments and sent messages. The engine's
// side is played by handing client messages to the engine service. Tests that need a running
// process install a sleeping engine first and follow its process id. The waits share this limit,
// in milliseconds.
constexpr int kWaitMs = 20000;

// The same text serves as name and friendly name. Displays are disabled unless asked otherwise,
// which matters for the control panel, where enabled displays are counted.
native::RenderingWindow monitor(std::uint32_t id, const char* name, std::uint32_t width,
                                std::uint32_t height, bool enabled = false) {
  native::RenderingWindow window;
  window.id = id;
  window.name = name;
  window.friendly_name = name;
  window.width = width;
  window.height = height;
  window.window_type = native::rendering_window_type::Display{0, 60.0, false};
  window.properties.enabled = enabled;
  return window;
}

class ArViewTest : public ::testing::Test, public ScreenWindow {
 protected:
  // The order matters: the library is linked first, and the fake has to own the glasses' display
  // before the monitors are listed. The display is then stored as the glasses' choice, so the AR
  // view opens on its panel and not on the chooser.
  void SetUp() override {
    bool linked = false;
    orvale.init([&] { linked = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return linked; }, kWaitMs));
    orvale.set_devices(&devices);
    displays.init(devices);
    native_fake.rendering_windows = {glasses_display};
    list_monitors();
    devices.set_selected_device(glasses);
    devices.setSelectedDisplayForGlasses(glasses, glasses_display);
    show("HomeView");
    ASSERT_TRUE(wait_settled());
  }
  // The device service works from its last listing, so a test that changes the fake's displays
  // directly calls this again to bring the two into step.
  void list_monitors() {
    bool listed = false;
    devices.refreshAvailableMonitors([&](auto) { listed = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return listed; }, kWaitMs));
  }
  // The basic panel `width` wide in a scrolling page over the home screen.
  BasicSetupState* place(int width) {
    QQmlComponent component(&engine);
    component.setData(QByteArray("import QtQuick\nimport TarnXR\nimport TarnXR.Common\n"
                                 "Rectangle { color: AppColors.background; width: 1280; "
                                 "height: 720\n"
                                 "  Flickable { objectName: \"scroller\"; anchors.fill: parent\n"
                                 "    contentHeight: basic.implicitHeight\n"
                                 "    DisplayBasicSetup { id: basic; width: ") +
                          QByteArray::number(width) + "} } }",
                      QUrl("qrc:/basic_setup_test.qml"));
    // The new panel is created before reset() deletes the old one, so a test may call place()
    // repeatedly. A QML error gives null, which is reported with the component's own message.
    panel.reset(qobject_cast<QQuickItem*>(component.create(engine.rootContext())));
    EXPECT_TRUE(panel) << component.errorString().toStdString();
    if (!panel) return nullptr;
    // An item made by a component has no visual parent and is not drawn until it gets one. This
    // does not pass ownership on; `panel` keeps it.
    panel->setParentItem(window.contentItem());
    // Read from the panel just built, so a test that places another panel has to use the newly
    // returned state.
    return find("DisplayBasicSetup")->property("setup").value<BasicSetupState*>();
  }
  void tap_layout(const char* name) {
    // A click goes to a position in the window, and the panel can be taller than the 720 pixels
    // shown, so the tile is scrolled into view first.
    reveal("scroller", name);
    click(name);
  }
  // Plays the engine's report that it has connected; no process is needed for the control panel to
  // appear.
  void link_up() { orvale.handle_client_message(native::client_message::Connected{}); }
  template <class M>
  std::vector<M> sent() const {
    // Copies the matching messages in the order they were sent, so back() is the newest and an
    // empty result means none was sent.
    std::vector<M> found;
    for (const auto& message : native_fake.sent) {
      if (const auto* m = std::get_if<M>(&message)) found.push_back(*m);
    }
    return found;
  }
  void photograph_languages(const QString& name) {
    for (const char* code : kScreenLanguages) {
      language_switch.select(code);
      photograph(name);
    }
    // Returns to English, the language the text checks are written in.
    language_switch.select("en");
  }
  QQuickItem* open_ar_view(const QString& setup = "basic") {
    router.push("ArView", {{"device", devices.selectedDeviceValue()}, {"setup", setup}},
                common::AppRouter::ResultHandler{});
    // gtest allows ASSERT only in functions that return void, so this one uses EXPECT and callers
    // check the returned item.
    EXPECT_TRUE(QTest::qWaitFor([&] { return router.currentScreen() == "ArView"; }, kWaitMs));
    EXPECT_TRUE(wait_settled());
    return find("ArView");
  }

  // The second number is the product id: 0x0424 is the key under which the native 3DoF switch is
  // stored.
  native::ArDevice glasses{"air",  "XREAL Air", "XREAL",
                           0x3318, 0x0424,      native::ar_device_type::Xreal{}};
  native::RenderingWindow glasses_display = monitor(1, "XREAL Air", 3840, 1080);
  // Built from members of ScreenWindow, which as a base class is constructed before this member
  // and destroyed after it.
  VirtualDisplayService displays{orvale, ui, router, native_fake, 0.01};
  // Destroyed before the other members and before the base class with its QML engine and window,
  // which the panel needs while it lives.
  std::unique_ptr<QQuickItem> panel;
};

TEST_F(ArViewTest, TheGridHasOneToThreeColumnsByWidthAndTheTenLayoutsInOrder) {
  // One width for each column count: the step to two columns lies between 300 and 400, the step to
  // three between 400 and 1000.
  const std::pair<int, int> cases[] = {{300, 1}, {400, 2}, {1000, 3}};
  for (auto [width, columns] : cases) {
    ASSERT_TRUE(place(width));
    ASSERT_TRUE(wait_shown("layoutGrid"));
    EXPECT_EQ(find("layoutGrid")->property("columns").toInt(), columns) << width;
  }
  QStringList names;
  // Tiles are named by layout type, so the loop also fixes which number means which layout: 0 is
  // the ultrawide, 1 the single display, 5 is 2x2.
  for (int type = 0; type < 10; ++type) {
    const QByteArray name = "layout" + QByteArray::number(type);
    QQuickItem* tile = find(name.constData());
    ASSERT_TRUE(tile) << name.constData();
    names << WindowProbe::find_in(tile, "layoutName")->property("text").toString();
  }
  EXPECT_EQ(names, (QStringList{"UltraWide 21:9", "Single", "1x2", "1x3", "2x1", "2x2", "2x3",
                                "3x2", "3x1", "3x3"}));
  EXPECT_FALSE(shows("controlPanel"));
  photograph_languages("basic_setup_selector");
  // The switch writes through to storage, which is where the result is read.
  click("basicModeOnlySwitch");
  EXPECT_TRUE(QTest::qWaitFor([&] { return storage.basicMode(); }, kWaitMs));
}

TEST_F(ArViewTest, ALayoutCreatesItsDisplaysAndSendsItsGrid) {
  struct Case {
    const char* tile;
    int type;
    std::pair<int, int> picked;  // the picker's resolution
    // Rows first, then columns, as in fixed_row_column; their product is the number of displays,
    // so {3, 2} gives 6.
    std::pair<std::int32_t, std::int32_t> grid;
    std::size_t displays;
    std::pair<std::uint32_t, std::uint32_t> size;
  };
  const Case cases[] = {
      {"g3x2", 7, {1920, 1080}, {3, 2}, 6, {1920, 1080}},
      {"g2x3", 6, {1920, 1080}, {2, 3}, 6, {1920, 1080}},
      {"ultrawide219", 0, {1280, 720}, {1, 1}, 1, {2560, 1080}},  // whatever was picked
      {"single", 1, {1280, 720}, {1, 1}, 1, {1280, 720}},         // the picked size
  };
  // Without an engine that keeps running there would be no process id to wait for at the end of
  // each case.
  ASSERT_TRUE(install_sleeping_engine(home));
  BasicSetupState* setup = place(1000);
  ASSERT_TRUE(setup);
  for (const Case& c : cases) {
    // No virtual display left from the case before.
    native_fake.removeAllVirtualDisplays({});
    list_monitors();
    // Both records are emptied so that the wait after the launch is met by this case's arguments
    // and not by those of the case before.
    native_fake.display_requests.clear();
    native_fake.cli_args.clear();
    setup->setResolution(c.picked.first, c.picked.second);
    // The tiles' taps are the other tests'.
    setup->launchLayout(c.type);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !native_fake.cli_args.empty(); }, kWaitMs)) << c.tile;
    const native::CliArgs& args = native_fake.cli_args.back();
    EXPECT_EQ(args.fixed_row_column, std::optional(c.grid)) << c.tile;
    // Only the new virtual displays are passed on. The glasses' own display is listed too, yet 3x2
    // gives 6 and not 7.
    EXPECT_EQ(args.initial_rendering_monitors.size(), c.displays) << c.tile;
    EXPECT_FALSE(args.use_native_3dof);
    ASSERT_EQ(native_fake.display_requests.size(), c.displays) << c.tile;
    for (const auto& request : native_fake.display_requests) {
      // The ultrawide case picks 1280x720 and still asks for 2560x1080, while the single layout
      // takes the picked 1280x720 as it is.
      EXPECT_EQ(std::pair(request.width, request.height), c.size) << c.tile;
      EXPECT_EQ(request.refresh_rate, 60U);
    }
    // The process has to exist before it is stopped. The next case starts after it has gone and
    // its dialogs have closed, so that no launch runs into another.
    ASSERT_TRUE(QTest::qWaitFor([&] { return orvale.current_pid() != 0; }, kWaitMs));
    orvale.stopOrvaleProcessIfRunning();
    ASSERT_TRUE(QTest::qWaitFor([&] { return orvale.current_pid() == 0; }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.open_dialogs() == 0; }, kWaitMs));
    EXPECT_TRUE(shows("layoutSelector"));
  }
}

TEST_F(ArViewTest, TheNative3DofCardNeedsTheGlassesYesAndItsSwitchReachesTheStart) {
  // No answer, no and yes. Yes comes last because the rest of the test needs the card on screen.
  const std::optional<bool> answers[] = {std::nullopt, false, true};
  for (const auto& answer : answers) {
    native_fake.native_3dof = answer;
    // Emptied for each round, so that the wait below sees the question asked by the panel just
    // placed.
    native_fake.native_3dof_asked.clear();
    BasicSetupState* setup = place(1000);
    ASSERT_TRUE(setup);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !native_fake.native_3dof_asked.empty(); }, kWaitMs));
    EXPECT_EQ(native_fake.native_3dof_asked.front(),
              (std::pair<std::uint16_t, std::uint16_t>(0x0424, 0x3318)))
        << "product id first";
    // The fake answers at once: the card follows in the next polish.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shows("native3DofCard") == answer.value_or(false); },
                                kWaitMs));
  }
  ASSERT_TRUE(wait_shown("native3DofSwitch"));
  photograph_languages("basic_setup_native_3dof");
  click("native3DofSwitch");
  // The switch is stored per product id; the launch that follows shows that the stored value
  // reaches the engine's arguments.
  ASSERT_TRUE(QTest::qWaitFor([&] { return storage.getUseNative3Dof(0x0424); }, kWaitMs));
  native_fake.cli_args.clear();
  tap_layout("layout0");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !native_fake.cli_args.empty(); }, kWaitMs));
  EXPECT_TRUE(native_fake.cli_args.back().use_native_3dof);
}

TEST_F(ArViewTest, DisconnectInTheConnectingDialogStopsTheEngineAndRemovesTheDisplays) {
  ASSERT_TRUE(install_sleeping_engine(home));
  ASSERT_TRUE(place(1000));
  tap_layout("layout5");  // 2x2
  ASSERT_TRUE(QTest::qWaitFor([&] { return orvale.current_pid() != 0; }, kWaitMs))
      << home.app_log_text().toStdString();
  // The process runs but has not reported Connected, and that is the state in which the dialog
  // offers Disconnect.
  ASSERT_TRUE(orvale.isOrvaleConnecting());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // Examines the newest dialog's options: it has to show progress and have Disconnect as its
        // single button. An empty list is ruled out first, as back() needs an entry.
        return !dialogs.isEmpty() && dialogs.back().at(1).toMap()["progress"].toBool() &&
               dialogs.back().at(1).toMap()["buttons"].toStringList() == QStringList{"Disconnect"};
      },
      kWaitMs));
  // Layout 5 is 2x2, so four virtual displays exist before the disconnect and none after it.
  EXPECT_EQ(native_fake.virtual_ids.size(), 4U);
  photograph("basic_setup_connecting");
  press_dialog_button("Disconnect");
  ASSERT_TRUE(QTest::qWaitFor([&] { return orvale.current_pid() == 0; }, kWaitMs));
  ASSERT_TRUE(QTest::qWaitFor([&] { return native_fake.virtual_ids.empty(); }, kWaitMs));
  // Removal may be asked for more than once; what counts is that it was asked and that no display
  // is left.
  EXPECT_GE(native_fake.remove_all_calls, 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return ui.open_dialogs() == 0; }, kWaitMs));
  EXPECT_TRUE(shows("layoutSelector"));

  // Once the dialogs have gone, another tile takes a tap (the service forgets a dialog when its
  // close is asked; its fading popup still takes the clicks).
  ASSERT_TRUE(QTest::qWaitFor([&] { return !popup_shown(); }, kWaitMs));
  native_fake.cli_args.clear();
  tap_layout("layout1");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !native_fake.cli_args.empty(); }, kWaitMs));
  EXPECT_EQ(native_fake.cli_args.back().initial_rendering_monitors.size(), 1U);
  orvale.stopOrvaleProcessIfRunning();
  ASSERT_TRUE(QTest::qWaitFor([&] { return orvale.current_pid() == 0; }, kWaitMs));
}

TEST_F(ArViewTest, TheControlPanelSendsCurvatureAndShowsGapOnlyForTwoEnabledDisplays) {
  BasicSetupState* setup = place(1000);
  ASSERT_TRUE(setup);
  // Sets the service's list directly, without asking the fake. One enabled display besides the
  // glasses' own has no neighbour, so there is no gap to adjust.
  devices.set_monitors({glasses_display, monitor(2, "Virtual Desktop 1", 1920, 1080, true)});
  link_up();
  ASSERT_TRUE(wait_shown("controlPanel"));
  EXPECT_FALSE(shows("layoutSelector"));
  ASSERT_TRUE(wait_shown("curvatureSlider"));
  EXPECT_FALSE(shows("gapSlider"));
  devices.set_monitors({glasses_display, monitor(2, "Virtual Desktop 1", 1920, 1080, true),
                        monitor(3, "Virtual Desktop 2", 1920, 1080, true)});
  ASSERT_TRUE(wait_shown("gapSlider"));
  // The glasses' own display does not count.
  devices.set_monitors({monitor(1, "XREAL Air", 3840, 1080, true),
                        monitor(2, "Virtual Desktop 1", 1920, 1080, true)});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !shows("gapSlider"); }, kWaitMs));
  // Brings the gap slider back, so that the later check that no gap was sent runs with both
  // sliders on screen.
  devices.set_monitors({glasses_display, monitor(2, "Virtual Desktop 1", 1920, 1080, true),
                        monitor(3, "Virtual Desktop 2", 1920, 1080, true)});
  ASSERT_TRUE(wait_shown("gapSlider"));

  // A press three quarters along the curvature slider sends that value at once.
  QQuickItem* slider = WindowProbe::find_in(find("curvatureSlider"), "slider");
  ASSERT_TRUE(slider);
  // The mouse event needs window coordinates. On a slider 400 pixels wide the press lands at x =
  // 300 of the item.
  const QPointF at = slider->mapToScene(QPointF(slider->width() * 0.75, slider->height() / 2));
  QTest::mouseClick(&window, Qt::LeftButton, {}, at.toPoint());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return !sent<native::server_message::SetBasicModeCurvature>().empty(); }, kWaitMs));
  const double curvature = sent<native::server_message::SetBasicModeCurvature>().back().curvature;
  // The tolerance leaves room for the slider's geometry and whole pixels. The state and the label
  // are then compared with the value really sent, not with 0.75.
  EXPECT_NEAR(curvature, 0.75, 0.05);
  EXPECT_NEAR(setup->curvature(), curvature, 1e-9);
  EXPECT_EQ(WindowProbe::find_in(find("curvatureSlider"), "sliderValue")->property("text"),
            QString::number(curvature, 'f', 2));
  EXPECT_TRUE(sent<native::server_message::SetBasicModeGap>().empty());
  ASSERT_TRUE(wait_shown("basicResetButton")) << "the glasses settings reported their state";
  photograph_languages("basic_setup_control_panel");

  click("basicDisconnectButton");
  ASSERT_TRUE(QTest::qWaitFor([&] { return native_fake.remove_all_calls > 0; }, kWaitMs));
  // The fake does not report the end of the connection by itself, so the test does; the layouts
  // are expected back after that message.
  orvale.handle_client_message(native::client_message::Disconnected{});
  ASSERT_TRUE(wait_shown("layoutSelector"));
}

TEST_F(ArViewTest, TheLaunchTargetCardNamesTheStoredDisplayAndATapBringsTheChooserBack) {
  QQuickItem* view = open_ar_view();
  ASSERT_TRUE(view);
  ASSERT_TRUE(wait_shown("launchTargetCard"));
  EXPECT_EQ(text_of("arViewTitle"), "XREAL Air connected");
  EXPECT_EQ(text_of("launchTargetName"), "Orvale Desktop: XREAL Air");
  EXPECT_TRUE(shows("setupCard"));
  EXPECT_TRUE(shows("DisplayBasicSetup"));
  EXPECT_FALSE(shows("calibrationCard"));
  photograph_languages("ar_view_basic");

  // Calibration and connection are separate states: the first shows its card, the second hides the
  // launch target.
  orvale.handle_client_message(native::client_message::CalibrationStarted{});
  ASSERT_TRUE(wait_shown("calibrationCard"));
  photograph("ar_view_calibrating");
  link_up();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !shows("launchTargetCard"); }, kWaitMs))
      << "no change of target while connected";
  // Each state is ended by its own message: Disconnected lets the launch target return,
  // CalibrationComplete takes the calibration card away.
  orvale.handle_client_message(native::client_message::Disconnected{});
  orvale.handle_client_message(native::client_message::CalibrationComplete{});
  ASSERT_TRUE(wait_shown("launchTargetCard"));
  EXPECT_FALSE(shows("calibrationCard"));

  click("launchTargetCard");
  // The tap has to clear the choice in the device service and in storage alike; the checks cover
  // both.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !devices.selected_display(); }, kWaitMs));
  EXPECT_FALSE(storage.selectedDisplayForGlasses(glasses.product_id).has_value());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !shows("setupCard"); }, kWaitMs));
  EXPECT_FALSE(shows("launchTargetCard"));
  EXPECT_TRUE(wait_shown("displaySelectionWidget"));
  photograph_languages("ar_view_chooser");

  // A pick as the chooser reports it stores the display and brings the panel back.
  view->property("view").value<ArViewState*>()->setSelectedDisplay(
      QVariantMap{{"id", glasses_display.id}});
  ASSERT_TRUE(wait_shown("setupCard"));
  // The stored value is the display's id, 1, kept under the glasses' product id.
  EXPECT_EQ(storage.selectedDisplayForGlasses(glasses.product_id), std::optional<std::int64_t>(1));
}

TEST_F(ArViewTest, AnOpenXrDeviceSkipsTheChooserAndTheLaunchTarget) {
  native::ArDevice openxr{"openxr", "OpenXR Device", "", 0, 0, native::ar_device_type::OpenXr{}};
  // Selected before the view opens, because open_ar_view passes on whatever device is selected.
  // The display SetUp stored belongs to the other glasses, so none is selected for this one.
  devices.set_selected_device(openxr);
  ASSERT_TRUE(open_ar_view());
  ASSERT_TRUE(wait_shown("DisplayBasicSetup"));
  EXPECT_FALSE(shows("launchTargetCard"));
  EXPECT_FALSE(shows("displaySelectionWidget"));
  EXPECT_FALSE(devices.selected_display());
}

TEST_F(ArViewTest, LeavingTheViewStopsTheEngineAndKeepsTheVirtualDisplays) {
  ASSERT_TRUE(install_sleeping_engine(home));
  ASSERT_TRUE(open_ar_view());
  native::VirtualDisplayConfig config;
  config.width = 1920;
  config.height = 1080;
  config.name = "Virtual Desktop 1";
  // Added straight to the fake, so that there is one display which leaving the view could wrongly
  // remove.
  native_fake.addVirtualDisplay({}, config);
  orvale.startArServer(AppFeature::opentrack, glasses, ArServerType::udp, {});
  ASSERT_TRUE(QTest::qWaitFor([&] { return orvale.current_pid() != 0; }, kWaitMs));
  // Popping the screen is what stops the engine. Unlike Disconnect it makes no removal request, so
  // the display count stays at 1.
  router.pop();
  ASSERT_TRUE(QTest::qWaitFor([&] { return orvale.current_pid() == 0; }, kWaitMs));
  EXPECT_EQ(native_fake.virtual_ids.size(), 1U);
  EXPECT_EQ(native_fake.remove_all_calls, 0);
}

TEST_F(ArViewTest, TheTenLayoutDrawings) {
  QQmlComponent component(&engine);
  // The repeater hands each preview its index, 0 to 9, as the layout type, so ten drawings stand
  // in a grid four wide.
  component.setData(
      "import QtQuick\nimport TarnXR\nimport TarnXR.Common\n"
      "Rectangle { color: AppColors.background; width: 1280; height: 720\n"
      "  Grid { objectName: \"previews\"; x: 40; y: 40; columns: 4; spacing: 24\n"
      "    Repeater { model: 10\n"
      "      DisplayPreview { required property int index; type: index\n"
      "        width: 280; height: 190 } } } }",
      QUrl("qrc:/previews_test.qml"));
  panel.reset(qobject_cast<QQuickItem*>(component.create(engine.rootContext())));
  ASSERT_TRUE(panel) << component.errorString().toStdString();
  panel->setParentItem(window.contentItem());
  // The ultrawide outline appearing shows that the previews were built; the drawings themselves
  // are left to the picture.
  ASSERT_TRUE(wait_shown("ultrawideOutline"));
  photograph("display_previews");
}

}  // namespace
}  // namespace tarn::app
