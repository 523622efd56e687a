#pragma once

// The WebXR browser's state behind its QML view: the tabs, the address field, the session
// settings and incognito switch, the user scripts, and both directions of the page bridge. The
// view owns the web views and tells the state what they do; the state asks the view to load an
// address or deliver a message through its signals.

#include <QAbstractListModel>
#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <QWebEngineScript>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "webxr_browser/browser_storage.h"
#include "webxr_browser/browser_tabs.h"
#include "webxr_browser/glasses_link.h"
#include "webxr_browser/page_messages.h"
#include "webxr_browser/timer_source.h"

#include <QQmlWebChannel>
#include <QQuickItem>
#include <QWindow>

namespace webxr {

class WebxrBrowserState;

// Immersive presentation of the window: full screen while a page presents, and afterwards the
// window as it was (one that was full screen before stays so).
class WebxrImmersivePresentationHost {
 public:
  static WebxrImmersivePresentationHost& instance();
  void enter(QWindow* window);
  void exitPresentation(QWindow* window);

 private:
  std::optional<bool> was_full_screen_;
};

class WebxrTabModel : public QAbstractListModel {
  Q_OBJECT

 public:
  enum Role { TabId = Qt::UserRole + 1, Url, Title, DisplayTitle, Loading };

  explicit WebxrTabModel(const WebxrTabs& tabs, QObject* parent = nullptr)
      : QAbstractListModel(parent), tabs_(tabs) {}

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 private:
  friend class WebxrBrowserState;
  const WebxrTabs& tabs_;
};

// The one object a page's channel offers: reports of one tab, trusted for nothing.
class WebxrPageChannelObject : public QObject {
  Q_OBJECT

 public:
  WebxrPageChannelObject(WebxrBrowserState& state, QString tabId)
      : state_(state), tab_id_(std::move(tabId)) {}

  Q_INVOKABLE void report(const QString& text);

 private:
  WebxrBrowserState& state_;
  QString tab_id_;
};

class WebxrBrowserState : public QObject {
  Q_OBJECT
  Q_PROPERTY(QUrl searchOrigin READ searchOrigin WRITE setSearchOrigin NOTIFY searchOriginChanged)
  Q_PROPERTY(QUrl homeAddress READ homeAddressUrl NOTIFY searchOriginChanged)
  Q_PROPERTY(QAbstractListModel* tabs READ tabs CONSTANT)
  Q_PROPERTY(QString activeTabId READ activeTabId NOTIFY activeTabChanged)
  Q_PROPERTY(int activeIndex READ activeIndex NOTIFY activeTabChanged)
  Q_PROPERTY(QString addressText READ addressText WRITE setAddressText NOTIFY addressTextChanged)
  Q_PROPERTY(bool scriptsReady READ scriptsReady NOTIFY scriptsReadyChanged)
  Q_PROPERTY(QVariant sessionSettings READ sessionSettings NOTIFY sessionSettingsChanged)
  Q_PROPERTY(bool incognito READ incognito NOTIFY incognitoChanged)
  Q_PROPERTY(QString historySubtitle READ historySubtitle NOTIFY historyChanged)
  Q_PROPERTY(QVariantList historyEntries READ historyEntries NOTIFY historyChanged)
  Q_PROPERTY(QVariant bindings READ bindings NOTIFY bindingsChanged)
  Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)
  Q_PROPERTY(bool playModeLocked READ playModeLocked NOTIFY playModeChanged)
  Q_PROPERTY(bool immersiveActive READ immersiveActive NOTIFY playModeChanged)
  Q_PROPERTY(bool deviceOrientationActive READ deviceOrientationActive NOTIFY glassesChanged)
  Q_PROPERTY(bool showConnectingBanner READ showConnectingBanner NOTIFY glassesChanged)
  Q_PROPERTY(bool showActiveDot READ showActiveDot NOTIFY glassesChanged)
  Q_PROPERTY(QString glassesStatusText READ glassesStatusText NOTIFY glassesChanged)

 public:
  // The toolbar's steps in the active page's history.
  enum class PageAction { Back, Forward, Reload };
  Q_ENUM(PageAction)

  // Gives true when the camera may be used for passthrough.
  using CameraPermission = std::function<void(std::function<void(bool)>)>;

  // Head tracking's constants.
  static constexpr std::chrono::seconds kConnectionCheck{30};
  static constexpr std::chrono::seconds kIdleShutdown{60};
  static constexpr std::chrono::milliseconds kForwardingPeriod{14};

  WebxrBrowserState(WebxrBrowserStorage& storage, CameraPermission requestCameraPermission,
                    QObject* parent = nullptr);
  ~WebxrBrowserState() override;

  QUrl searchOrigin() const { return search_origin_; }
  // Set by the host before the view is built: the search engine of the home and search pages.
  void setSearchOrigin(const QUrl& origin);
  QUrl homeAddressUrl() const;
  QAbstractListModel* tabs() { return &model_; }
  const WebxrTabs& tabList() const { return tabs_; }
  QString activeTabId() const { return tabs_.activeTabId(); }
  int activeIndex() const { return tabs_.activeIndex(); }
  QString addressText() const { return address_text_; }
  void setAddressText(const QString& text);
  bool scriptsReady() const { return !user_scripts_.isEmpty(); }
  const QList<QWebEngineScript>& userScripts() const { return user_scripts_; }
  QVariant sessionSettings() const { return QVariant::fromValue(session_settings_); }
  const WebxrSessionSettings& session_settings() const { return session_settings_; }
  bool incognito() const { return incognito_; }
  QString historySubtitle() const;
  QString notice() const { return notice_; }
  // {url, title, visitedAt} of every loaded entry, for the history sheet.
  QVariantList historyEntries() const;
  QVariant bindings() const { return QVariant::fromValue(bindings_); }

  Q_INVOKABLE void addTab();
  Q_INVOKABLE void selectTab(const QString& id);
  Q_INVOKABLE void closeTab(const QString& id);
  Q_INVOKABLE void submitAddress(const QString& text);
  Q_INVOKABLE void navigateToUrl(const QString& url);
  // Back, forward or reload in the active tab's page; nothing without a view.
  Q_INVOKABLE void actOnPage(webxr::WebxrBrowserState::PageAction action);
  Q_INVOKABLE void onFovChanged(double degrees);
  Q_INVOKABLE void onStereoChanged(bool enabled);
  Q_INVOKABLE void onPassthroughChanged(bool enabled);
  Q_INVOKABLE void onPassthroughFovChanged(double degrees);
  Q_INVOKABLE void setIncognito(bool enabled);
  // The history sheet's callbacks; `done` runs once `historyEntries` holds what remains.
  Q_INVOKABLE void deleteHistoryEntry(const QString& url, const QJSValue& done);
  Q_INVOKABLE void clearHistory();
  Q_INVOKABLE void reloadHistory();
  // The bindings page's result: stored and sent to the page.
  Q_INVOKABLE void setBindings(const QVariant& bindings);

  // From the view's page handling.
  Q_INVOKABLE QQmlWebChannel* channelFor(const QString& tabId);
  Q_INVOKABLE QString tabUrl(const QString& tabId);
  // Puts the user scripts into the web view's own collection.
  Q_INVOKABLE void installUserScripts(QObject* view) const;
  Q_INVOKABLE void viewCreated(const QString& tabId);
  // The tab's web view, for the presses and keys that let its page take the mouse.
  Q_INVOKABLE void registerView(const QString& tabId, QQuickItem* view);
  Q_INVOKABLE void viewDestroyed(const QString& tabId);
  Q_INVOKABLE void pageUrlChanged(const QString& tabId, const QUrl& url);
  Q_INVOKABLE void pageTitleChanged(const QString& tabId, const QString& title);
  Q_INVOKABLE void pageProgressChanged(const QString& tabId, int percent);
  Q_INVOKABLE void pageLoaded(const QString& tabId, const QUrl& url, const QString& title);
  Q_INVOKABLE void delivered(int ticket);
  Q_INVOKABLE bool contextMenuDisabled(const QString& tabId);
  // The active tab's page settings whose only change is the context menu; nothing without a
  // view.
  Q_INVOKABLE void applyWebViewPointerSettings(bool disableContextMenu);
  // `kind`: "camera", "microphone", "cameraAndMicrophone" or anything else; `answer` is called
  // with the grant.
  Q_INVOKABLE void decidePermission(const QString& kind, const QJSValue& answer);

  // The host's part, set before the view is built: the glasses, how an error is shown, and the
  // timers (Qt's unless a test gives its own).
  void setGlassesCallbacks(WebxrGlassesCallbacks callbacks) { glasses_ = std::move(callbacks); }
  void setErrorPresenter(std::function<void(const QString&)> present) {
    present_error_ = std::move(present);
  }
  void setTimerSource(WebxrTimerSource& timers) { timers_ = &timers; }
  void setControllerCallbacks(WebxrControllerCallbacks callbacks) {
    controller_ = std::move(callbacks);
  }
  void setPointerLock(WebxrPointerLock lock) { pointer_lock_ = std::move(lock); }

  // Play mode: locked on the page's request (only within a second of a real press or key on its
  // view while the window is active), unlocked by Escape or when the window loses the focus.
  void setPlayModeLocked(bool locked, std::function<void()> done = {});
  bool immersiveActive() const { return immersive_active_; }
  bool pointerLockRunning() const { return pointer_lock_session_ != nullptr; }
  static constexpr std::chrono::milliseconds kActivationWindow{1000};
  static constexpr std::chrono::milliseconds kLockRetry{250};

  // Head tracking: the gyro toggle, and the host's signal that the indicators may have changed.
  Q_INVOKABLE void toggleDeviceOrientation();
  Q_INVOKABLE void glassesConnectionChanged();
  bool playModeLocked() const { return play_mode_locked_; }
  bool deviceOrientationActive() const { return device_orientation_active_; }
  bool glassesTrackingActive() const { return glasses_tracking_active_; }
  bool showConnectingBanner() const;
  bool showActiveDot() const;
  QString glassesStatusText() const;

  // The browser leaves the screen: no refresh after this, tracking and timers end.
  void end();

  void pageReported(const QString& tabId, const QString& text);
  // Hands the message to the active tab's page after the ones before it; dropped (and `done`
  // called at once) without a page.
  void sendToBridge(std::string message, std::function<void()> done = {});

 protected:
  // The texts made here follow a change of the interface language.
  bool eventFilter(QObject* watched, QEvent* event) override;

 signals:
  void searchOriginChanged();
  void activeTabChanged();
  void addressTextChanged();
  void scriptsReadyChanged();
  void sessionSettingsChanged();
  void incognitoChanged();
  void historyChanged();
  void noticeChanged();
  void bindingsChanged();
  void glassesChanged();
  void playModeChanged();
  // For the view: load `url` in the tab's web view; run `script` in its page, then call
  // `delivered(ticket)`.
  void loadRequested(const QString& tabId, const QUrl& url);
  void pageActionRequested(const QString& tabId, webxr::WebxrBrowserState::PageAction action);
  void deliveryRequested(const QString& tabId, const QString& script, int ticket);
  // Every view is to be made again at its tab's address (the profile changed).
  void viewsRecreated();

 private:
  struct Delivery {
    QString tabId;
    std::string message;
    std::function<void()> done;
  };

  void loadUserScripts();
  void tab_changed(const QString& tabId);
  void apply_active_tab_side_effects(const std::optional<WebxrTab>& previous);
  void load_in_active_tab(const QUrl& url);
  void set_session_settings(const WebxrSessionSettings& settings);
  void sync_session_settings(std::function<void()> done = {});
  void send_next();
  void show_notice(const QString& text);

  // Head tracking (head_tracking.cpp).
  void request_glasses_tracking(std::function<void()> done);
  void start_glasses_connection_timeout();
  void on_head_pose(const WebxrHeadPose& pose);
  void send_pose(const WebxrHeadPose& pose);
  void ensure_bridge_forwarding();
  void forward_step();
  void stop_bridge_forwarding_if_idle();
  void schedule_glasses_idle_shutdown();
  void stop_glasses_tracking(std::function<void()> done = {});
  void report_glasses_connection_error(const QString& message, bool stop_server = true);
  // A change of the glasses state, shown unless the browser has ended.
  void glasses_refresh();

  // Play mode and immersive presentation (play_mode.cpp).
  void send_all(std::vector<std::string> messages, std::function<void()> done);
  void start_pointer_lock_session();
  void stop_pointer_lock_session();
  void on_controller_event(const WebxrControllerInputEvent& event);
  void send_pointer_move(double dx, double dy);
  void retry_play_mode_lock_if_needed();
  void play_mode_requested(const QString& tabId, bool lock);
  void xr_session_changed(const QString& tabId, bool active);
  void exit_immersive_from_escape();
  void set_play_mode_flags(bool locked, bool immersive);
  bool user_activated(const QString& tabId) const;
  QWindow* window() const;
  // Escape, the presses and keys on the views, the focus: from the application's events.
  bool filter_input(QObject* watched, QEvent* event);
  void focus_window_changed(QWindow* focused);

  WebxrBrowserStorage& storage_;
  CameraPermission request_camera_permission_;
  QUrl search_origin_;
  WebxrTabs tabs_;
  WebxrTabModel model_;
  QString address_text_;
  QList<QWebEngineScript> user_scripts_;
  WebxrSessionSettings session_settings_;
  WebxrPlayModeBindings bindings_;
  QList<WebxrHistoryEntry> history_;
  bool incognito_ = false;
  QString notice_;
  QTimer notice_timer_;
  // Children of the state, so QML never takes them over.
  std::map<QString, QPointer<QQmlWebChannel>> channels_;
  std::deque<Delivery> outbox_;
  int in_flight_ = 0;  // the ticket being delivered, 0 for none
  int next_ticket_ = 1;
  bool disposed_ = false;
  bool play_mode_locked_ = false;
  bool immersive_active_ = false;
  bool orientation_from_session_ = false;
  WebxrControllerCallbacks controller_;
  WebxrPointerLock pointer_lock_;
  WebxrImmersivePresentationHost* presentation_host_ = &WebxrImmersivePresentationHost::instance();
  std::unique_ptr<WebxrPointerLockSession> pointer_lock_session_;
  std::function<void()> cancel_controller_input_;
  std::unique_ptr<WebxrTimer> lock_retry_timer_;
  bool lock_retried_ = false;
  bool move_in_flight_ = false;
  double pending_dx_ = 0, pending_dy_ = 0;
  std::map<QString, QPointer<QQuickItem>> views_;
  std::map<QString, std::chrono::steady_clock::time_point> activations_;

  WebxrGlassesCallbacks glasses_;
  std::function<void(const QString&)> present_error_;
  WebxrTimerSource* timers_ = &WebxrTimerSource::qt();
  bool glasses_tracking_active_ = false;
  bool glasses_error_reported_ = false;
  bool device_orientation_active_ = false;
  std::unique_ptr<WebxrTimer> connection_timeout_timer_;
  std::unique_ptr<WebxrTimer> idle_shutdown_timer_;
  std::unique_ptr<WebxrTimer> bridge_forwarding_timer_;
  // At most one pose and one forwarding step on their way to the page: a stalled page gets the
  // newest pose once it takes messages again, and the ticks that meet a step are skipped.
  bool pose_in_flight_ = false;
  std::optional<WebxrHeadPose> waiting_pose_;
  bool forward_in_flight_ = false;

  // Callbacks hold it and do nothing once the state is gone. A type of our own: the web engine's
  // library exports the shared-pointer blocks of plain types, built without type information.
  struct Alive {
    bool value = true;
    explicit operator bool() const { return value; }
  };
  std::shared_ptr<Alive> alive_ = std::make_shared<Alive>();
};

}  // namespace webxr
