#pragma once

// The launch counter behind the support prompt (AppReviewTracker), the service the dashboard
// asks (UserFeedbackService), and the maker's pages the support buttons open (SupportLinks).

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

#include "app/services/endpoints.h"

namespace tarn::app {

class UsageStore;

// "2025-03-07 09:05:41.123456" (local time, microseconds).
QString review_date_text(const QDateTime& time);
std::optional<QDateTime> parse_review_date(const QString& text);

class AppReviewTracker {
 public:
  using Clock = std::function<QDateTime()>;

  static constexpr int kFirstPrompt = 8;
  static constexpr int kPromptEvery = 4;

  explicit AppReviewTracker(UsageStore& store, Clock clock = &QDateTime::currentDateTime)
      : store_(store), clock_(std::move(clock)) {}

  // Counts one launch; the first one also stores its date.
  void recordLaunch();
  // At the 8th launch, then every 4th from the 12th, never twice within 24 hours, never once
  // "should_review_should_review" is false. A stored date that cannot be read answers false.
  bool shouldReview();

 private:
  UsageStore& store_;
  Clock clock_;
};

class UserFeedbackService : public QObject {
  Q_OBJECT

 public:
  explicit UserFeedbackService(UsageStore& store,
                               AppReviewTracker::Clock clock = &QDateTime::currentDateTime,
                               QObject* parent = nullptr)
      : QObject(parent), tracker_(store, std::move(clock)) {}

  // Records this launch.
  void init() { tracker_.recordLaunch(); }
  // Whether the dashboard shows the support dialog now (counts as shown when true).
  Q_INVOKABLE bool shouldReview() { return tracker_.shouldReview(); }

 private:
  AppReviewTracker tracker_;
};

// Opens the maker's pages in the system's browser.
class SupportLinks : public QObject {
  Q_OBJECT

 public:
  explicit SupportLinks(Endpoints endpoints, QObject* parent = nullptr)
      : QObject(parent), endpoints_(std::move(endpoints)) {}

  // Failures to open are ignored.
  Q_INVOKABLE void openWebSite() const;
  Q_INVOKABLE void openDocs() const;
  // The documentation's page at `path` ("/docs/features/steamvr").
  Q_INVOKABLE void openDocsPage(const QString& path) const;
  Q_INVOKABLE void openFeatures() const;
  Q_INVOKABLE void openDriverSource() const;
  // Failures go to the debug console as "Error: " and why.
  Q_INVOKABLE void openDonationPage() const;

 private:
  Endpoints endpoints_;
};

}  // namespace tarn::app
