#pragma once

// Links of the scheme "tarnxr" reach the UI host on its command line and, from a second start,
// forwarded by the runner. The service takes the starting link once and every later one; what a
// link starts (game mode) is not built yet, so each link is logged.

#include <QObject>
#include <QString>
#include <QStringList>

namespace tarn::app {

class DeepLinkService : public QObject {
  Q_OBJECT

 public:
  explicit DeepLinkService(QStringList start_arguments, QObject* parent = nullptr);

  // Logs the starting link and handles it after the first frame.
  void init();
  // The arguments of a later start of the program.
  void receive(const QStringList& arguments);

 signals:
  void linkReceived(const QString& link);

 private:
  void handle(const QString& link);

  QStringList start_arguments_;
};

}  // namespace tarn::app
