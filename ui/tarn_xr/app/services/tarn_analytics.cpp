/*
 * Events are kept as JSON texts in the usage store and leave it after a batch that holds them was
 * delivered, or when the queue overflows. track() appends to the stored queue, and the schedule
 * set up by init() runs send_batch(), which posts a snapshot of it. reply_ doubles as the busy
 * flag and in_flight_ remembers the posted texts until on_batch_finished() takes them out of the
 * store.
 */
#include "app/services/tarn_analytics.h"

#include <QDateTime>
#include <QDebug>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <vector>

#include "app/services/usage_store.h"
#include "json/json.h"

namespace tarn::app {

namespace {

constexpr const char* kQueue = "analytics_queue";
// A stalled transfer has to end, because send_batch() does nothing while reply_ is set.
constexpr int kTransferTimeoutMs = 30'000;

struct AnalyticsEvent {
  std::string event;
  std::map<std::string, std::string> properties;
  std::string time;
};

struct AnalyticsBatch {
  std::string app_key;
  std::vector<AnalyticsEvent> events;
};

}  // namespace

}  // namespace tarn::app

// A specialisation of json::Describe cannot be declared inside tarn::app, hence the namespace is
// closed here and reopened below.
template <>
struct json::Describe<tarn::app::AnalyticsEvent> {
  using T = tarn::app::AnalyticsEvent;
  static constexpr std::string_view name = "AnalyticsEvent";
  static constexpr auto fields = std::tuple{
      field("event", &T::event), field("properties", &T::properties), field("time", &T::time)};
};

template <>
struct json::Describe<tarn::app::AnalyticsBatch> {
  using T = tarn::app::AnalyticsBatch;
  static constexpr std::string_view name = "AnalyticsBatch";
  static constexpr auto fields =
      std::tuple{field("app_key", &T::app_key), field("events", &T::events)};
};

namespace tarn::app {

TarnAnalytics::TarnAnalytics(UsageStore& store, QUrl endpoint, QString key, Schedule schedule,
                             QObject* parent)
    : QObject(parent),
      store_(store),
      endpoint_(std::move(endpoint)),
      key_(std::move(key)),
      schedule_(std::move(schedule)) {}

TarnAnalytics::~TarnAnalytics() {
  if (reply_) {
    // abort() emits finished(), so without the disconnect first on_batch_finished() would run from
    // within the destructor. The events stay in the store.
    reply_->disconnect(this);
    reply_->abort();
  }
}

TarnAnalytics::Schedule TarnAnalytics::every_minute() {
  return [](QObject& owner, std::function<void()> tick) {
    // The timer is a child of the owner and dies with it, so no tick can reach a destroyed object.
    auto* timer = new QTimer(&owner);
    QObject::connect(timer, &QTimer::timeout, &owner, std::move(tick));
    timer->start(kBatchInterval);
  };
}

void TarnAnalytics::init() {
  if (endpoint_.isEmpty()) return;
  schedule_(*this, [this] { send_batch(); });
}

void TarnAnalytics::track(const std::string& event, const Properties& properties) {
  if (endpoint_.isEmpty()) return;
  const std::string time =
      QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
  QStringList queue = store_.texts(kQueue);
  queue.append(QString::fromStdString(json::to_json(AnalyticsEvent{event, properties, time})));
  // With 200 events stored, the new one makes 201 and the oldest goes. It may belong to the batch
  // on its way; removeOne() then simply finds nothing.
  while (static_cast<std::size_t>(queue.size()) > kQueueLimit)
    queue.removeFirst();
  store_.set_texts(kQueue, queue);
  emit batchFinished(true);
}

void TarnAnalytics::send_batch() {
  if (reply_ || endpoint_.isEmpty()) return;
  const QStringList queue = store_.texts(kQueue);
  if (queue.isEmpty()) return;
  AnalyticsBatch batch{key_.toStdString(), {}};
  for (const QString& text : queue) {
    // A text that does not parse is left out of the batch but still counts as sent through
    // in_flight_, so a delivered batch clears it from the queue too.
    if (auto event = json::from_json<AnalyticsEvent>(text.toStdString()))
      batch.events.push_back(std::move(*event));
  }
  QNetworkRequest request(endpoint_);
  request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
  request.setTransferTimeout(kTransferTimeoutMs);
  in_flight_ = queue;
  reply_ = network_.post(request, QByteArray::fromStdString(json::to_json(batch)));
  connect(reply_, &QNetworkReply::finished, this, &TarnAnalytics::on_batch_finished);
}

void TarnAnalytics::on_batch_finished() {
  QNetworkReply* reply = reply_;
  // Cleared before batchFinished is emitted, so a handler may call send_batch() at once. The reply
  // itself lives until the event loop runs again, so it can still be read below.
  reply_ = nullptr;
  reply->deleteLater();
  const QStringList sent = std::exchange(in_flight_, {});
  if (reply->error() != QNetworkReply::NoError) {
    qDebug().noquote() << QStringLiteral("Analytics: the batch was not sent: ") +
                              reply->errorString();
    emit batchFinished(false);
    return;
  }
  // Events tracked meanwhile stay.
  QStringList queue = store_.texts(kQueue);
  // Matching goes by text, not by position, since track() may have dropped events from the front:
  // with A and B sent and B and C now stored, C remains.
  for (const QString& event : sent)
    queue.removeOne(event);
  store_.set_texts(kQueue, queue);
  emit batchFinished(true);
}

}  // namespace tarn::app
