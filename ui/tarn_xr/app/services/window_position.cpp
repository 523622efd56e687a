/*
 * Centres a window on the display that holds the cursor, or on the closest one when none does. The
 * choice is a calculation on plain rectangles that returns the position together with its log
 * lines. The function that moves the window gathers the screens and the cursor from Qt, writes
 * those lines to the log and applies the position.
 */
#include "app/services/window_position.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>

#include "tarn_common/log.h"

namespace tarn::app {

namespace {

// The display's rectangle for the cursor test: its visible position, its full size.
QRect test_rect(const DisplayArea& display) {
  // A 1920x1080 display with a 30-pixel bar at the top gives the rectangle (0, 30, 1920, 1080).
  const QPoint position = display.visible ? display.visible->topLeft() : QPoint(0, 0);
  return QRect(position, display.geometry.size());
}

QString rect_text(const QRect& rect) {
  return QStringLiteral("Rect(%1, %2, %3, %4)")
      .arg(rect.left())
      .arg(rect.top())
      .arg(rect.width())
      .arg(rect.height());
}

// The right and bottom edges are outside, so with displays meeting at x = 1920 that column belongs
// to the right one alone.
bool contains(const QRect& rect, QPoint point) {
  return point.x() >= rect.left() && point.x() < rect.left() + rect.width() &&
         point.y() >= rect.top() && point.y() < rect.top() + rect.height();
}

double centre_distance(const QRect& rect, QPoint point) {
  const double cx = rect.left() + rect.width() / 2.0;
  const double cy = rect.top() + rect.height() / 2.0;
  return std::hypot(cx - point.x(), cy - point.y());
}

}  // namespace

WindowPlacement calcWindowPositionType(const std::vector<DisplayArea>& displays,
                                       std::size_t primary, QPoint cursor, QSize window_size) {
  WindowPlacement placement;
  // Also covers an empty list; the default placement comes back without log lines.
  if (primary >= displays.size()) return placement;
  auto& log = placement.log_lines;
  log.append(QStringLiteral("Cursor Screen Point: Offset(%1, %2)").arg(cursor.x()).arg(cursor.y()));

  const DisplayArea* chosen = nullptr;
  for (const DisplayArea& display : displays) {
    const QRect rect = test_rect(display);
    const bool inside = contains(rect, cursor);
    log.append(QStringLiteral("Display ") + display.name + QStringLiteral(": ") + rect_text(rect) +
               QStringLiteral(" contains cursor: ") +
               (inside ? QStringLiteral("true") : QStringLiteral("false")));
    if (inside) {
      chosen = &display;
      // When rectangles overlap, the first display in the list wins.
      break;
    }
  }
  if (!chosen) {
    log.append(QStringLiteral("No display found for cursor position, using primary display"));
    chosen = &displays[primary];
    // Take two 1920x1080 displays side by side and the cursor at (2000, -10). The centres (960,
    // 540) and (2880, 540) are about 1176 and 1038 away, so the second is chosen.
    if (displays.size() > 1) {
      const DisplayArea* closest = &displays.front();
      double best = centre_distance(test_rect(*closest), cursor);
      for (const DisplayArea& display : displays) {
        const double distance = centre_distance(test_rect(display), cursor);
        // The strict comparison leaves a tie with the display listed earlier.
        if (distance < best) {
          best = distance;
          closest = &display;
        }
      }
      chosen = closest;
      if (closest != &displays[primary])
        log.append(QStringLiteral("Using closest display: %1 (distance: %2)")
                       .arg(closest->name)
                       .arg(best));
    }
  }

  const QRect area =
      chosen->visible ? *chosen->visible : QRect(QPoint(0, 0), chosen->geometry.size());
  // An 800x600 window in an area of 1920x1050 at (0, 30) lands at (560, 255). A window larger than
  // the area gets a negative offset and sticks out on both sides.
  placement.top_left = QPoint(area.left() + (area.width() - window_size.width()) / 2,
                              area.top() + (area.height() - window_size.height()) / 2);
  return placement;
}

void moveWindowToCurrentCursorPosition(QWindow& window) {
  // Shown before it is measured, since the frame's size may not be known until the window exists
  // on the platform.
  window.show();
  window.raise();
  window.requestActivate();
  std::vector<DisplayArea> displays;
  for (QScreen* screen : QGuiApplication::screens())
    displays.push_back({screen->name(), screen->geometry(), screen->availableGeometry()});
  // indexOf gives -1 when the primary screen is not in the list; the first one then stands in, and
  // the cast below never sees a negative number.
  const qsizetype primary =
      std::max<qsizetype>(0, QGuiApplication::screens().indexOf(QGuiApplication::primaryScreen()));
  WindowPlacement placement = calcWindowPositionType(displays, static_cast<std::size_t>(primary),
                                                     QCursor::pos(), window.frameGeometry().size());
  for (const QString& line : placement.log_lines)
    log::info(line);
  // Places the frame's corner and not the content's, to match the frame size used for centring.
  window.setFramePosition(placement.top_left);
}

}  // namespace tarn::app
