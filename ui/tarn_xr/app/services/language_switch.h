#pragma once

// Choosing the interface language on the language page: the choice is stored (none follows the
// system), the texts of the resolved language are installed, and the screens show them at once.

#include <QObject>
#include <QString>

namespace tarn::locale {
class Localisation;
}

namespace tarn::app {

class StorageService;

class LanguageSwitch : public QObject {
  Q_OBJECT

 public:
  LanguageSwitch(StorageService& storage, locale::Localisation& localisation,
                 QObject* parent = nullptr)
      : QObject(parent), storage_(storage), localisation_(localisation) {}

  // `code` empty: follow the system.
  Q_INVOKABLE void select(const QString& code);

 private:
  StorageService& storage_;
  locale::Localisation& localisation_;
};

}  // namespace tarn::app
