/*
 * Decides when the support prompt is due from counters and dates kept in the UsageStore, and opens
 * support pages through the desktop. A launch has to be recorded before the prompt is asked about,
 * as the decision rests on the launch count. Asking is not a plain query: a true answer stores the
 * time, so a second call soon after gives false.
 */
#include "app/services/user_feedback_service.h"

#include <QDebug>
#include <QDesktopServices>
#include <QRegularExpression>

#include "app/services/usage_store.h"
#include "tarn_common/log.h"

namespace tarn::app {

namespace {

constexpr const char* kTimesLaunched = "should_review_times_launched";
constexpr const char* kFirstLaunchDate = "should_review_first_launch_date";
constexpr const char* kShouldReview = "should_review_should_review";
constexpr const char* kCoolDown = "should_review_in_times_launched_cool_down_mode";
constexpr const char* kLastReturnedTrue = "should_review_last_returned_true";

constexpr qint64 kMsPerDay = 24LL * 60 * 60 * 1000;

}  // namespace

QString review_date_text(const QDateTime& time) {
  // QDateTime holds milliseconds, so the fixed zeros fill the fraction up to six digits.
  return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + QStringLiteral("000");
}

std::optional<QDateTime> parse_review_date(const QString& text) {
  static const QRegularExpression form(
      QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})[ T](\d{2}):(\d{2}):(\d{2})(?:\.(\d{1,6}))?$)"));
  const QRegularExpressionMatch match = form.match(text.trimmed());
  if (!match.hasMatch()) return std::nullopt;
  auto part = [&](int index) { return match.captured(index).toInt(); };
  // Padding on the right keeps the fraction's value: ".5" becomes "500000" and then 500 ms. Digits
  // past the third are dropped, and a missing fraction gives 0.
  const QString fraction = match.captured(7).leftJustified(6, u'0');
  const QDate date(part(1), part(2), part(3));
  const QTime time(part(4), part(5), part(6), fraction.left(3).toInt());
  if (!date.isValid() || !time.isValid()) return std::nullopt;
  // The text carries no zone, so it is read as local time.
  return QDateTime(date, time);
}

void AppReviewTracker::recordLaunch() {
  store_.set_integer(kTimesLaunched, store_.integer(kTimesLaunched).value_or(0) + 1);
  if (!store_.text(kFirstLaunchDate)) store_.set_text(kFirstLaunchDate, review_date_text(clock_()));
}

bool AppReviewTracker::shouldReview() {
  // An unset flag counts as true; just a stored false turns the prompt off.
  if (!store_.flag(kShouldReview).value_or(true)) return false;
  const QDateTime now = clock_();
  if (!store_.text(kFirstLaunchDate)) store_.set_text(kFirstLaunchDate, review_date_text(now));
  const std::int64_t launches = store_.integer(kTimesLaunched).value_or(1);
  // Before the first prompt any count from 8 up will do, so a check missed at launch 8 still
  // succeeds at 9. Afterwards the count must fit the step: launch 12 passes with (12 - 8) % 4 = 0,
  // launch 13 leaves 1 and is refused.
  if (!store_.flag(kCoolDown).value_or(false)) {
    if (launches < kFirstPrompt) return false;
    // Set before the date test, so when that test refuses, the next chance follows the
    // every-fourth rule.
    store_.set_flag(kCoolDown, true);
  } else if (launches <= kFirstPrompt || (launches - kFirstPrompt) % kPromptEvery != 0) {
    return false;
  }
  // A prompt shown 20 hours ago gives 72,000,000 / 86,400,000 = 0 days and is refused.
  if (auto last_text = store_.text(kLastReturnedTrue)) {
    const std::optional<QDateTime> last = parse_review_date(*last_text);
    if (!last) {
      log::error(QStringLiteral("The last review prompt's date cannot be read: ") + *last_text);
      return false;
    }
    // Whole days, cut toward zero.
    if (last->msecsTo(now) / kMsPerDay == 0) return false;
  }
  store_.set_text(kLastReturnedTrue, review_date_text(now));
  return true;
}

void SupportLinks::openWebSite() const {
  QDesktopServices::openUrl(QUrl(endpoints_.web_site));
}

void SupportLinks::openDocs() const {
  QDesktopServices::openUrl(endpoints_.getting_started_url());
}

void SupportLinks::openDocsPage(const QString& path) const {
  QDesktopServices::openUrl(endpoints_.docs_page(path));
}

void SupportLinks::openFeatures() const {
  QDesktopServices::openUrl(endpoints_.features_url());
}

void SupportLinks::openDriverSource() const {
  QDesktopServices::openUrl(QUrl(endpoints_.driver_source_page));
}

void SupportLinks::openDonationPage() const {
  const QUrl page(endpoints_.donation_page);
  if (!QDesktopServices::openUrl(page))
    qDebug().noquote() << QStringLiteral("Error: cannot open ") + page.toString();
}

}  // namespace tarn::app
