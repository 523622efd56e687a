/*
 * Chooses the interface language, installs its translators on the application and fills arguments
 * into looked-up texts. preheat drives the choice: resolve_language picks a code by way of
 * is_supported and language_code, the .qm resource of that code is loaded, and the new translators
 * take the place of the old ones. text depends on that state through qtTrId, which gives back the
 * id itself while no installed translator knows it.
 */
#include "tarnxr_locale/localisation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

#include <array>
#include <utility>

#include "tarnxr_locale/text_table.h"

namespace tarn::locale {

namespace {

// Deprecated ISO 639 codes and their current forms (IANA language subtag registry).
constexpr std::array<std::pair<const char*, const char*>, 5> kDeprecatedCodes = {{
    {"in", "id"},
    {"iw", "he"},
    {"ji", "yi"},
    {"jw", "jv"},
    {"mo", "ro"},
}};

QStringList platform_languages() {
  return QLocale::system().uiLanguages();
}

}  // namespace

QString language_code(QStringView locale_name) {
  // The name is cut at its first character that is not a letter, so "iw-IL" becomes "iw" and then
  // "he". An empty name, or one starting with a digit, gives an empty code.
  qsizetype end = 0;
  while (end < locale_name.size() && locale_name[end].isLetter())
    ++end;
  QString code = locale_name.first(end).toString().toLower();
  for (const auto& [old_code, current] : kDeprecatedCodes) {
    if (code == QLatin1String(old_code)) return QString::fromLatin1(current);
  }
  return code;
}

bool is_supported(QStringView locale_name) {
  QString code = language_code(locale_name);
  for (auto supported : kLanguageCodes) {
    if (code == QLatin1String(supported.data(), static_cast<qsizetype>(supported.size()))) {
      return true;
    }
  }
  return false;
}

QString resolve_language(const std::optional<QString>& preferred,
                         const QStringList& system_languages) {
  QStringList candidates;
  if (preferred && !preferred->isEmpty()) candidates << *preferred;
  candidates << system_languages << QStringLiteral("en");
  // With "pt" preferred and "pt-BR", "de-AT" from the system, the result is "de". English closes
  // the list, so the loop finds a language as long as kLanguageCodes holds "en".
  for (const auto& candidate : candidates) {
    if (is_supported(candidate)) return language_code(candidate);
  }
  return QStringLiteral("en");
}

QString fill(const QString& text, const QStringList& args) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != u'%' || i + 1 >= text.size() || !text[i + 1].isDigit()) {
      out += text[i];
      continue;
    }
    qsizetype end = i + 1;
    int number = 0;
    // At most two digits are read, so "%123" is argument 12 followed by "3".
    while (end < text.size() && text[end].isDigit() && end - i <= 2) {
      number = number * 10 + text[end].digitValue();
      ++end;
    }
    if (number >= 1 && number <= args.size()) {
      out += args[number - 1];
    } else {
      out += text.mid(i, end - i);
    }
    // The loop's own ++i then moves to the first character after the placeholder.
    i = end - 1;
  }
  return out;
}

QString text(const char* id, const QStringList& args) {
  return fill(qtTrId(id), args);
}

// An empty function would throw when preheat calls it, so the platform's list stands in.
Localisation::Localisation(SystemLanguages system_languages, QObject* parent)
    : QObject(parent),
      system_languages_(system_languages ? std::move(system_languages) : platform_languages) {}

Localisation::~Localisation() {
  if (texts_) QCoreApplication::removeTranslator(texts_.get());
  if (toolkit_texts_) QCoreApplication::removeTranslator(toolkit_texts_.get());
}

std::expected<void, QString> Localisation::preheat(const std::optional<QString>& preferred) {
  preheat_locale_ = preferred;
  QString code = resolve_language(preferred, system_languages_());

  auto texts = std::make_unique<QTranslator>();
  // A failed load returns before the installed translators are touched: the old texts and
  // current_code_ stay and changed is not emitted, though preheat_locale_ already holds the new
  // choice.
  if (!texts->load(QStringLiteral(":/tarnxr_locale/tarnxr_%1.qm").arg(code))) {
    return std::unexpected(
        QStringLiteral("the texts of the language %1 cannot be loaded").arg(code));
  }
  // The toolkit's own texts are optional: Qt's translations may not be installed.
  auto toolkit_texts = std::make_unique<QTranslator>();
  bool toolkit_loaded = toolkit_texts->load(QStringLiteral("qtbase_%1").arg(code),
                                            QLibraryInfo::path(QLibraryInfo::TranslationsPath));

  if (texts_) QCoreApplication::removeTranslator(texts_.get());
  if (toolkit_texts_) QCoreApplication::removeTranslator(toolkit_texts_.get());
  texts_ = std::move(texts);
  toolkit_texts_ = toolkit_loaded ? std::move(toolkit_texts) : nullptr;
  // The translator installed last is asked first: ours before the toolkit's.
  if (toolkit_texts_) QCoreApplication::installTranslator(toolkit_texts_.get());
  QCoreApplication::installTranslator(texts_.get());
  // Set before the signal, so that a slot reading currentCode gets the new language.
  current_code_ = code;
  emit changed();
  return {};
}

}  // namespace tarn::locale
