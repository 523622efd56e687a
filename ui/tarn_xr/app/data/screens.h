#pragma once

// The screens of the UI host: the declarative routes, the page of each screen, and, for the
// screens not built yet, the ways on that their placeholder page offers (the router's table).

#include <QObject>
#include <QString>

#include <vector>

#include "tarn_common/app_router.h"

namespace tarn::app {

class StorageService;

// "/" SplashView, "/home" HomeView, "/home/dashboard" Dashboard, ".../game-mode" GamingModeView.
std::vector<common::Route> in_app_routes();

// Registers the route table, the built screens' pages and the placeholder page on the router.
void register_screens(common::AppRouter& router);

// What a placeholder page offers: each way on is a label (the target screen) and how it gets
// there; `leaveSplash` is the splash's way out (first-run page once, then home).
class Screens : public QObject {
  Q_OBJECT

 public:
  Screens(common::AppRouter& router, StorageService& storage, QObject* parent = nullptr)
      : QObject(parent), router_(router), storage_(storage) {}

  // Replaces the stack, without animation, with AppInfoView on the first start (and remembers
  // that it happened), else with HomeView.
  Q_INVOKABLE void leaveSplash();

 private:
  common::AppRouter& router_;
  StorageService& storage_;
};

}  // namespace tarn::app
