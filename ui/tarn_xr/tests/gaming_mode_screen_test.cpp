// The game mode screen and the connection screen in a window on the native fake: the cards of
// empty preferences, the dialogs' Save and Cancel, the link's auto start after the first frame,
// the connection screen's panels from fusion events; photographed in every language.

#include <gtest/gtest.h>

#include "app/modules/game_mode/game_mode_connection_state.h"
#include "screen_window.h"
#include "text_contrast.h"

namespace tarn::app {
namespace {

namespace fe = native::fusion_event;

// Drives the screens in a window over the native fake. What a dialog saved is checked twice, on
// the card and in `storage`, and the connection screen is moved along by events the test sends
// itself.
class GamingModeScreenTest : public ::testing::Test, public ScreenWindow {
 protected:
  void open_game_mode(const QVariantMap& parameters = {}) {
    // The device is selected before the route is opened, because its value is passed to goNamed().
    // Home is shown first, so that closing the game mode screen has somewhere to return to.
    devices.set_selected_device(
        native::ArDevice{"air", "XREAL Air", "XREAL", 1, 2, native::ar_device_type::Xreal{}});
    show("HomeView");
    ASSERT_TRUE(wait_settled());
    ASSERT_TRUE(router.goNamed("game-mode", devices.selectedDeviceValue(), parameters));
    ASSERT_TRUE(wait_shown("openTrackCard"));
  }
  void type_into(const char* field, const QString& text) {
    QQuickItem* item = find(field);
    ASSERT_TRUE(item) << field;
    // Sets the text as a property without key events, so it reaches the field exactly as written,
    // blanks included. What is accepted is decided when Save is clicked.
    item->setProperty("text", text);
  }
  // Emits the service's own signal, as if the engine had reported the event.
  void fusion(native::FusionEvent event) { emit orvale.fusionEvents(FusionEventItem{event}); }
};

TEST_F(GamingModeScreenTest, EmptyPreferencesShowTheDefaultsOnTheCards) {
  open_game_mode();
  EXPECT_EQ(text_of("steamVrCardSubtitle"), "127.0.0.1:4242");
  EXPECT_EQ(text_of("mouseCardSubtitle"), "Sensitivity: 2000.0");
  EXPECT_EQ(text_of("openTrackCardSubtitle"), "127.0.0.1:4242");
  EXPECT_EQ(text_of("webxrServerCardSubtitle"), "ws://127.0.0.1:4242");
  for (const char* code : {"en", "de", "es", "fr", "ja", "ru", "zh"}) {
    language_switch.select(code);
    photograph("game_mode");
  }
}

TEST_F(GamingModeScreenTest, ASavedOpenTrackEndpointShowsAtOnceAndCancelStoresNothing) {
  open_game_mode();
  click("openTrackCardEdit");
  ASSERT_TRUE(wait_shown("configSaveButton"));
  EXPECT_EQ(text_of("configHostField"), "127.0.0.1");
  EXPECT_EQ(text_of("configPortField"), "4242");
  // The two fields treat blanks differently: a leading blank makes the host invalid, while the
  // port " 4243 " further down is accepted as 4243. Both errors appear after one click, so the
  // first does not hide the second.
  type_into("configHostField", " 127.0.0.1");
  type_into("configPortField", "65536");
  click("configSaveButton");
  EXPECT_EQ(text_of("configHostError"), "Invalid host");
  EXPECT_EQ(text_of("configPortError"), "Port must be a number from 1 to 65535");
  photograph("game_mode_opentrack_invalid");
  type_into("configHostField", "localhost");
  type_into("configPortField", " 4243 ");
  click("configSaveButton");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !shows("configSaveButton"); }, 10000));
  EXPECT_EQ(text_of("openTrackCardSubtitle"), "localhost:4243");
  // The host is stored as typed, "localhost", and not as the address it stands for.
  EXPECT_EQ(storage.openTrackConfig(), (NetworkProtocolConfig{"localhost", 4243}));

  click("webxrServerCardEdit");
  ASSERT_TRUE(wait_shown("configCancelButton"));
  type_into("configPortField", "5555");
  click("configCancelButton");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !shows("configCancelButton"); }, 10000));
  EXPECT_EQ(text_of("webxrServerCardSubtitle"), "ws://127.0.0.1:4242");
  // Equal to a default-constructed config: the 5555 typed before Cancel reached neither the card
  // nor the storage.
  EXPECT_EQ(storage.webSocketHandlerConfig(), NetworkProtocolConfig{});
}

TEST_F(GamingModeScreenTest, TheMouseDialogSavesARealAndClosesItself) {
  open_game_mode();
  click("mouseCardEdit");
  ASSERT_TRUE(wait_shown("mouseSaveButton"));
  EXPECT_EQ(text_of("sensitivityField"), "2000.0");
  // Half a unit over the limit of 10000, so the value has to be compared as a real number; cut
  // down to an integer it would pass.
  type_into("sensitivityField", "10000.5");
  click("mouseSaveButton");
  EXPECT_EQ(text_of("sensitivityError"), "Sensitivity must be 10000 or less");
  for (const char* code : {"en", "de", "ja"}) {
    language_switch.select(code);
    photograph("game_mode_mouse_dialog");
  }
  language_switch.select("en");
  // Exponent notation is read as a number: 1e3 is stored as 1000.0 and shown with one decimal.
  type_into("sensitivityField", "1e3");
  click("mouseSaveButton");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !shows("mouseSaveButton"); }, 10000));
  EXPECT_EQ(text_of("mouseCardSubtitle"), "Sensitivity: 1000.0");
  EXPECT_EQ(storage.mouseEventHandlerConfig(), (MouseEventHandlerConfig{1000.0, false}));
}

// The dialog as it opens: the stored value readable in its field, and the header's icon whole
// inside the dialog, in English and in French.
TEST_F(GamingModeScreenTest, TheMouseDialogsValueAndIconAreReadable) {
  open_game_mode();
  click("mouseCardEdit");
  ASSERT_TRUE(wait_shown("mouseSaveButton"));
  // Positions are measured below, so the opening of the dialog has to be finished first.
  ASSERT_TRUE(wait_settled());
  QQuickItem* dialog = find("mouseConfigDialogFrame");
  QQuickItem* icon = find("mouseDialogIcon");
  ASSERT_TRUE(dialog && icon);
  for (const char* code : {"en", "fr"}) {
    language_switch.select(code);
    photograph("game_mode_mouse_dialog_open");
    EXPECT_EQ(low_contrast_texts(overlay_of(window), window.grabWindow()), "") << code;
    // Both rectangles are mapped to scene coordinates, as each item's own start at (0, 0) and
    // could not be compared. The icon's uses the content size, that is the painted glyph, which
    // can be larger than the item that holds it.
    const QRectF frame = dialog->mapRectToScene(QRectF(0, 0, dialog->width(), dialog->height()));
    const QRectF glyphs = icon->mapRectToScene(QRectF(0, 0, icon->property("contentWidth").toReal(),
                                                      icon->property("contentHeight").toReal()));
    EXPECT_TRUE(frame.contains(glyphs)) << code;
    EXPECT_LE(icon->property("contentHeight").toReal(), icon->height()) << code;
  }
  // Emptied, the field shows its default as the hint, as readable.
  type_into("sensitivityField", "");
  photograph("game_mode_mouse_dialog_hint");
  EXPECT_EQ(low_contrast_texts(overlay_of(window), window.grabWindow()), "");
}

TEST_F(GamingModeScreenTest, OnlyTheExactWordStartsAModeAfterTheFirstFrame) {
  open_game_mode({{"auto_start_service", "WEBXR"}});
  // A start that must not happen gives no signal to wait for, so the test lets the event loop run
  // for 300 ms and then checks that the screen is unchanged. "WEBXR" differs from the accepted
  // word only in case.
  QTest::qWait(300);
  EXPECT_EQ(router.currentScreen(), "GamingModeView");
  // Closes the screen so that the next goNamed() opens it afresh with the exact word.
  router.pop();
  ASSERT_TRUE(router.goNamed("game-mode", devices.selectedDeviceValue(),
                             QVariantMap{{"auto_start_service", "webxr"}}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("GameModeConnectionView"); }, 10000));
  QQuickItem* page = find("GameModeConnectionView");
  EXPECT_EQ(page->property("mode").toString(), "webxr");
  // The arguments come from the stored endpoint, here the defaults, with the port turned into
  // text.
  EXPECT_EQ(page->property("serverArgs").toStringList(),
            (QStringList{"--host", "127.0.0.1", "--port", "4242"}));
}

TEST_F(GamingModeScreenTest, TheConnectionScreenFollowsTheFusionEvents) {
  open_game_mode();
  click("openTrackCard");
  ASSERT_TRUE(wait_shown("waitingPanel"));
  auto* connection = find("GameModeConnectionView")->findChild<GameModeConnectionState*>();
  ASSERT_TRUE(connection);
  EXPECT_TRUE(text_of("statusChip").contains("Connecting"));
  // The fake has no engine to start: its link comes from the test.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !orvale.isOrvaleConnecting(); }, 10000));
  // Glasses without a server link: the missing server is what the panel names. With the link up
  // and the glasses gone it asks for the glasses, and both together are needed for connected().
  fusion(fe::GlassConnected{"XREAL Air"});
  EXPECT_EQ(text_of("waitingText"), "Server not connected");
  fusion(fe::GlassDisconnected{});
  orvale.handle_client_message(native::client_message::Connected{});
  EXPECT_EQ(text_of("waitingText"), "Waiting for glasses...");
  for (const char* code : {"en", "de"}) {
    language_switch.select(code);
    photograph("connection_waiting");
  }
  language_switch.select("en");
  fusion(fe::GlassConnected{"XREAL Air"});
  ASSERT_TRUE(connection->connected());
  ASSERT_TRUE(wait_shown("readyPanel"));
  EXPECT_TRUE(text_of("statusChip").contains("Connected"));
  EXPECT_TRUE(text_of("calibrationBadge").contains("Not Calibrated"));
  // The start of a calibration alone leaves the ready panel in place; the first progress event
  // brings up the progress panel.
  fusion(fe::CalibrationStarted{true});
  EXPECT_TRUE(shows("readyPanel"));
  fusion(fe::CalibrationProgress{0.5});
  ASSERT_TRUE(wait_shown("progressPanel"));
  EXPECT_EQ(text_of("calibrationPercent"), "50%");
  // The percentage is cut off, not rounded: 0.999 gives 99%, so 100% is not shown before the
  // calibration is complete.
  fusion(fe::CalibrationProgress{0.999});
  EXPECT_EQ(text_of("calibrationPercent"), "99%");
  for (const char* code : {"en", "de"}) {
    language_switch.select(code);
    photograph("connection_calibrating");
  }
  language_switch.select("en");
  fusion(fe::CalibrationStarted{false});
  fusion(fe::Calibrated{true});
  ASSERT_TRUE(wait_shown("readyPanel"));
  EXPECT_TRUE(text_of("calibrationButton").contains("Reset Calibration"));
  photograph("connection_calibrated");
  // The engine's link goes after the glasses reported in: the screen closes with a message.
  orvale.handle_client_message(native::client_message::Disconnected{});
  // The screen closes by itself and reveals the game mode screen below. The message is waited for
  // separately, and the empty check there keeps last() from being called on an empty list.
  ASSERT_TRUE(QTest::qWaitFor([&] { return router.currentScreen() == "GamingModeView"; }, 10000));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return !bars.isEmpty() && bars.last().at(2).toString() ==
                                      "Glasses server disconnected, try restarting the app";
      },
      10000));
}

}  // namespace
}  // namespace tarn::app
