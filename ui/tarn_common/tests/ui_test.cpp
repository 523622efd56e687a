/*
 * Checks which signals Ui sends for bars and dialogs, and what it logs when it shows nothing. No
 * view takes part: signal spies record the requests, and the tests play the user by passing a
 * request's id to barClosed, dialogAction or dialogClosed. The mounted router is the context Ui
 * needs; once it is unmounted, the calls tested here log or return an error instead.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "tarn_common/app_router.h"
#include "tarn_common/ui.h"
#include "tarnxr_locale/localisation.h"
#include "test_support.h"

namespace tarn::common {
namespace {

// Keeps the dismissed dialog ids in memory. setShowInfoDialog adds its id to the hidden ones, so
// canShowInfoDialog is false for that id from then on.
class MemoryPreferences : public DialogPreferences {
 public:
  bool canShowInfoDialog(const QString& id) const override { return !hidden.contains(id); }
  void setShowInfoDialog(const QString& id) override { hidden.append(id); }
  QStringList hidden;
};

class UiTest : public ::testing::Test {
 protected:
  UiTest() : ui(router) {
    (void)localisation.preheat(QString("en"));
    router.mount();
  }

  // Members are built in this order and destroyed in reverse. The log comes first to catch what
  // the others write, the router before the Ui that is built from it, and the spies after the Ui
  // they watch.
  LogCapture log;
  locale::Localisation localisation{[] { return QStringList{}; }};
  AppRouter router;
  Ui ui;
  QSignalSpy bars{&ui, &Ui::barRequested};
  QSignalSpy dialogs{&ui, &Ui::dialogRequested};
};

TEST_F(UiTest, WithoutContextBarsOnlyLog) {
  router.unmount();
  bool done = false;
  ui.presentError("lost", [&] { done = true; });
  ui.presentSuccess("saved");
  ui.presentBottomSheet("hint", 1000);
  // The callback runs although no bar was shown, so a caller waiting for it can go on.
  EXPECT_TRUE(done);
  EXPECT_EQ(bars.count(), 0);
  EXPECT_TRUE(log.contains("UI.errorSnackbar: context is null"));
  EXPECT_TRUE(log.contains("UI.successSnackBar: context is null"));
  EXPECT_TRUE(log.contains("UI.presentBottomSheet: context is null"));
}

TEST_F(UiTest, SameMessageOfAKindIsShownOnce) {
  ui.presentError("Device lost");
  ui.presentError("Device lost");
  ASSERT_EQ(bars.count(), 1);
  EXPECT_TRUE(log.contains("07-03 09:05:41 Already displaying (error): Device lost"));
  // A bar request carries its id, kind and text, in that order. Closing the bar by its id ends the
  // block on that text, so the third call shows it again.
  ui.barClosed(bars[0][0].toInt());
  ui.presentError("Device lost");
  EXPECT_EQ(bars.count(), 2);
}

TEST_F(UiTest, WarningAndErrorShareTheirKind) {
  ui.presentWarning("Low battery");
  ui.presentError("Low battery");
  // The error is dropped while the warning with the same text is up. The success below is of
  // another kind and gets through.
  ASSERT_EQ(bars.count(), 1);
  EXPECT_EQ(bars[0][1].toString(), "warning");
  ui.presentSuccess("Low battery");
  EXPECT_EQ(bars.count(), 2);
}

TEST_F(UiTest, LongErrorsAreCutSuccessesAreNot) {
  QString long_text(401, u'x');
  ui.presentError(long_text);
  ui.presentSuccess(long_text);
  // Exactly 400 characters still pass whole; the 401 above are cut to 400 plus three dots.
  ui.presentError(QString(400, u'y'));
  ASSERT_EQ(bars.count(), 3);
  EXPECT_EQ(bars[0][2].toString(), QString(400, u'x') + "...");
  EXPECT_EQ(bars[1][2].toString(), long_text);
  EXPECT_EQ(bars[2][2].toString(), QString(400, u'y'));
  // The table holds the text as passed: the closed bar frees it for the next caller.
  ui.barClosed(bars[0][0].toInt());
  EXPECT_EQ(ui.displayed("error"), QString(400, u'y'));
}

TEST_F(UiTest, ConfirmationDialogDefaultsToCancelAndOk) {
  int confirmed = 0;
  auto dialog = ui.k_dialog("Reset all?", "Reset", [&](DialogController& d) {
    ++confirmed;
    d.close();
  });
  ASSERT_TRUE(dialog);
  ASSERT_EQ(dialogs.count(), 1);
  QVariantMap requested = dialogs[0][1].toMap();
  EXPECT_EQ(requested.value("buttons").toStringList(), (QStringList{"Cancel", "OK"}));
  EXPECT_TRUE(requested.value("dismissible").toBool());
  // Buttons count from 0, so 1 is OK. The handler closes the dialog itself through the controller
  // it is given.
  ui.dialogAction(dialog->id(), 1);
  EXPECT_EQ(confirmed, 1);
  EXPECT_TRUE(dialog->is_closed());
  EXPECT_TRUE(dialog->has_result());
}

TEST_F(UiTest, ErrorDialogShowsTextsAndHidesOtherErrors) {
  ui.presentErrorDialog(QString("Engine crashed"));
  // A value that is not text shows the general message, and the value itself goes to the log.
  ui.presentErrorDialog(QVariant(42));
  ASSERT_EQ(dialogs.count(), 2);
  EXPECT_EQ(dialogs[0][1].toMap().value("title"), "Error");
  EXPECT_EQ(dialogs[0][1].toMap().value("content"), "Engine crashed");
  EXPECT_EQ(dialogs[1][1].toMap().value("content"), "Something went wrong");
  EXPECT_TRUE(log.contains("07-03 09:05:41 Unknown Error: 42"));
}

TEST_F(UiTest, InformationalDialogRemembersDontShowAgain) {
  MemoryPreferences preferences;
  bool confirmed = false;
  auto dialog =
      ui.present_informational_dialog("Hold still", preferences, "Calibrate", "calibrate_1234",
                                      {{}, std::nullopt, [&] { confirmed = true; }});
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialogs[0][1].toMap().value("buttons").toStringList().front(), "Don't show again");
  // Button 0 is "Don't show again": it stores the id without running the confirm callback, and the
  // next call with that id returns no dialog.
  ui.dialogAction(dialog->id(), 0);
  EXPECT_FALSE(confirmed);
  EXPECT_EQ(preferences.hidden, QStringList{"calibrate_1234"});
  EXPECT_FALSE(
      ui.present_informational_dialog("Hold still", preferences, "Calibrate", "calibrate_1234"));
  EXPECT_TRUE(log.contains("07-03 09:05:41 No need to show calibrate_1234 dialog"));
}

TEST_F(UiTest, ProgressIndicatorClosesOnceAndNeedsAContext) {
  QSignalSpy closes(&ui, &Ui::dialogCloseRequested);
  auto indicator = ui.show_progress_indicator();
  ASSERT_TRUE(indicator);
  EXPECT_FALSE(dialogs[0][1].toMap().value("dismissible").toBool());
  (*indicator)->close();
  (*indicator)->close();
  // The second close() finds the dialog closed already and sends no further request.
  EXPECT_EQ(closes.count(), 1);
  EXPECT_TRUE((*indicator)->has_result());

  auto closed_by_user = ui.show_progress_indicator();
  ui.dialogClosed((*closed_by_user)->id());
  (*closed_by_user)->close();
  // Still the one request from the first indicator: a dialog the user has closed needs no request
  // to close, but it does get its result.
  EXPECT_EQ(closes.count(), 1);
  EXPECT_TRUE((*closed_by_user)->has_result());

  router.unmount();
  auto refused = ui.show_progress_indicator();
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "Failed to presenting Indicator");
}

}  // namespace
}  // namespace tarn::common
