/*
 * Loads each built .qm resource and compares its texts with the table, so that a translation that
 * is missing or differs from the table is noticed. Aliases are resolved first, which lets their
 * keys be checked like the others.
 */
#include <gtest/gtest.h>

#include <QTranslator>

#include <fstream>
#include <sstream>

#include "tarnxr_locale/text_table.h"
#include "ui_testing/application.h"

namespace tarn::locale {
namespace {

std::vector<TextEntry> repository_table() {
  std::ifstream in(TARNXR_TEXT_TABLE, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  auto table = parse_table(text.str());
  // A table that does not parse comes back empty. The test asserts that it is not, as its loops
  // would otherwise pass without checking anything.
  return table ? resolve_aliases(*table) : std::vector<TextEntry>{};
}

// Every key of the table answers in every built language with the table's text: not empty,
// and each of its placeholders %1..%n exactly once.
TEST(Translations, EveryKeyResolvesInAllSevenLanguages) {
  ui_testing::ensure_application(ui_testing::ApplicationKind::Core);
  auto table = repository_table();
  ASSERT_FALSE(table.empty());
  for (auto code : kLanguageCodes) {
    QTranslator translator;
    QString file =
        QStringLiteral(":/tarnxr_locale/tarnxr_%1.qm").arg(QLatin1String(code.data(), 2));
    ASSERT_TRUE(translator.load(file)) << file.toStdString();
    for (const auto& entry : table) {
      QString text = translator.translate(nullptr, entry.key.c_str());
      SCOPED_TRACE(std::string(code) + " " + entry.key);
      ASSERT_FALSE(text.isEmpty());
      EXPECT_EQ(text.toStdString(), to_positional(entry.text(code), entry.args).value_or(""));
      // Runs one past the last argument: with two arguments, %1 and %2 must each occur once and %3
      // not at all.
      for (std::size_t i = 1; i <= entry.args.size() + 1; ++i) {
        auto placeholder = QStringLiteral("%%1").arg(i);
        EXPECT_EQ(text.count(placeholder), i <= entry.args.size() ? 1 : 0)
            << placeholder.toStdString();
      }
    }
  }
}

}  // namespace
}  // namespace tarn::locale
