// Every text of the screens, as drawn in a real window, reaches 4.5:1 against what is behind it
// (WCAG AA): the screens on their own, the dialogs in the window's overlay, the highlighted and
// checked buttons.

#include <gtest/gtest.h>

#include <QTest>

#include "screen_window.h"
#include "text_contrast.h"

namespace tarn::app {
namespace {

class ContrastScreenTest : public ::testing::Test, public ScreenWindow {
 protected:
  // The texts of `root` (the window's content when none) under 4.5:1 as "text (ratio)", the
  // window photographed as `name`.
  std::string low_texts(const QString& name, QQuickItem* root = nullptr) {
    photograph("contrast_" + name);
    return low_contrast_texts(root ? root : window.contentItem(), window.grabWindow());
  }
  QQuickItem* overlay() { return overlay_of(window); }
};

TEST(TextContrast, TheWcagFormulaAtItsEnds) {
  EXPECT_NEAR(contrast_ratio(qRgb(0, 0, 0), qRgb(255, 255, 255)), 21.0, 1e-9);
  EXPECT_NEAR(contrast_ratio(qRgb(255, 255, 255), qRgb(255, 255, 255)), 1.0, 1e-9);
  // White on the controls' accent, and the grey of WCAG's own example at 4.5:1.
  EXPECT_NEAR(contrast_ratio(qRgb(255, 255, 255), qRgb(0x7C, 0x3A, 0xED)), 5.70, 0.01);
  EXPECT_NEAR(contrast_ratio(qRgb(255, 255, 255), qRgb(0x76, 0x76, 0x76)), 4.54, 0.01);
}

// A text is measured where its colour is drawn; one under another item is not measured.
TEST(TextContrast, ATextIsMeasuredOnlyWhereItsColourIsDrawn) {
  QImage shot(20, 10, QImage::Format_RGB32);
  shot.fill(qRgb(0x14, 0x10, 0x19));
  for (int x = 2; x < 8; ++x)
    shot.setPixel(x, 5, qRgb(0xEC, 0xE6, 0xF0));
  const QRect box(0, 0, 20, 10);
  EXPECT_NEAR(*drawn_contrast(shot, box, QColor(0xEC, 0xE6, 0xF0)), 15.3, 0.1);
  // Half-transparent white over the background.
  EXPECT_TRUE(drawn_contrast(shot, box, QColor(255, 255, 255, 230)));
  EXPECT_FALSE(drawn_contrast(shot, box, QColor(0x7C, 0x3A, 0xED)));
  EXPECT_TRUE(drawn_contrast(shot, box));
  shot.fill(qRgb(0x14, 0x10, 0x19));
  EXPECT_FALSE(drawn_contrast(shot, box));
}

TEST_F(ContrastScreenTest, EveryScreensTextsReachAa) {
  for (const char* screen :
       {"HomeView", "Dashboard", "MoreDashboard", "SettingsView", "LicenceView", "AppInfoView",
        "GamingModeView", "AddVirtualDisplays", "ManageEnvironment", "DetectUsbView",
        "ImuFilterSelectionView", "HandGestureSettingsView", "OrvaleGpuSettingsView"}) {
    SCOPED_TRACE(screen);
    show(screen);
    ASSERT_TRUE(wait_shown(screen));
    ASSERT_TRUE(wait_settled());
    EXPECT_EQ(low_texts(screen), "");
  }
}

TEST_F(ContrastScreenTest, ADialogInTheOverlayIsInTheDarkTheme) {
  show("HomeView");
  ASSERT_TRUE(wait_shown("refreshButton"));
  click("refreshButton");
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("dialogButton0"); }, 10000));
  for (const char* code : {"en", "ru"}) {
    language_switch.select(code);
    // The page under the dimmer is not meant to be read.
    EXPECT_EQ(low_texts(QStringLiteral("refresh_dialog"), overlay()), "");
  }
}

}  // namespace
}  // namespace tarn::app
