#pragma once

// How long ago a page was visited, as the history sheet shows it.

#include <QDateTime>
#include <QString>

namespace webxr {

// Under a minute (or in the future): "Just now"; then whole minutes, hours, and one to six days
// ago; from seven days on the date of the visit as 2025-03-07.
QString formatVisitedAt(const QDateTime& visitedAt, const QDateTime& now);

}  // namespace webxr
