/*
 * Follows the choice of a language from its parts to the whole: a locale name is cut down to a
 * code, a code is picked from the stored choice and the system's list, and the Localisation object
 * does both and installs the matching translation. Argument filling and the menu's language list
 * are checked on their own. Only the last test creates an application object, which Qt needs
 * before a translator can be installed.
 */
#include <gtest/gtest.h>

#include "tarnxr_locale/app_locales.h"
#include "tarnxr_locale/localisation.h"
#include "ui_testing/application.h"

namespace tarn::locale {
namespace {

TEST(LanguageCode, TakesTheLanguageAndMapsDeprecatedCodes) {
  struct Case {
    const char* locale;
    const char* code;
  };
  // Script, region and encoding are dropped and upper case is lowered. The two-letter codes "iw",
  // "in", "ji", "jw" and "mo" come out as their present forms, and an empty locale gives an empty
  // code.
  for (auto [locale, code] :
       {Case{"de_DE.UTF-8", "de"}, Case{"zh-Hant-TW", "zh"}, Case{"pt_BR", "pt"}, Case{"iw", "he"},
        Case{"in_ID", "id"}, Case{"ji", "yi"}, Case{"jw", "jv"}, Case{"mo", "ro"}, Case{"EN", "en"},
        Case{"", ""}}) {
    EXPECT_EQ(language_code(QString::fromUtf8(locale)).toStdString(), code) << locale;
  }
  // A whole locale is accepted here: "zh_TW" counts as "zh". "pt" is a well-formed code, but there
  // is no translation for it.
  EXPECT_TRUE(is_supported(u"zh_TW"));
  EXPECT_FALSE(is_supported(u"pt"));
}

TEST(ResolveLanguage, StoredChoiceThenSystemThenEnglish) {
  struct Case {
    std::optional<QString> stored;
    QStringList system;
    const char* expected;
  };
  // A stored choice counts only when it is supported, so "pt" and "" both fall through to the
  // system's list.
  std::vector<Case> cases = {
      {std::nullopt, {"de-DE", "en-US"}, "de"},
      {std::nullopt, {"pt-BR"}, "en"},
      {QString("ja"), {"de-DE"}, "ja"},
      {std::nullopt, {"zh-TW", "zh-Hant-TW"}, "zh"},
      {QString("pt"), {"fr-FR"}, "fr"},
      {QString(""), {"ru-RU"}, "ru"},
      {std::nullopt, {}, "en"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(resolve_language(c.stored, c.system).toStdString(), c.expected)
        << c.system.join(',').toStdString();
  }
}

TEST(Fill, ReplacesArgumentsInOnePass) {
  EXPECT_EQ(fill("Your current version is %1, please update to version %2", {"1.0", "2.0"}),
            "Your current version is 1.0, please update to version 2.0");
  // The first argument's value is itself "%2" and must stay as it is. Replacing one argument after
  // the other would give "b vor b".
  EXPECT_EQ(fill("%2 vor %1", {"%2", "b"}), "b vor %2");
  EXPECT_EQ(fill("100% sure, %3 stays", {"x"}), "100% sure, %3 stays");
}

TEST(AppLocales, MenuOrderAndLookup) {
  QStringList codes;
  for (const auto& entry : languages())
    codes << entry.code;
  EXPECT_EQ(codes, (QStringList{"en", "zh", "ja", "de", "es", "fr", "ru"}));
  EXPECT_EQ(
      languages()[0].text(),
      QStringLiteral(
          "LangVo {nativeName: \"English\", englishName: \"English\", locale: en, emoji: 🇬🇧}"));
  EXPECT_EQ(language_of(u"zh"), languages()[1]);
  EXPECT_EQ(language_of(u"de_AT")->native_name, QStringLiteral("Deutsch"));
  EXPECT_FALSE(language_of(u"pt"));
  AppLocales locales;
  EXPECT_EQ(locales.nameOf("ja"), QStringLiteral("日本語"));
  // An unknown code is shown as itself.
  EXPECT_EQ(locales.nameOf("pt"), QStringLiteral("pt"));
}

TEST(Localisation, PreheatInstallsTheResolvedLanguage) {
  ui_testing::ensure_application(ui_testing::ApplicationKind::Core);
  QStringList system{"pt-BR"};
  // The lambda holds `system` by reference, so the later assignment of "zh-TW" is seen by the next
  // preheat.
  Localisation localisation([&] { return system; });
  int changes = 0;
  QObject::connect(&localisation, &Localisation::changed, [&] { ++changes; });

  ASSERT_TRUE(localisation.preheat(std::nullopt));
  EXPECT_EQ(localisation.currentCode(), "en");
  EXPECT_EQ(qtTrId("actionCancel"), QStringLiteral("Cancel"));

  ASSERT_TRUE(localisation.preheat(QString("ja")));
  EXPECT_EQ(localisation.currentCode(), "ja");
  EXPECT_EQ(localisation.preheat_locale(), QString("ja"));
  EXPECT_EQ(qtTrId("actionCancel"), QStringLiteral("キャンセル"));

  system = {"zh-TW"};
  ASSERT_TRUE(localisation.preheat(std::nullopt));
  EXPECT_EQ(localisation.currentCode(), "zh");
  EXPECT_EQ(text("commonVersion", {"2.1"}), QStringLiteral("版本 2.1"));
  // One signal for each of the three preheats, which went to English, Japanese and Chinese.
  EXPECT_EQ(changes, 3);
}

}  // namespace
}  // namespace tarn::locale
