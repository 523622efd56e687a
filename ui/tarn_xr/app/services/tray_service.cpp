/*
 * Keeps a tray icon with a one-entry menu and brings the window to the pointer. Presses on the
 * icon and the menu entry take separate routes, on_activated() and on_menu_item(), which meet in
 * bring_window().
 */
#include "app/services/tray_service.h"

#include <QAction>
#include <QIcon>
#include <QMenu>

#include "app/services/window_position.h"
#include "tarn_common/log.h"
#include "tarnxr_locale/localisation.h"

namespace tarn::app {

TrayService::TrayService(QWindow& window, QObject* parent) : QObject(parent), window_(&window) {}

TrayService::~TrayService() {
  // menu_ is declared after icon_ and so destroyed before it; the icon lets go of the menu here
  // first.
  icon_.hide();
  icon_.setContextMenu(nullptr);
}

void TrayService::init() {
  connect(&icon_, &QSystemTrayIcon::activated, this, &TrayService::on_activated);
  showTray();
}

void TrayService::showTray() {
  icon_.setIcon(QIcon(QStringLiteral(":/TarnXR/app/data/tray_icon.png")));
  icon_.setToolTip(QStringLiteral("TarnXR"));
  menu_ = std::make_unique<QMenu>();
  QAction* show = menu_->addAction(locale::text("actionShow"));
  show->setObjectName(QString::fromLatin1(kShowKey));
  connect(show, &QAction::triggered, this, [this] { on_menu_item(QString::fromLatin1(kShowKey)); });
  icon_.setContextMenu(menu_.get());
  icon_.show();
}

void TrayService::on_activated(QSystemTrayIcon::ActivationReason reason) {
  // A left or a right press on the icon.
  if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::Context) bring_window();
}

void TrayService::on_menu_item(const QString& key) {
  if (key == QLatin1String(kShowKey)) {
    bring_window();
    return;
  }
  log::info(QStringLiteral("UnhandledTray: ") + key);
}

void TrayService::bring_window() {
  // The window is not owned: the QPointer turns null when it is destroyed, and a late click then
  // does nothing.
  if (window_) moveWindowToCurrentCursorPosition(*window_);
}

}  // namespace tarn::app
