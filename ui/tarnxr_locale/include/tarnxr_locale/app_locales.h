#pragma once

// The selectable interface languages in menu order (en, zh, ja, de, es, fr, ru).

#include <QLocale>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <array>
#include <optional>

namespace tarn::locale {

struct LangVo {
  QString native_name;
  QString english_name;
  QString code;
  QString flag_char;

  QLocale locale() const { return QLocale(code); }
  // LangVo {nativeName: "English", englishName: "English", locale: en, emoji: 🇬🇧}
  QString text() const;
  bool operator==(const LangVo&) const = default;
};

// The seven languages in menu order.
const std::array<LangVo, 7>& languages();

// The entry of a locale name: the one whose code equals the name's normalised language code
// ("de_AT" gives German), or none ("pt").
std::optional<LangVo> language_of(QStringView locale_name);

// The languages for the screens: `languages` as maps of nativeName, englishName, code and flag;
// `nameOf` the label of a stored code (the native name, or the code itself when no entry has it).
class AppLocales : public QObject {
  Q_OBJECT
  Q_PROPERTY(QVariantList languages READ languages CONSTANT)

 public:
  using QObject::QObject;

  QVariantList languages() const;
  Q_INVOKABLE QString nameOf(const QString& stored_code) const;
  Q_INVOKABLE QString normalisedCode(const QString& locale_name) const;
};

}  // namespace tarn::locale
