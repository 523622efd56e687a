#include <gtest/gtest.h>

#include "tarnxr_locale/localisation.h"
#include "ui_testing/application.h"

namespace tarn::locale {
namespace {

// Runs with LANGUAGE=de_DE:en_US, as a German desktop session sets it.
TEST(SystemLanguage, PlatformLanguagesDecideWithoutAStoredChoice) {
  ui_testing::ensure_application(ui_testing::ApplicationKind::Core);
  Localisation localisation;
  ASSERT_TRUE(localisation.preheat(std::nullopt));
  EXPECT_EQ(localisation.currentCode(), "de");
  EXPECT_EQ(qtTrId("actionCancel"), QStringLiteral("Abbrechen"));

  ASSERT_TRUE(localisation.preheat(QString("ja")));
  EXPECT_EQ(qtTrId("actionCancel"), QStringLiteral("キャンセル"));
}

}  // namespace
}  // namespace tarn::locale
