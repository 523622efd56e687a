/*
 * Keeps the fixed list of selectable languages and hands it to C++ callers as LangVo entries and
 * to the screens as variant maps. Lookups by name go through language_code first, so "de_AT" and
 * "de" reach the same entry. AppLocales holds no data of its own; its methods pass on to the
 * namespace functions.
 */
#include "tarnxr_locale/app_locales.h"

#include <QVariantMap>

#include "tarnxr_locale/localisation.h"

namespace tarn::locale {

const std::array<LangVo, 7>& languages() {
  // Built once on the first call, so the reference stays valid for later callers. A language added
  // here also needs its code in kLanguageCodes, or is_supported turns it down.
  static const std::array<LangVo, 7> entries = {{
      {QStringLiteral("English"), QStringLiteral("English"), QStringLiteral("en"),
       QStringLiteral("🇬🇧")},
      {QStringLiteral("中文"), QStringLiteral("Chinese Simplified"), QStringLiteral("zh"),
       QStringLiteral("🇨🇳")},
      {QStringLiteral("日本語"), QStringLiteral("Japanese"), QStringLiteral("ja"),
       QStringLiteral("🇯🇵")},
      {QStringLiteral("Deutsch"), QStringLiteral("German"), QStringLiteral("de"),
       QStringLiteral("🇩🇪")},
      {QStringLiteral("Español"), QStringLiteral("Spanish"), QStringLiteral("es"),
       QStringLiteral("🇪🇸")},
      {QStringLiteral("Français"), QStringLiteral("French"), QStringLiteral("fr"),
       QStringLiteral("🇫🇷")},
      {QStringLiteral("Русский"), QStringLiteral("Russian"), QStringLiteral("ru"),
       QStringLiteral("🇷🇺")},
  }};
  return entries;
}

QString LangVo::text() const {
  return QStringLiteral("LangVo {nativeName: \"%1\", englishName: \"%2\", locale: %3, emoji: %4}")
      .arg(native_name, english_name, code, flag_char);
}

std::optional<LangVo> language_of(QStringView locale_name) {
  QString code = language_code(locale_name);
  for (const auto& entry : languages()) {
    if (entry.code == code) return entry;
  }
  return std::nullopt;
}

QVariantList AppLocales::languages() const {
  QVariantList list;
  // The qualifier is needed: a bare languages() would find this member instead of the list.
  for (const auto& entry : locale::languages()) {
    list.append(QVariantMap{{QStringLiteral("nativeName"), entry.native_name},
                            {QStringLiteral("englishName"), entry.english_name},
                            {QStringLiteral("code"), entry.code},
                            {QStringLiteral("flag"), entry.flag_char}});
  }
  return list;
}

QString AppLocales::nameOf(const QString& stored_code) const {
  auto entry = language_of(stored_code);
  // Without an entry the label is the normalised code, not the stored string: "pt_BR" shows "pt".
  return entry ? entry->native_name : language_code(stored_code);
}

QString AppLocales::normalisedCode(const QString& locale_name) const {
  return language_code(locale_name);
}

}  // namespace tarn::locale
