#pragma once

// The main window as the UI code controls it: close prevention (a close request is reported
// instead of closing), hiding, showing once ready, raising it for a second start, and the final
// destroy that ends the program.

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QString>

#include <functional>

namespace tarn::common {

class WindowControl : public QObject {
  Q_OBJECT

 public:
  // `quit` ends the program's event loop; it runs after the window is destroyed.
  WindowControl(QQuickWindow& window, std::function<void()> quit, QObject* parent = nullptr);

  void set_prevent_close(bool prevent) { prevent_close_ = prevent; }
  bool is_prevent_close() const { return prevent_close_; }

  // Leaves full-screen, maximised or minimised state, sets the title and shows the window
  // active.
  void show_ready(const QString& title);
  void hide();
  // Brings the window to the front in the state it had: a minimised window is restored, a
  // maximised one stays maximised.
  void bring_to_front();
  void destroy();

  QQuickWindow* window() const { return window_; }

 signals:
  // The user asked to close the window while close prevention is on.
  void closeRequested();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QQuickWindow> window_;
  std::function<void()> quit_;
  bool prevent_close_ = false;
};

}  // namespace tarn::common
