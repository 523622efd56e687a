#pragma once

// The UI host's icon in the notification area for the whole run. A click on it, or its one menu
// entry "show", brings the main window to the display under the pointer.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QSystemTrayIcon>
#include <QWindow>

#include <memory>

class QMenu;

namespace tarn::app {

class TrayService : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kShowKey = "show";

  explicit TrayService(QWindow& window, QObject* parent = nullptr);
  ~TrayService() override;

  // Listens to the icon, then shows it.
  void init();
  // Sets the icon, then the menu (its entry in the current language).
  void showTray();
  // A menu entry was chosen.
  void on_menu_item(const QString& key);

  QSystemTrayIcon& icon() { return icon_; }
  QMenu* menu() const { return menu_.get(); }

 private:
  void on_activated(QSystemTrayIcon::ActivationReason reason);
  void bring_window();

  QPointer<QWindow> window_;
  QSystemTrayIcon icon_;
  std::unique_ptr<QMenu> menu_;
};

}  // namespace tarn::app
