#pragma once

// The contrast of every shown text as drawn: the text's colour against the background at its
// place in a grab of the window, by the WCAG 2 formula.

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarn::app {

// WCAG 2's relative luminance of an sRGB colour.
inline double relative_luminance(QRgb rgb) {
  auto channel = [](int value) {
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

inline double contrast_ratio(QRgb a, QRgb b) {
  const double la = relative_luminance(a);
  const double lb = relative_luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct TextContrast {
  QString text;
  double ratio = 0;
};

// In the text's box: the background is its most frequent colour, the text's colour the pixel
// that differs most from it (a glyph's fully covered pixels carry its colour). None: nothing is
// drawn there (a text clipped away), or no pixel has the text's colour `ink` laid over that
// background (the text lies under something drawn over it).
inline std::optional<double> drawn_contrast(const QImage& shot, const QRect& box,
                                            const QColor& ink = {}) {
  std::map<QRgb, int> counts;
  for (int y = box.top(); y <= box.bottom(); ++y) {
    for (int x = box.left(); x <= box.right(); ++x)
      ++counts[shot.pixel(x, y) | 0xFF000000u];
  }
  if (counts.size() < 2) return std::nullopt;
  const QRgb background =
      std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
        return a.second < b.second;
      })->first;
  if (ink.isValid()) {
    auto laid = [&](int text, int under) {
      return static_cast<int>(std::lround(ink.alphaF() * text + (1 - ink.alphaF()) * under));
    };
    const QRgb expected =
        qRgb(laid(ink.red(), qRed(background)), laid(ink.green(), qGreen(background)),
             laid(ink.blue(), qBlue(background)));
    auto near = [expected](QRgb colour) {
      return std::abs(qRed(colour) - qRed(expected)) <= 24 &&
             std::abs(qGreen(colour) - qGreen(expected)) <= 24 &&
             std::abs(qBlue(colour) - qBlue(expected)) <= 24;
    };
    if (std::none_of(counts.begin(), counts.end(), [&](const auto& c) { return near(c.first); }))
      return std::nullopt;
  }
  double best = 1.0;
  for (const auto& [colour, count] : counts)
    best = std::max(best, contrast_ratio(colour, background));
  return best;
}

// The shown texts of `root`'s tree (opaque, on the window, not empty) under `minimum`. A disabled
// control's texts are left out: WCAG asks no contrast of an inactive control.
inline std::vector<TextContrast> texts_under(QQuickItem* root, const QImage& shot,
                                             double minimum = 4.5) {
  std::vector<TextContrast> low;
  // Each item with what its clipping ancestors leave of the window.
  const QRect window(QPoint(0, 0), shot.size());
  std::vector<std::pair<QQuickItem*, QRect>> pending{{root, window}};
  while (!pending.empty()) {
    auto [item, shown] = pending.back();
    pending.pop_back();
    if (!item->isVisible() || item->opacity() < 0.99 || !item->isEnabled()) continue;
    if (item->clip())
      shown &= item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toAlignedRect();
    for (QQuickItem* child : item->childItems())
      pending.emplace_back(child, shown);
    if (!item->inherits("QQuickText")) continue;
    const QString text = item->property("text").toString().trimmed();
    if (text.isEmpty()) continue;
    // The glyphs' own box inside the padding: a label may be wider than its text.
    auto number = [item](const char* name) { return item->property(name).toDouble(); };
    const double left = number("leftPadding");
    const double top = number("topPadding");
    const double room_x = item->width() - left - number("rightPadding");
    const double room_y = item->height() - top - number("bottomPadding");
    const double width = std::min(room_x, number("contentWidth"));
    const double height = std::min(room_y, number("contentHeight"));
    auto offset = [](int alignment, int centre, int end, double room, double used) {
      return alignment == centre ? (room - used) / 2 : alignment == end ? room - used : 0.0;
    };
    const double x = left + offset(item->property("horizontalAlignment").toInt(), Qt::AlignHCenter,
                                   Qt::AlignRight, room_x, width);
    const double y = top + offset(item->property("verticalAlignment").toInt(), Qt::AlignVCenter,
                                  Qt::AlignBottom, room_y, height);
    const QRect box = item->mapRectToScene(QRectF(x, y, width, height)).toAlignedRect() & shown;
    if (box.width() < 2 || box.height() < 4) continue;
    const std::optional<double> ratio =
        drawn_contrast(shot, box, item->property("color").value<QColor>());
    if (ratio && *ratio < minimum) low.push_back({text, *ratio});
  }
  return low;
}

// The texts of `root` under 4.5:1 in `shot` as "text (ratio); ...", empty when all reach it.
inline std::string low_contrast_texts(QQuickItem* root, const QImage& shot) {
  QStringList low;
  for (const TextContrast& found : texts_under(root, shot))
    low << QStringLiteral("%1 (%2)").arg(found.text).arg(found.ratio, 0, 'f', 2);
  return low.join(QStringLiteral("; ")).toStdString();
}

// The window's overlay, where the dialogs are.
inline QQuickItem* overlay_of(QQuickWindow& window) {
  for (QQuickItem* layer : window.contentItem()->childItems()) {
    if (layer->inherits("QQuickOverlay")) return layer;
  }
  return nullptr;
}

// What the user reads: the dialogs when a dimmer lies over the page, else the whole window. The
// overlay holds the popups and, for a dimming popup, its dimmer.
inline QQuickItem* readable_layer(QQuickWindow& window) {
  QQuickItem* overlay = overlay_of(window);
  if (overlay) {
    for (QQuickItem* layer : overlay->childItems()) {
      if (layer->isVisible() && !layer->inherits("QQuickPopupItem")) return overlay;
    }
  }
  return window.contentItem();
}

// The readable texts of `window` under 4.5:1 in its grab `shot`, as low_contrast_texts gives them.
inline std::string unreadable_texts(QQuickWindow& window, const QImage& shot) {
  return low_contrast_texts(readable_layer(window), shot);
}

}  // namespace tarn::app
