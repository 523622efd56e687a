/*
 * Holds the browser's state between the interface, the stored settings and the pages. Events from
 * a tab's view come in by tab id, change that tab's record, and go out as model and property
 * signals. Messages to a page go through one queue: sendToBridge appends, send_next asks for one
 * delivery, and delivered frees the queue for the next. Reports from a page return over that tab's
 * web channel into pageReported. Callbacks that may finish late hold a copy of alive_ and check it
 * before touching the object.
 */
#include "webxr_browser/browser_state.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlWebChannel>

#include "tarnxr_locale/localisation.h"
#include "webxr_browser/browser_addresses.h"
#include "webxr_browser/page_permissions.h"

Q_LOGGING_CATEGORY(webxrBridge, "tarnxr.webxr.bridge")

namespace webxr {
namespace {

constexpr int kNoticeMilliseconds = 1000;

// Injected at DocumentReady, after the scripts that run at document creation; a page where the
// function is not defined is left alone.
const char kReadyHook[] =
    "(function() {\n  if (typeof window.__TarnWebXRAnnounceReady === 'function') {\n"
    "    window.__TarnWebXRAnnounceReady();\n  }\n})();\n";

// runsOnSubFrames also decides what loadUserScripts puts in front of the source: a script for the
// main frame alone gets the channel client.
struct ScriptAsset {
  const char* path;
  bool runsOnSubFrames;
};

// In injection order; the page bridge needs Qt's channel client in front of it.
constexpr ScriptAsset kScriptAssets[] = {
    {":/packages/webxr_browser/assets/webview_youtube_360.js", true},
    {":/packages/webxr_browser/assets/webview_device_orientation.js", true},
    {":/packages/webxr_browser/assets/iwe.webview.min.js", false},
};

// The main world is the page's own script world, so what the script defines on window is visible
// to the page and to later bridge calls.
QWebEngineScript script(const QString& name, const QString& source,
                        QWebEngineScript::InjectionPoint injected, bool subFrames) {
  QWebEngineScript made;
  made.setName(name);
  made.setSourceCode(source);
  made.setInjectionPoint(injected);
  made.setWorldId(QWebEngineScript::MainWorld);
  made.setRunsOnSubFrames(subFrames);
  return made;
}

QString home_title() {
  return tarn::locale::text("webxrTabHome");
}

// A kind that is not listed falls to Other, so answerFor still decides about it.
PagePermission permission_of(const QString& kind) {
  if (kind == QLatin1String("camera")) return PagePermission::Camera;
  if (kind == QLatin1String("microphone")) return PagePermission::Microphone;
  if (kind == QLatin1String("cameraAndMicrophone")) return PagePermission::CameraAndMicrophone;
  return PagePermission::Other;
}

}  // namespace

// The list is flat: a valid parent is a tab row, which has no children.
int WebxrTabModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(tabs_.tabs().size());
}

// Reads straight from the tab list and keeps no copy, so whoever changes a WebxrTab must also
// announce the row, as tab_changed does.
QVariant WebxrTabModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= tabs_.tabs().size()) return {};
  const WebxrTab& tab = tabs_.tabs()[index.row()];
  switch (role) {
    case TabId:
      return tab.id;
    case Url:
      return tab.url;
    case Title:
      return tab.title;
    case DisplayTitle:
      return tab.displayTitle();
    case Loading:
      return tab.loading();
    default:
      return {};
  }
}

QHash<int, QByteArray> WebxrTabModel::roleNames() const {
  return {{TabId, "tabId"},
          {Url, "url"},
          {Title, "title"},
          {DisplayTitle, "displayTitle"},
          {Loading, "loading"}};
}

// The tab id was fixed when the channel was made, so a page cannot name another tab in its report.
void WebxrPageChannelObject::report(const QString& text) {
  state_.pageReported(tab_id_, text);
}

// Members are initialised in the order they are declared, so search_origin_ has to stay declared
// ahead of tabs_ and address_text_, which are computed from it.
WebxrBrowserState::WebxrBrowserState(WebxrBrowserStorage& storage,
                                     CameraPermission requestCameraPermission, QObject* parent)
    : QObject(parent),
      storage_(storage),
      request_camera_permission_(std::move(requestCameraPermission)),
      search_origin_(QString::fromLatin1(kDefaultSearchOrigin)),
      tabs_(homeAddress(search_origin_).toString(), home_title()),
      model_(tabs_),
      address_text_(homeAddress(search_origin_).toString()),
      session_settings_(storage.getSessionSettings()),
      bindings_(storage.getPlayModeBindings()),
      history_(storage.getHistory()),
      incognito_(storage.incognitoModeEnabled()) {
  notice_timer_.setSingleShot(true);
  notice_timer_.setInterval(kNoticeMilliseconds);
  connect(&notice_timer_, &QTimer::timeout, this, [this] {
    notice_.clear();
    emit noticeChanged();
  });
  // Runs on the next turn of the event loop, so whoever connects to scriptsReadyChanged right
  // after construction still gets the signal.
  QTimer::singleShot(0, this, &WebxrBrowserState::loadUserScripts);
  // Installed on the application object, the filter sees the events of every object in its thread,
  // which filter_input relies on getting first.
  if (auto* application = QCoreApplication::instance()) application->installEventFilter(this);
  if (qGuiApp) {
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this,
            &WebxrBrowserState::focus_window_changed);
  }
}

// Returning true swallows the event, and only filter_input may do that. A language change passes
// through, but texts made from translations are announced again: the history subtitle and the
// titles of all tab rows.
bool WebxrBrowserState::eventFilter(QObject* watched, QEvent* event) {
  if (filter_input(watched, event)) return true;
  if (watched == QCoreApplication::instance() && event->type() == QEvent::LanguageChange) {
    emit historyChanged();
    if (model_.rowCount() > 0)
      emit model_.dataChanged(model_.index(0), model_.index(model_.rowCount() - 1));
  }
  return false;
}

// end runs while the flag is still true; clearing it afterwards turns callbacks still held by
// storage, timers or the glasses link into no-ops. They own a share of the flag, so reading it
// stays valid after the object is gone.
WebxrBrowserState::~WebxrBrowserState() {
  end();
  alive_->value = false;
}

// The old home address must be taken before the origin is replaced, since it is the only way to
// tell which tabs and address text were still at home.
void WebxrBrowserState::setSearchOrigin(const QUrl& origin) {
  if (origin == search_origin_) return;
  const QString old_home = homeAddress(search_origin_).toString();
  search_origin_ = origin;
  // The first tab still at the old home page follows the new one.
  const QString home = homeAddress(search_origin_).toString();
  for (const auto& tab : tabs_.tabs()) {
    if (tab.url == old_home) tabs_.find(tab.id)->url = home;
  }
  if (address_text_ == old_home) setAddressText(home);
  emit model_.dataChanged(model_.index(0), model_.index(model_.rowCount() - 1));
  emit searchOriginChanged();
}

QUrl WebxrBrowserState::homeAddressUrl() const {
  return homeAddress(search_origin_);
}

void WebxrBrowserState::setAddressText(const QString& text) {
  if (text == address_text_) return;
  address_text_ = text;
  emit addressTextChanged();
}

QString WebxrBrowserState::historySubtitle() const {
  if (incognito_) return tarn::locale::text("webxrHistoryNotSavedIncognito");
  if (history_.isEmpty()) return tarn::locale::text("webxrHistoryNoPages");
  return tarn::locale::text("webxrHistoryRecentPages", {QString::number(history_.size())});
}

QVariantList WebxrBrowserState::historyEntries() const {
  QVariantList entries;
  for (const auto& entry : history_) {
    entries.append(
        QVariantMap{{"url", entry.url}, {"title", entry.title}, {"visitedAt", entry.visitedAt}});
  }
  return entries;
}

// Storage hands back the entries that remain, and these replace the cached list before done is
// called, so the caller already sees the new history.
void WebxrBrowserState::deleteHistoryEntry(const QString& url, const QJSValue& done) {
  storage_.removeHistoryEntry(url, [this, done, alive = alive_](auto remaining) mutable {
    if (!*alive) return;
    history_ = std::move(remaining);
    emit historyChanged();
    if (done.isCallable()) done.call();
  });
}

void WebxrBrowserState::clearHistory() {
  storage_.clearHistory([this, alive = alive_](auto remaining) {
    if (!*alive) return;
    history_ = std::move(remaining);
    emit historyChanged();
  });
}

void WebxrBrowserState::reloadHistory() {
  history_ = storage_.getHistory();
  emit historyChanged();
}

// A value that does not convert to bindings is ignored. Otherwise the new bindings are announced,
// stored and sent to the active page; other pages get them with their Ready report if they are
// active then.
void WebxrBrowserState::setBindings(const QVariant& bindings) {
  if (!bindings.canConvert<WebxrPlayModeBindings>()) return;
  bindings_ = bindings.value<WebxrPlayModeBindings>();
  emit bindingsChanged();
  storage_.setPlayModeBindings(bindings_);
  sendToBridge(page_message::keybindings(bindings_));
}

// All or nothing: if one file does not open, user_scripts_ stays as it was and scriptsReadyChanged
// is not sent, so views never get a partial set.
void WebxrBrowserState::loadUserScripts() {
  QFile channel_client(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
  if (!channel_client.open(QIODevice::ReadOnly)) return;
  QList<QWebEngineScript> scripts;
  for (const auto& asset : kScriptAssets) {
    QFile file(QString::fromLatin1(asset.path));
    if (!file.open(QIODevice::ReadOnly)) return;
    QString source = QString::fromUtf8(file.readAll());
    if (!asset.runsOnSubFrames) {
      // readAll leaves the client file at its end, so its text can be prepended once only; a
      // second asset for the main frame alone would need the text kept in a variable.
      source.prepend(QString::fromUtf8(channel_client.readAll()) + QLatin1Char('\n'));
    }
    // The script is named after the last part of the path, for example iwe.webview.min.js.
    scripts.append(script(QString::fromLatin1(asset.path).section('/', -1), source,
                          QWebEngineScript::DocumentCreation, asset.runsOnSubFrames));
  }
  scripts.append(script(QStringLiteral("ready_hook.js"), QString::fromLatin1(kReadyHook),
                        QWebEngineScript::DocumentReady, false));
  user_scripts_ = std::move(scripts);
  emit scriptsReadyChanged();
}

// The row is announced before the list grows, as the model contract asks: with two tabs the new
// row is 2. The list makes the new tab active itself.
void WebxrBrowserState::addTab() {
  const int row = static_cast<int>(tabs_.tabs().size());
  model_.beginInsertRows({}, row, row);
  const WebxrTab& tab = tabs_.add(homeAddress(search_origin_).toString());
  model_.endInsertRows();
  setAddressText(tab.url);
  emit activeTabChanged();
  // The new tab's page state; a running pointer lock is kept (no side effects here).
  set_play_mode_flags(tab.playModeLocked, immersive_active_);
}

// select returns nothing for an unknown or already active tab, so the side effects run on a real
// change only. What it returns is a copy of the tab left behind.
void WebxrBrowserState::selectTab(const QString& id) {
  const auto previous = tabs_.select(id);
  if (!previous) return;
  emit activeTabChanged();
  apply_active_tab_side_effects(previous);
}

// Removing a row has to be announced before the list changes, so the outcome of close is foreseen
// here: more than one tab means Removed, a single tab is Reset in place and loses no row. This
// condition and the one in WebxrTabs::close must stay in step.
void WebxrBrowserState::closeTab(const QString& id) {
  const QString home = homeAddress(search_origin_).toString();
  const auto* before = tabs_.find(id);
  if (!before) return;
  const int row = static_cast<int>(before - tabs_.tabs().data());
  if (tabs_.tabs().size() > 1) model_.beginRemoveRows({}, row, row);
  const WebxrTabClosing closing = tabs_.close(id, home, home_title());
  switch (closing.kind) {
    case WebxrTabClosing::Kind::Nothing:
      return;
    case WebxrTabClosing::Kind::Removed:
      model_.endRemoveRows();
      // deleteLater puts the deletion off to the event loop, so a report arriving through this
      // very channel can still return.
      if (auto channel = channels_.find(id); channel != channels_.end()) {
        if (channel->second) channel->second->deleteLater();
        channels_.erase(channel);
      }
      // Filled only if the closed tab was the active one; closing a background tab leaves address,
      // glasses and pointer lock alone.
      if (closing.closed) {
        emit activeTabChanged();
        apply_active_tab_side_effects(closing.closed);
      }
      return;
    case WebxrTabClosing::Kind::Reset:
      tab_changed(id);
      setAddressText(home);
      // The record is reset in any case; only an existing view needs telling to load the home
      // page.
      if (tabs_.tabs()[0].hasView) emit loadRequested(id, QUrl(home));
      return;
  }
}

// Runs after the active tab has changed; previous is a copy, as the tab itself may already be
// closed. Forwarding stops here only if device orientation is off, and the idle shutdown checks
// the same again when it fires. The pointer lock is ended before the new tab's own play-mode flags
// are set.
void WebxrBrowserState::apply_active_tab_side_effects(const std::optional<WebxrTab>& previous) {
  if (const auto* active = tabs_.activeTab()) setAddressText(active->url);
  // The page that followed the glasses is no longer shown: its server idles towards its end.
  if (previous && previous->usesGlasses) {
    stop_bridge_forwarding_if_idle();
    connection_timeout_timer_.reset();
    schedule_glasses_idle_shutdown();
  }
  if (pointer_lock_session_) stop_pointer_lock_session();
  // The new tab's own play-mode state.
  if (const auto* active = tabs_.activeTab())
    set_play_mode_flags(active->playModeLocked, immersive_active_);
  applyWebViewPointerSettings(false);
}

bool WebxrBrowserState::contextMenuDisabled(const QString& tabId) {
  const auto* tab = tabs_.find(tabId);
  return tab && tab->contextMenuDisabled;
}

// The choice is stored in the active tab's record, where contextMenuDisabled looks it up by id. A
// tab without a view is not touched.
void WebxrBrowserState::applyWebViewPointerSettings(bool disableContextMenu) {
  const auto* active = tabs_.activeTab();
  if (active && active->hasView) tabs_.find(active->id)->contextMenuDisabled = disableContextMenu;
}

// Without a view the address is dropped, not kept for later.
void WebxrBrowserState::load_in_active_tab(const QUrl& url) {
  const auto* active = tabs_.activeTab();
  if (active && active->hasView) emit loadRequested(active->id, url);
}

void WebxrBrowserState::submitAddress(const QString& text) {
  load_in_active_tab(addressForInput(search_origin_, text));
}

// Unlike submitAddress, this takes the text as an address and never turns it into a search.
void WebxrBrowserState::navigateToUrl(const QString& url) {
  load_in_active_tab(QUrl(url));
}

void WebxrBrowserState::actOnPage(PageAction action) {
  const auto* active = tabs_.activeTab();
  if (active && active->hasView) emit pageActionRequested(active->id, action);
}

void WebxrBrowserState::set_session_settings(const WebxrSessionSettings& settings) {
  session_settings_ = settings;
  emit sessionSettingsChanged();
  storage_.setSessionSettings(settings);
  sync_session_settings();
}

// The order is fov, stereo, passthrough, then done. If the active tab has no view, sendToBridge
// calls back at once and the whole chain finishes within this call; if this object is gone, the
// chain ends without calling done.
void WebxrBrowserState::sync_session_settings(std::function<void()> done) {
  // Each message is built from the settings current when the one before it has arrived.
  sendToBridge(page_message::fov(session_settings_), [this, alive = alive_, done] {
    if (!*alive) return;
    sendToBridge(page_message::stereo(session_settings_), [this, alive, done] {
      if (*alive) sendToBridge(page_message::passthrough(session_settings_), done);
    });
  });
}

void WebxrBrowserState::onFovChanged(double degrees) {
  set_session_settings(session_settings_.copyWith(&WebxrSessionSettings::fov, degrees));
}

void WebxrBrowserState::onStereoChanged(bool enabled) {
  set_session_settings(session_settings_.copyWith(&WebxrSessionSettings::stereoEnabled, enabled));
}

void WebxrBrowserState::onPassthroughChanged(bool enabled) {
  set_session_settings(
      session_settings_.copyWith(&WebxrSessionSettings::passthroughEnabled, enabled));
}

void WebxrBrowserState::onPassthroughFovChanged(double degrees) {
  set_session_settings(session_settings_.copyWith(&WebxrSessionSettings::passthroughFov, degrees));
}

// historyChanged goes out although the entries are the same, because the subtitle depends on the
// mode. viewsRecreated comes after incognito_ is set, so its receivers read the new mode.
void WebxrBrowserState::setIncognito(bool enabled) {
  if (enabled == incognito_) return;
  incognito_ = enabled;
  storage_.setIncognitoModeEnabled(enabled);
  emit incognitoChanged();
  emit historyChanged();
  emit viewsRecreated();
  show_notice(tarn::locale::text(enabled ? "webxrIncognitoEnabled" : "webxrIncognitoDisabled"));
}

// Starting a running timer restarts it, so a notice that replaces another is shown for its full
// 1000 ms.
void WebxrBrowserState::show_notice(const QString& text) {
  notice_ = text;
  emit noticeChanged();
  notice_timer_.start();
}

// Made on first request and then kept until the tab is closed. The registered object is a child of
// the channel and goes with it.
QQmlWebChannel* WebxrBrowserState::channelFor(const QString& tabId) {
  auto& channel = channels_[tabId];
  if (!channel) {
    channel = new QQmlWebChannel(this);
    auto* object = new WebxrPageChannelObject(*this, tabId);
    object->setParent(channel);
    channel->registerObject(QStringLiteral("tarnHost"), object);
  }
  return channel;
}

QString WebxrBrowserState::tabUrl(const QString& tabId) {
  const auto* tab = tabs_.find(tabId);
  return tab ? tab->url : QString();
}

// Goes through the property and method names, so a view without a userScripts object is passed
// over without an error.
void WebxrBrowserState::installUserScripts(QObject* view) const {
  auto* collection = view ? view->property("userScripts").value<QObject*>() : nullptr;
  if (!collection) return;
  for (const auto& each : user_scripts_) {
    QMetaObject::invokeMethod(collection, "insert", Q_ARG(QWebEngineScript, each));
  }
}

// hasView is the gate for page loads, page actions and bridge messages; until it is set they are
// dropped or skipped.
void WebxrBrowserState::viewCreated(const QString& tabId) {
  if (auto* tab = tabs_.find(tabId)) tab->hasView = true;
}

// hasView must be false before delivered runs: that call moves on to send_next, which then also
// skips the remaining messages for this tab instead of sending them to a view that is gone.
void WebxrBrowserState::viewDestroyed(const QString& tabId) {
  views_.erase(tabId);
  if (auto* tab = tabs_.find(tabId)) tab->hasView = false;
  // A delivery into a view that went never completes: the senders go on.
  if (in_flight_ != 0 && !outbox_.empty() && outbox_.front().tabId == tabId) delivered(in_flight_);
}

// The row is the tab's distance from the start of the list, so the pointer from find must be used
// before the list changes.
void WebxrBrowserState::tab_changed(const QString& tabId) {
  const auto* tab = tabs_.find(tabId);
  if (!tab) return;
  const QModelIndex index = model_.index(static_cast<int>(tab - tabs_.tabs().data()));
  emit model_.dataChanged(index, index);
}

void WebxrBrowserState::pageUrlChanged(const QString& tabId, const QUrl& url) {
  auto* tab = tabs_.find(tabId);
  if (!tab) return;
  tab->url = url.toString();
  tab_changed(tabId);
  // A background tab may navigate too; its address must not replace the one shown for the active
  // tab.
  if (tabId == tabs_.activeTabId()) setAddressText(tab->url);
}

void WebxrBrowserState::pageTitleChanged(const QString& tabId, const QString& title) {
  auto* tab = tabs_.find(tabId);
  if (!tab) return;
  tab->title = title;
  tab_changed(tabId);
}

void WebxrBrowserState::pageProgressChanged(const QString& tabId, int percent) {
  auto* tab = tabs_.find(tabId);
  if (!tab) return;
  // Stored as a fraction: 45 percent becomes 0.45.
  tab->progress = percent / 100.0;
  tab_changed(tabId);
}

// Nothing is recorded in incognito mode or for a tab already closed. The cached history is read
// again only once storage reports the visit as written.
void WebxrBrowserState::pageLoaded(const QString& tabId, const QUrl& url, const QString& title) {
  if (!tabs_.find(tabId) || incognito_) return;
  storage_.recordVisit({url.toString(), title, QDateTime::currentDateTime()},
                       [this, alive = alive_] {
                         if (!*alive) return;
                         history_ = storage_.getHistory();
                         emit historyChanged();
                       });
}

// Malformed reports are logged and dropped, and reports from a closed tab are ignored. The value
// is stored in the tab's record even when the tab is in the background, so it is there when the
// tab is selected.
void WebxrBrowserState::pageReported(const QString& tabId, const QString& text) {
  auto report = readPageReport(text);
  if (!report) {
    qCDebug(webxrBridge, "%s", report.error().c_str());
    return;
  }
  auto* tab = tabs_.find(tabId);
  if (!tab) return;
  switch (report->type) {
    case PageReportType::Ready:
      tab->ready = true;
      // sendToBridge addresses the active tab, so syncing for a background page would send the
      // settings to the wrong one.
      if (tabId == tabs_.activeTabId()) {
        sync_session_settings([this, alive = alive_] {
          if (*alive) sendToBridge(page_message::keybindings(bindings_));
        });
      }
      break;
    case PageReportType::PlayModeRequest:
      play_mode_requested(tabId, report->value);
      break;
    case PageReportType::XrSessionActive:
      // Stored first, so that xr_session_changed finds the tab's record up to date.
      tab->xrSessionActive = report->value;
      xr_session_changed(tabId, report->value);
      break;
    case PageReportType::UsesGlasses:
      tab->usesGlasses = report->value;
      break;
    case PageReportType::PlayModeLocked:
      tab->playModeLocked = report->value;
      break;
    case PageReportType::FullscreenRequested:
      tab->fullscreenRequested = report->value;
      break;
  }
}

// done runs once the message is delivered, and also when it cannot be, so a sender waiting on it
// is not stuck. With no view it runs before this call returns. The target is fixed here: selecting
// another tab later does not redirect a queued message.
void WebxrBrowserState::sendToBridge(std::string message, std::function<void()> done) {
  const auto* active = tabs_.activeTab();
  if (!active || !active->hasView) {
    if (done) done();
    return;
  }
  outbox_.push_back({active->id, std::move(message), std::move(done)});
  if (in_flight_ == 0) send_next();
}

void WebxrBrowserState::send_next() {
  // A message for a page that went is never delivered: its sender goes on.
  while (!outbox_.empty()) {
    const auto* tab = tabs_.find(outbox_.front().tabId);
    if (tab && tab->hasView) break;
    // Taken out of the queue before it is called, because done may itself call sendToBridge and
    // change the queue.
    auto done = std::move(outbox_.front().done);
    outbox_.pop_front();
    if (done) done();
  }
  // A done called above may already have started a delivery; a second one must not start beside
  // it.
  if (outbox_.empty() || in_flight_ != 0) return;
  // The ticket ties the later answer to this delivery; 0 stands for nothing in flight.
  in_flight_ = next_ticket_++;
  emit deliveryRequested(outbox_.front().tabId, page_message::bridgeCall(outbox_.front().message),
                         in_flight_);
}

// An answer with an old ticket is ignored: if ticket 7 was ended by viewDestroyed, a late answer
// for 7 must not remove the message now in front.
void WebxrBrowserState::delivered(int ticket) {
  if (ticket != in_flight_ || outbox_.empty()) return;
  auto done = std::move(outbox_.front().done);
  outbox_.pop_front();
  // Freed before done, so a message sent from done into an empty queue starts at once; the check
  // afterwards avoids starting a second delivery.
  in_flight_ = 0;
  if (done) done();
  if (in_flight_ == 0) send_next();
}

// A refusal, or the lack of a way to ask for the camera, is answered at once. Otherwise the answer
// waits for the camera permission, and by then passthrough may have been turned off, so it is
// checked again.
void WebxrBrowserState::decidePermission(const QString& kind, const QJSValue& answer) {
  auto reply = [answer](bool granted) mutable {
    if (answer.isCallable()) answer.call({QJSValue(granted)});
  };
  if (answerFor(permission_of(kind), session_settings_.passthroughEnabled) ==
          PermissionAnswer::Refuse ||
      !request_camera_permission_) {
    reply(false);
    return;
  }
  request_camera_permission_([reply, this, alive = alive_](bool granted) mutable {
    // *alive has to stand before the settings: the short circuit keeps a late answer from reading
    // a destroyed object, and the page is then told no.
    reply(granted && *alive && session_settings_.passthroughEnabled);
  });
}

}  // namespace webxr
