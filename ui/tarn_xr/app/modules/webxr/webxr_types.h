/*
 * Wraps classes of the `webxr` namespace in gadgets that only carry their QML registration.
 */
#pragma once

// The WebXR browser's own QML types in the module "TarnXR".

#include <QObject>
#include <QQmlEngine>

#include "webxr_browser/key_area.h"
#include "webxr_browser/qml_kit.h"

namespace tarn::app::webxr_types {

struct WebxrKeyArea {
  Q_GADGET
  QML_FOREIGN(webxr::WebxrKeyArea)
  QML_NAMED_ELEMENT(WebxrKeyArea)
};

struct WebxrBindingsDraft {
  Q_GADGET
  QML_FOREIGN(webxr::WebxrBindingsDraft)
  QML_NAMED_ELEMENT(WebxrBindingsDraft)
};

struct Webxr {
  Q_GADGET
  QML_FOREIGN(webxr::WebxrKit)
  QML_NAMED_ELEMENT(Webxr)
  QML_SINGLETON

 public:
  // The QML engine calls this once for its singleton and owns the result, so nothing here deletes
  // it.
  static webxr::WebxrKit* create(QQmlEngine*, QJSEngine*) { return new webxr::WebxrKit; }
};

}  // namespace tarn::app::webxr_types
