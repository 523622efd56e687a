#pragma once

// The analytics client: events wait in the usage store (at most kQueueLimit, the oldest dropped
// first) and go out as one JSON batch, POSTed with the application key, once a minute. Without
// an endpoint nothing is queued or sent. Failures go to the debug console only and the batch
// stays queued for the next minute; tracking never waits.
//
//   {"app_key":"...","events":[{"event":"ar_devices","properties":{"brand":"XREAL",...},
//                               "time":"2025-03-07T09:05:41.123Z"}]}

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <map>
#include <string>

class QNetworkReply;

namespace tarn::app {

class UsageStore;

class TarnAnalytics : public QObject {
  Q_OBJECT

 public:
  using Properties = std::map<std::string, std::string>;
  // Calls `tick` every kBatchInterval for as long as `owner` lives.
  using Schedule = std::function<void(QObject& owner, std::function<void()> tick)>;

  static constexpr std::size_t kQueueLimit = 200;
  static constexpr std::chrono::seconds kBatchInterval{60};

  TarnAnalytics(UsageStore& store, QUrl endpoint, QString key, Schedule schedule = every_minute(),
                QObject* parent = nullptr);
  ~TarnAnalytics() override;

  // Starts the minute's schedule.
  void init();
  void track(const std::string& event, const Properties& properties);
  // What the schedule runs: sends what is queued, unless a batch is still on its way.
  void send_batch();

  static Schedule every_minute();

 signals:
  // A batch's transfer ended, delivered or not.
  void batchFinished(bool delivered);

 private:
  void on_batch_finished();

  UsageStore& store_;
  QUrl endpoint_;
  QString key_;
  Schedule schedule_;
  QNetworkAccessManager network_;
  QPointer<QNetworkReply> reply_;
  QStringList in_flight_;
};

}  // namespace tarn::app
