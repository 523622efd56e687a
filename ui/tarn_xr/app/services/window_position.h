#pragma once

// Bringing the main window to the display under the mouse pointer: the choice of display and the
// window's new top-left corner as a pure function of the screen list, and the move itself.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>
#include <vector>

class QWindow;

namespace tarn::app {

struct DisplayArea {
  QString name;
  QRect geometry;                // full size at its position
  std::optional<QRect> visible;  // the available area, when the platform reports one
};

struct WindowPlacement {
  QPoint top_left;
  QStringList log_lines;  // info lines, in order
};

// Centres a window of `window_size` on the display that contains `cursor` (left and top edges
// inclusive, right and bottom exclusive); outside every display on the one whose centre is
// nearest (the first on a tie), with a single display on the primary one. `primary` indexes
// `displays`; an empty list places the window at (0, 0).
WindowPlacement calcWindowPositionType(const std::vector<DisplayArea>& displays,
                                       std::size_t primary, QPoint cursor, QSize window_size);

// Shows and raises `window` and centres it on the pointer's display (the platform's screens).
void moveWindowToCurrentCursorPosition(QWindow& window);

}  // namespace tarn::app
