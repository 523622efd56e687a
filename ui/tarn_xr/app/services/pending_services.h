#pragma once

// Singletons whose work is not built yet. Each has its place in the start-up order and in the
// service locator, says so in the log when it is initialised, and reports `available` false;
// none pretends to do its work.

#include <QObject>
#include <QString>

namespace tarn::app {

class PendingService : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool available READ available CONSTANT)
  Q_PROPERTY(QString status READ status CONSTANT)

 public:
  explicit PendingService(QString name, QObject* parent = nullptr)
      : QObject(parent), name_(std::move(name)) {}

  bool available() const { return false; }
  QString status() const { return name_ + QStringLiteral(" is not there yet"); }
  const QString& name() const { return name_; }
  // Logs that the service is not there yet.
  void init() const;

 private:
  QString name_;
};

#define TARN_PENDING_SERVICE(Name)                                              \
  class Name : public PendingService {                                          \
   public:                                                                      \
    explicit Name(QObject* parent = nullptr) : PendingService(#Name, parent) {} \
  };

TARN_PENDING_SERVICE(PolyHavenService)

#undef TARN_PENDING_SERVICE

}  // namespace tarn::app
