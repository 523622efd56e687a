// The screens' flows driven in QML (tests/qml): the router with placeholder pages, the message
// bars and dialogs, and the language page.

#include <gtest/gtest.h>

#include <QtQuickTest>

#include "test_services.h"
#include "test_support.h"

namespace tarn::app {
namespace {

TEST(QuickFlows, QmlTestsPass) {
  ui_testing::ensure_application();
  QuickTestSetup setup;
  static char name[] = "app_screen_tests";
  static char* argv[] = {name, nullptr};
  QByteArray folder = qgetenv("QML_TESTS_DIR");
  EXPECT_EQ(quick_test_main_with_setup(1, argv, "tarnxr_flows", folder.constData(), &setup), 0);
}

}  // namespace
}  // namespace tarn::app
