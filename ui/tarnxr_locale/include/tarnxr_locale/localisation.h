#pragma once

// The current interface language: resolved from the stored choice, the system's preferred
// languages and English, loaded from the id-based translations and installed on the application.
// Texts are looked up with qtTrId (C++) or qsTrId (QML); `text` fills the arguments in one pass.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTranslator>

#include <expected>
#include <functional>
#include <memory>
#include <optional>

namespace tarn::locale {

// The language code of a locale name ("de_DE.UTF-8", "zh-Hant-TW", "iw"), lower case, with
// deprecated codes replaced by their current ones ("iw" -> "he", "in" -> "id", ...).
QString language_code(QStringView locale_name);

// True for de, en, es, fr, ja, ru and zh (after normalisation).
bool is_supported(QStringView locale_name);

// The first supported language among the preferred one, the system's languages in their order,
// and English.
QString resolve_language(const std::optional<QString>& preferred,
                         const QStringList& system_languages);

// Replaces every %1..%n of `text` by args[n-1] in one pass, so an argument that itself holds
// "%1" stays as it is. Placeholders without an argument are left unchanged.
QString fill(const QString& text, const QStringList& args);

// The current text of `id` with its arguments filled in.
QString text(const char* id, const QStringList& args = {});

// The holder of the current localisation (`S`): preheat replaces the installed translators.
class Localisation : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString currentCode READ currentCode NOTIFY changed)

 public:
  using SystemLanguages = std::function<QStringList()>;

  // `system_languages` defaults to the platform's preferred UI languages.
  explicit Localisation(SystemLanguages system_languages = {}, QObject* parent = nullptr);
  ~Localisation() override;

  // Remembers the preferred language (none: follow the system), resolves the language and
  // installs its texts and the toolkit's own texts for it.
  std::expected<void, QString> preheat(const std::optional<QString>& preferred);

  // The language code whose texts are installed; empty before the first preheat.
  QString currentCode() const { return current_code_; }
  const std::optional<QString>& preheat_locale() const { return preheat_locale_; }

  // For the screens: qsTrId gives the text, fill its arguments.
  Q_INVOKABLE QString fill(const QString& text, const QStringList& args) const {
    return locale::fill(text, args);
  }

 signals:
  void changed();

 private:
  SystemLanguages system_languages_;
  std::optional<QString> preheat_locale_;
  QString current_code_;
  std::unique_ptr<QTranslator> texts_;
  std::unique_ptr<QTranslator> toolkit_texts_;
};

}  // namespace tarn::locale
