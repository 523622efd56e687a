/*
 * Builds the program in stages: the native library first, then router, window control and logging,
 * then the services, and last the QML root item that is parented into the host's window. Later
 * objects are handed references or raw pointers to earlier ones, so the order of creation and the
 * reverse order of destruction both matter. Closing the window and installing an update share one
 * asynchronous shutdown path, which carries on through callbacks that check whether the root
 * object still exists. A failure in the native library or the root screen makes the start return
 * false; several other failures are only logged.
 */
#include "main/app_root.h"

#include <QCoreApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTimer>

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <expected>
#include <memory>

#include "app/data/capabilities.h"
#include "app/data/screens.h"
#include "app/modules/game_mode/vrto3d_driver_manager.h"
#include "app/modules/game_mode/vrto3d_json_manager.h"
#include "app/services/analytics_service.h"
#include "app/services/deep_link_service.h"
#include "app/services/file_service.h"
#include "app/services/global_hotkeys.h"
#include "app/services/hotkey_service.h"
#include "app/services/in_app_update_service.h"
#include "app/services/language_switch.h"
#include "app/services/native_bridge_service.h"
#include "app/services/native_library.h"
#include "app/services/orvale_service.h"
#include "app/services/poly_haven_service.h"
#include "app/services/qml_network.h"
#include "app/services/storage_service.h"
#include "app/services/tarn_analytics.h"
#include "app/services/tray_service.h"
#include "app/services/usage_store.h"
#include "app/services/usb_rules.h"
#include "app/services/user_feedback_service.h"
#include "app/services/virtual_display_service.h"
#include "app/services/window_position.h"
#include "installed_layout/installed_layout.h"
#include "main/screen_engine.h"
#include "native_bridge/native_lib.h"
#include "tarn_common/app_router.h"
#include "tarn_common/app_service.h"
#include "tarn_common/log.h"
#include "tarn_common/qml_services.h"
#include "tarn_common/ui.h"
#include "tarn_common/window_control.h"
#include "tarnxr_locale/localisation.h"

// POSIX leaves this declaration to the program; it is passed on so that the launcher inherits this
// process's environment.
extern char** environ;

namespace tarn::app {

namespace {

const QUrl kMainApp(QStringLiteral("qrc:/TarnXR/main/MainApp.qml"));
constexpr int kScreenshotDelayMs = 800;

// Creates a service, adds it to the locator and runs its initialisation before the next.
template <class T, class... Args>
std::unique_ptr<T> create(common::ServiceLocator& locator, const QString& name, Args&&... args) {
  // The caller keeps ownership and the locator is given the object itself, whose heap address
  // stays the same when the pointer moves into a member. The init() calls are made by the callers,
  // so a service is already registered while it initialises.
  auto service = std::make_unique<T>(std::forward<Args>(args)...);
  locator.add(*service, name);
  return service;
}

// Runs `then` once after the window's next frame has been shown.
NativeBridgeService::AfterNextFrame after_next_frame(QQuickWindow* window) {
  return [window](std::function<void()> then) {
    // The slot needs its own connection handle, which exists only after connect() returns, so both
    // share a heap cell. Frames can be swapped on the render thread; the queued connection brings
    // the call to the window's thread.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [connection, then] {
          // Disconnecting first means that frames swapped while or after then() runs queue no
          // further call.
          QObject::disconnect(*connection);
          then();
        },
        Qt::QueuedConnection);
    // An idle scene draws nothing, so without this request the callback could wait indefinitely.
    window->update();
  };
}

// The installed launcher, in a session of its own, started to run the new version once this
// program has ended.
std::expected<void, QString> start_launcher_after_exit(const std::filesystem::path& launcher) {
  // A new session detaches the launcher from this program's terminal and process group, so it can
  // outlive this process.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // The argument array needs writable char pointers, hence the named strings; they must stay alive
  // until posix_spawn returns.
  std::string program = launcher.string();
  std::string flag = "--after-parent-exit";
  char* arguments[] = {program.data(), flag.data(), nullptr};
  pid_t child = 0;
  // posix_spawn returns the error number itself instead of setting errno. Zero means only that the
  // child was created; its exit status is not collected here.
  const int failed =
      posix_spawn(&child, program.c_str(), &actions, &attributes, arguments, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (failed != 0) return std::unexpected(QString::fromLocal8Bit(std::strerror(failed)));
  return {};
}

}  // namespace

AppRoot::AppRoot(const HostContext& host) : host_(host) {}

AppRoot::~AppRoot() {
  // The root item goes while its engine still exists, and the engine while the services it exposes
  // still exist. The other members follow in reverse order of declaration.
  main_app_.reset();
  engine_.reset();
}

// Returns false when the native library or the root screen fails. The window is shown only after
// the root screen is mounted, and the healthy start is recorded last, so a start that fails
// earlier never confirms an update.
bool AppRoot::start() {
  native_ = std::make_unique<NativeLibrary>(host_.program_folder);
  if (auto native_started = native_->init(); !native_started) {
    // Nothing works without the native library: the start ends before any window is shown.
    log::LoggerService::instance().init(std::nullopt);
    const QString problem = QStringLiteral("Native library: ") + native_started.error();
    log::error(problem);
    std::fprintf(stderr, "tarnxr: %s\n", problem.toLocal8Bit().constData());
    return false;
  }

  router_ = std::make_unique<common::AppRouter>();
  register_screens(*router_);
  ui_ = std::make_unique<common::Ui>(*router_);
  window_control_ = std::make_unique<common::WindowControl>(*host_.window, host_.quit);
  connect(window_control_.get(), &common::WindowControl::closeRequested, this,
          &AppRoot::on_window_close);

  // The log path comes from the native library, so this call has to follow its successful init().
  log::LoggerService::instance().init(native_->log_path());
  init_common_services();
  create_singletons();
  if (!mount_main_app()) return false;
  window_control_->show_ready(QStringLiteral("TarnXR"));
  save_screenshot_when_asked();
  report_healthy_start();
  return true;
}

// An installed layout with root /opt/app gives /opt/app/tarnxr, the same launcher that is started
// after an update, so the result is not tied to the running version's own program file.
QString AppRoot::started_program() const {
  auto layout =
      installed_layout::InstalledLayout::of_program_folder(host_.program_folder.toStdString());
  if (!layout) return host_.program_file;
  return QString::fromStdString((layout->root() / "tarnxr").string());
}

// Does nothing outside an installed layout. A failed record is logged and the program keeps
// running.
void AppRoot::report_healthy_start() const {
  auto layout =
      installed_layout::InstalledLayout::of_program_folder(host_.program_folder.toStdString());
  if (!layout) return;
  if (auto reported =
          layout->report_healthy_start(QCoreApplication::applicationVersion().toStdString());
      !reported) {
    log::error(QStringLiteral("The healthy start cannot be recorded: ") +
               QString::fromStdString(reported.error()));
  }
}

void AppRoot::init_common_services() {
  // Loaded before everything below, because the support links, the HTTP client's CA file and the
  // updater all take their settings from it.
  endpoints_ = Endpoints::load();
  usage_ = std::make_unique<UsageStore>();
  links_ = std::make_unique<SupportLinks>(endpoints_);
  feedback_ = create<UserFeedbackService>(locator_, "UserFeedbackService", *usage_);
  feedback_->init();
  http::HttpClientOptions http_options;
  if (!endpoints_.extra_ca_file.isEmpty())
    http_options.extra_ca_file = endpoints_.extra_ca_file.toStdString();
  http_ = std::make_unique<http::HttpClient>(std::move(http_options));
  // A setup problem does not stop the start: the client is kept and handed to the services that
  // download.
  if (const auto& problem = http_->setup_error())
    log::error(QStringLiteral("The extra CA file is not used: ") + *problem);
  const std::filesystem::path downloads =
      QStandardPaths::writableLocation(QStandardPaths::CacheLocation).toStdString() + "/updates";
  updates_ = create<InAppUpdateService>(locator_, "InAppUpdateService", *router_,
                                        QCoreApplication::applicationVersion(), endpoints_,
                                        downloads, *http_);
  // Only a program running from an installed layout gets an installer, and it is set before init()
  // so that the updater has it from the start.
  if (installed_layout::InstalledLayout::of_program_folder(host_.program_folder.toStdString())) {
    updates_->set_installer([this](const std::filesystem::path& package, const QString& version) {
      install_update(package, version);
    });
  }
  updates_->init();
  app_service_ = create<common::AppService>(locator_, "AppService");
  app_service_->init();
}

void AppRoot::create_singletons() {
  // The web view's environment, and with its profiles the web engine's helper processes, start
  // with the first browser (the WebXR screen's singleton), not here.
  files_ = create<FileService>(locator_, "FileService", *ui_, host_.program_folder);
  files_->init();
  deep_links_ = create<DeepLinkService>(locator_, "DeepLinkService", host_.arguments,
                                        started_program(), locator_, *router_, *ui_);
  deep_links_->init();
  storage_ = create<StorageService>(locator_, "StorageService");
  storage_->init();

  // The stored locale decides which texts to load, so storage must be initialised first. A failed
  // load is logged and the start continues.
  localisation_ = std::make_unique<locale::Localisation>();
  if (auto loaded = localisation_->preheat(storage_->appLocale()); !loaded) {
    log::error(QStringLiteral("Failed to load the texts: ") + loaded.error());
  }

  analytics_client_ = std::make_unique<TarnAnalytics>(*usage_, QUrl(endpoints_.analytics_endpoint),
                                                      endpoints_.analytics_key);
  analytics_ =
      create<AnalyticsService>(locator_, "AnalyticsService", *storage_, *analytics_client_);
  analytics_->init();
  tray_ = create<TrayService>(locator_, "TrayService", *host_.window);
  tray_->init();
  // The Steam root is passed as a function that reads storage when called and gives an empty
  // string when none is stored. Its raw pointer stays valid because storage_ is declared before
  // vrto3d_ and so destroyed after it.
  vrto3d_ = create<Vrto3dJsonManager>(
      locator_, "Vrto3dJsonManager",
      steam_locations(
          [storage = storage_.get()] { return storage->steamRoot().value_or(QString()); },
          files_->documents_folder()));
  vrto3d_->init();
  // No service of the start-up order: the screens find it through their engine.
  vrto3d_releases_ = std::make_unique<Vrto3dDriverManager>(
      *storage_, *http_, QUrl(endpoints_.vrto3d_releases_feed), *ui_);
  desktop_hotkeys_ = std::make_unique<X11GlobalHotkeys>();
  hotkeys_ =
      create<HotkeyService>(locator_, "HotkeyService", *storage_, locator_, *desktop_hotkeys_);
  hotkeys_->init();
  poly_haven_ = create<PolyHavenService>(locator_, "PolyHavenService", endpoints_.poly_haven_base(),
                                         *http_, endpoints_.poly_haven_hdris_page());
  OrvaleServiceOptions orvale_options;
  // Captures the bare analytics pointer; analytics_ is declared before orvale_ and therefore
  // outlives it.
  orvale_options.feature_used = [analytics = analytics_.get()](AppFeature feature,
                                                               const native::ArDevice& device) {
    analytics->logAppFeature(feature, device);
  };
  orvale_ = create<OrvaleService>(locator_, "OrvaleService", *storage_, *files_, *ui_,
                                  native::NativeLib::instance().api(), std::move(orvale_options));
  orvale_->init();
  // The updater was created before this service existed, so the link between them is made here and
  // not in its constructor.
  updates_->watch_engine(*orvale_);
  connect(orvale_.get(), &OrvaleService::bringAppToCurrentDisplayRequested, this,
          [this] { moveWindowToCurrentCursorPosition(*host_.window); });
  native_bridge_ = create<NativeBridgeService>(locator_, "NativeBridgeService", *storage_, *router_,
                                               native::NativeLib::instance().api(),
                                               after_next_frame(host_.window));
  native_bridge_->init(*orvale_);
  virtual_displays_ =
      create<VirtualDisplayService>(locator_, "VirtualDisplayService", *orvale_, *ui_, *router_,
                                    native::NativeLib::instance().api());
  virtual_displays_->init(*native_bridge_);
  // A leftover engine is stopped without waiting for it.
  orvale_->stopOrvaleProcessIfRunning();

  capabilities_ = std::make_unique<Capabilities>();
  language_switch_ = std::make_unique<LanguageSwitch>(*storage_, *localisation_);
  screens_ = std::make_unique<Screens>(*router_, *storage_);
  usb_rules_ = std::make_unique<UsbRules>(files_->programFolder(), host_.udev_rules_folder);
}

bool AppRoot::mount_main_app() {
  engine_ = std::make_unique<QQmlEngine>();
  // Applied before any QML is loaded, so that requests made by the screens use the same TLS setup
  // as the HTTP client.
  use_tls_of(*engine_, *http_);
  prepare_screen_engine(
      *engine_,
      {router_.get(), ui_.get(), localisation_.get(), app_service_.get(), files_.get(),
       storage_.get(), capabilities_.get(), orvale_.get(), native_bridge_.get(),
       language_switch_.get(), screens_.get(), updates_.get(), feedback_.get(), links_.get(),
       analytics_.get(), usb_rules_.get(), hotkeys_.get(), vrto3d_.get()},
      *engine_);
  // The pages that add, clone and count virtual displays and the Poly Haven browser find them here.
  common::expose_services(*engine_,
                          {virtual_displays_.get(), vrto3d_releases_.get(), poly_haven_.get()});

  QQmlComponent component(engine_.get(), kMainApp);
  // create() returns null when the component has errors. The cast below also rejects a root object
  // that is not a QQuickItem; in that case the error text may be empty.
  main_app_.reset(component.create());
  auto* item = qobject_cast<QQuickItem*>(main_app_.get());
  if (!item) {
    QString errors = component.errorString();
    log::error(QStringLiteral("The main screen cannot be created: ") + errors);
    std::fprintf(stderr, "The main screen cannot be created:\n%s\n",
                 errors.toLocal8Bit().constData());
    main_app_.reset();
    return false;
  }
  // This sets only the visual parent; main_app_ still owns the item and deletes it.
  item->setParentItem(host_.window->contentItem());
  // From here on a close request takes the orderly path in on_window_close() instead of returning
  // right after hiding the window.
  window_control_->set_prevent_close(true);
  return true;
}

void AppRoot::receive_second_start(const QStringList& arguments) {
  if (!arguments.isEmpty()) {
    log::info(QStringLiteral("Second start with arguments: ") + arguments.join(u' '));
  }
  // Both pointers are checked because they stay null until start() has created them. The window
  // comes forward even when the second start brought no arguments.
  if (deep_links_) deep_links_->receive(arguments);
  if (window_control_) window_control_->bring_to_front();
}

void AppRoot::on_window_close() {
  // Hidden at once, so the user does not wait on a visible window while the asynchronous cleanup
  // runs.
  window_control_->hide();
  if (!window_control_->is_prevent_close()) return;
  QPointer<AppRoot> self(this);
  close_in_order([self] {
    if (self) self->window_control_->destroy();
  });
}

void AppRoot::install_update(const std::filesystem::path& package, const QString& version) {
  log::info(QStringLiteral("Installing the update to version ") + version);
  QPointer<AppRoot> self(this);
  close_in_order([self, package, version] {
    if (!self) return;
    // Looked up again here because the cleanup before this callback is asynchronous and the folder
    // may have disappeared meanwhile.
    auto layout = installed_layout::InstalledLayout::of_program_folder(
        self->host_.program_folder.toStdString());
    if (!layout)
      return self->updates_->install_failed(QStringLiteral("the installed folder is gone"));
    if (auto installed = layout->install(package, version.toStdString()); !installed)
      return self->updates_->install_failed(QString::fromStdString(installed.error()));
    std::error_code ignored;
    // Reached only after a successful install, so a failed one leaves the package on disk. A
    // failed removal is ignored, as the new version is already in place.
    std::filesystem::remove(package, ignored);
    // The launcher waits for this process to end, so it is started before destroy(). If it cannot
    // start, the error is logged and this program still closes.
    if (auto started = start_launcher_after_exit(layout->root() / "tarnxr"); !started)
      log::error(QStringLiteral("The new version cannot be started: ") + started.error());
    log::info(QStringLiteral("Version ") + version + QStringLiteral(" is installed; restarting"));
    self->window_control_->destroy();
  });
}

// Returns before the cleanup is done; `then` runs later from a callback, or not at all if this
// object is destroyed before the display ids arrive.
void AppRoot::close_in_order(std::function<void()> then) {
  orvale_->stopOrvaleProcessIfRunning();
  auto indicator = ui_->show_progress_indicator();
  if (!indicator)
    log::error(QStringLiteral("Error cleaning up virtual displays: ") + indicator.error());
  QPointer<AppRoot> self(this);
  // Captured by value because it outlives this call. A missing indicator is tolerated, so `then`
  // runs either way.
  auto finish = [indicator, then] {
    if (indicator) (*indicator)->close();
    then();
  };
  virtual_displays_->getVirtualDisplayIds([self, finish](auto ids) {
    if (!self) return;
    // A failed query must not block closing, so it finishes without removing displays. An empty
    // list finishes directly, while two ids, for example, lead to one removeAll() call that
    // finishes afterwards.
    if (!ids) {
      log::error(QStringLiteral("Error cleaning up virtual displays: ") +
                 QString::fromStdString(ids.error().text()));
      return finish();
    }
    if (ids->empty()) return finish();
    self->virtual_displays_->removeAll(finish);
  });
}

void AppRoot::save_screenshot_when_asked() {
  QString path = qEnvironmentVariable("TARNXR_SCREENSHOT");
  if (path.isEmpty()) return;
  QQuickWindow* window = host_.window;
  // The window is the timer's context object, so the grab is dropped if the window is destroyed
  // within the 800 ms. The image format follows the path's suffix, such as .png.
  QTimer::singleShot(kScreenshotDelayMs, window, [window, path] {
    bool saved = window->grabWindow().save(path);
    log::info(saved ? QStringLiteral("Screenshot saved to ") + path
                    : QStringLiteral("Failed to save the screenshot to ") + path);
  });
}

}  // namespace tarn::app
