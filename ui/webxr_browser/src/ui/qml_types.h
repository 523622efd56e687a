#pragma once

// The WebXR browser's own QML types in the module "TarnXR.WebXR".

#include <QObject>
#include <QQmlEngine>

#include "webxr_browser/browser_state.h"
#include "webxr_browser/key_area.h"
#include "webxr_browser/qml_kit.h"
#include "webxr_browser/web_view_environment.h"

namespace webxr::qml_types {

struct WebxrKeyArea {
  Q_GADGET
  QML_FOREIGN(webxr::WebxrKeyArea)
  QML_NAMED_ELEMENT(WebxrKeyArea)
};

// The browser's state comes from the host; QML reads its enumerations.
struct WebxrBrowserState {
  Q_GADGET
  QML_FOREIGN(webxr::WebxrBrowserState)
  QML_NAMED_ELEMENT(WebxrBrowserState)
  QML_UNCREATABLE("The host makes the browser's state.")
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
  static webxr::WebxrKit* create(QQmlEngine*, QJSEngine*) { return new webxr::WebxrKit; }
};

// The shared web engine profiles of every browser.
struct WebxrEnvironment {
  Q_GADGET
  QML_FOREIGN(webxr::WebViewEnvironmentService)
  QML_NAMED_ELEMENT(WebxrEnvironment)
  QML_SINGLETON

 public:
  static webxr::WebViewEnvironmentService* create(QQmlEngine*, QJSEngine*) {
    auto* environment = &webxr::WebViewEnvironmentService::instance();
    QJSEngine::setObjectOwnership(environment, QJSEngine::CppOwnership);
    return environment;
  }
};

}  // namespace webxr::qml_types
