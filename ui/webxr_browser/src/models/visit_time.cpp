/*
 * Turns the time between a visit and now into a localised relative text, or into a plain
 * year-month-day date from seven days on.
 */
#include "webxr_browser/visit_time.h"

#include "tarnxr_locale/localisation.h"

namespace webxr {

QString formatVisitedAt(const QDateTime& visitedAt, const QDateTime& now) {
  constexpr qint64 kMinute = 60'000'000;
  constexpr qint64 kHour = 60 * kMinute;
  constexpr qint64 kDay = 24 * kHour;
  // Counted in microseconds to match the constants. A visit later than now gives a negative value
  // and so reads as "just now"; 90 minutes divides down to 1 hour.
  const qint64 elapsed = visitedAt.msecsTo(now) * 1000;
  if (elapsed < kMinute) return tarn::locale::text("webxrTimeJustNow");
  if (elapsed < kHour)
    return tarn::locale::text("webxrTimeMinutesAgo", {QString::number(elapsed / kMinute)});
  if (elapsed < kDay)
    return tarn::locale::text("webxrTimeHoursAgo", {QString::number(elapsed / kHour)});
  if (elapsed / kDay < 7)
    return tarn::locale::text("webxrTimeDaysAgo", {QString::number(elapsed / kDay)});
  const QDate date = visitedAt.date();
  return QStringLiteral("%1-%2-%3")
      .arg(date.year())
      .arg(date.month(), 2, 10, QLatin1Char('0'))
      .arg(date.day(), 2, 10, QLatin1Char('0'));
}

}  // namespace webxr
