// The update screen and the support buttons in the whole UI host on the test display, with the
// real native library: an update found while an engine is linked waits until the link drops,
// "Update" ends on the downloaded package (which a copy outside an installed folder keeps), and
// the buttons hand their pages to the browser.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <map>
#include <string>

#include "app/services/in_app_update_service.h"
#include "app/services/language_switch.h"
#include "app/services/native_bridge_service.h"
#include "app/services/orvale_service.h"
#include "json/json.h"
#include "local_http_server.h"
#include "main/app_root.h"
#include "real_native_host.h"
#include "tarn_common/app_router.h"
#include "tarn_common/qml_services.h"
#include "text_contrast.h"
#include "update_signing.h"

namespace tarn::app {
namespace {

constexpr int kWaitMs = 30000;

class UpdateScreenTest : public ::testing::Test, public RealNativeHost {
 protected:
  UpdateScreenTest() {
    QCoreApplication::setApplicationVersion("0.2.11+19");
    QDir().mkpath(home.path("www/api"));
    QDir().mkpath(home.path("bin"));
    write(home.path("bin/xdg-open"),
          "#!/bin/sh\necho \"$1\" >> \"" + home.path("opened.txt").toUtf8() + "\"\n");
    // A shell script must be readable as well as executable, since the shell opens it to run it.
    QFile::setPermissions(home.path("bin/xdg-open"), QFile::ReadOwner | QFile::ExeOwner);
    qputenv("PATH", home.path("bin").toUtf8() + ":" + path_);
    endpoints["feed_host"] = server.url().toStdString();
    endpoints["update_public_key"] = testing::test_public_key().toStdString();
    endpoints["web_site"] = "http://127.0.0.1:9/home";
    endpoints["donation_page"] = "http://127.0.0.1:9/donate";
    endpoints["docs_site"] = "http://127.0.0.1:9";
  }
  ~UpdateScreenTest() override {
    root.reset();
    qputenv("PATH", path_);
  }

  static void write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  }
  // Only the display version varies; the version in the feed stays 0.3.0+1. The file served and
  // the signature come from the same `package` bytes.
  void offer(const QString& display_version) {
    write(home.path("www/tarnxr-0.3.0.pkg"), package);
    write(home.path("www/api/appcast"),
          testing::appcast(
              {{"0.3.0+1", display_version, "Panels follow the head faster.",
                server.url("/tarnxr-0.3.0.pkg"), package.size(), testing::sign_package(package)}}));
  }
  void start() {
    write(home.path("xdg_config_home/tarnxr/endpoints.json"),
          QByteArray::fromStdString(json::to_json(endpoints)));
    root = std::make_unique<AppRoot>(host);
    ASSERT_TRUE(root->start());
    updates = &root->locator().get<InAppUpdateService>();
    // The router is a QML singleton, so the test asks the engine for the instance the screens use.
    // The result is null if the type is not registered.
    router = root->engine()->singletonInstance<common::AppRouter*>(
        qmlTypeId("TarnXR.Common", 1, 0, "Router"));
    ASSERT_TRUE(router);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  QQuickItem* find_item(const char* name) const {
    return root->main_app()->findChild<QQuickItem*>(QString::fromLatin1(name));
  }
  // An item counts as visible only if its parents are too, so an item on a hidden screen gives
  // false.
  bool shows(const char* name) const {
    QQuickItem* item = find_item(name);
    return item && item->isVisible();
  }
  QString text_of(const char* name) const {
    QQuickItem* item = find_item(name);
    return item ? item->property("text").toString() : QString();
  }
  // The click goes to the window at the item's centre: a 200 by 42 button at (100, 300) is clicked
  // at (200, 321). The position is read once, so an item still sliding in can be missed.
  void click(QQuickItem* item) {
    ASSERT_TRUE(item);
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(&window, Qt::LeftButton, {}, centre.toPoint());
  }
  bool status_is(UpdateStatusType type) const {
    return updates->status() && updates->status()->type == type;
  }
  // The script ends each address with a newline; skipping empty parts drops the piece after the
  // last one. Before the first page is opened the list is empty.
  QStringList opened() const {
    QFile file(home.path("opened.txt"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
  }

  QByteArray path_ = qgetenv("PATH");
  LocalHttpServer server{home.path("www")};
  // Not a real archive: the tests here stop at the downloaded file and compare its bytes.
  QByteArray package = QByteArray(64 * 1024, 'p');
  std::map<std::string, std::string> endpoints;
  std::unique_ptr<AppRoot> root;
  InAppUpdateService* updates = nullptr;
  common::AppRouter* router = nullptr;
};

TEST_F(UpdateScreenTest, AnUpdateFoundWhileTheEngineIsLinkedWaitsAndUpdateDownloadsIt) {
  offer("0.3.0");
  start();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return home.app_log_text().contains("ArSocket: Server started"); }, kWaitMs));

  QProcess engine;
  start_engine_stand_in(*root, engine);
  auto& orvale = root->locator().get<OrvaleService>();
  // The link must be up before the check is made, or the update view would have no reason to wait.
  ASSERT_TRUE(QTest::qWaitFor([&] { return orvale.isOrvaleConnected(); }, kWaitMs))
      << engine.readAllStandardError().toStdString() << home.app_log_text().toStdString();

  // The hourly check.
  updates->checkForUpdates(true);
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return status_is(UpdateStatusType::updateAvailable); }, kWaitMs));
  // A view that must not appear cannot be waited for, so a fixed pause gives it the chance to
  // appear wrongly.
  QTest::qWait(300);
  EXPECT_NE(router->currentScreen(), "UpdateView");
  EXPECT_TRUE(home.app_log_text().contains("Update view waits until the engine is idle"));

  engine.closeWriteChannel();
  ASSERT_TRUE(engine.waitForFinished(kWaitMs));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("UpdateView"); }, kWaitMs));
  EXPECT_FALSE(orvale.isOrvaleConnected());
  // The view is the only entry on the router's stack.
  EXPECT_EQ(router->depth(), 1);
  EXPECT_EQ(text_of("updatePrompt"),
            "Your current version is 0.2.11+19, please update to version 0.3.0");
  EXPECT_EQ(text_of("updateDescription"), "Panels follow the head faster.");
  EXPECT_EQ(text_of("updateStatus"), "Update available");
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("updateButton"); }, kWaitMs));
  // Lets the screen finish sliding in, for the picture and for the single click below.
  QTest::qWait(500);
  window.grabWindow().save(QString::fromLocal8Bit(qgetenv("TEST_OUTPUT_DIR")) + "/update_view.png");

  click(find_item("updateButton"));
  // The status is the one that comes before a quit, even though this copy stays as it is; the text
  // tells the user why.
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return status_is(UpdateStatusType::beforeQuitForUpdate); }, kWaitMs))
      << text_of("updateStatus").toStdString();
  // A copy run from the build folder cannot replace itself, and says so.
  EXPECT_EQ(text_of("updateStatus"),
            "Update downloaded, but this copy does not run from an installed folder and cannot "
            "update itself");
  EXPECT_TRUE(shows("updateButton"));
  ASSERT_TRUE(updates->updater().downloaded_package());
  QFile downloaded(QString::fromStdString(updates->updater().downloaded_package()->string()));
  ASSERT_TRUE(downloaded.open(QIODevice::ReadOnly));
  // The download must equal the served package byte for byte.
  EXPECT_EQ(downloaded.readAll(), package);

  click(find_item("contactUsButton"));
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return opened().contains("http://127.0.0.1:9/home"); }, kWaitMs));
}

TEST_F(UpdateScreenTest, WithoutADisplayVersionThePromptAsksForTheLatest) {
  offer("");
  start();
  // No engine is linked in this test, so the view comes without waiting.
  updates->checkForUpdates(false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("UpdateView"); }, kWaitMs));
  EXPECT_EQ(text_of("updatePrompt"),
            "Your current version is 0.2.11+19, please update to the latest version");
}

// A check asked for on the splash that fails says why next to its button, readable on the
// dark bar, in English and in French.
TEST_F(UpdateScreenTest, CheckUpdateOnTheSplashShowsWhyTheCheckFailed) {
  home.write_preferences(R"({"isFirstTime": false})");
  start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return router->currentScreen() == "SplashView"; }, kWaitMs))
      << router->currentScreen().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("settingsCheckUpdate"); }, kWaitMs));
  EXPECT_FALSE(shows("checkUpdateStatus"));
  // No feed is served: the server answers 404.
  for (const auto& [code, expected] :
       {std::pair{"en", "Error checking for update: the update feed answered 404"},
        std::pair{"fr",
                  "Erreur lors de la recherche de mises à jour : the update feed answered 404"}}) {
    // The language changes while the app runs. Only the words before the colon are translated; the
    // reason after it stays English in both rounds.
    common::service_for<LanguageSwitch>(root->engine())->select(code);
    click(find_item("settingsCheckUpdate"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return shows("checkUpdateStatus") && text_of("checkUpdateStatus") == expected; },
        kWaitMs))
        << text_of("checkUpdateStatus").toStdString();
    EXPECT_TRUE(status_is(UpdateStatusType::error));
    QTest::qWait(300);
    const QImage shot = window.grabWindow();
    shot.save(QString::fromLocal8Bit(qgetenv("TEST_OUTPUT_DIR")) + "/screens/splash_update_error_" +
              code + ".png");
    // Measures only the label and its children, so other texts on the splash do not count. An
    // empty result means none was found under 4.5:1.
    EXPECT_EQ(low_contrast_texts(find_item("checkUpdateStatus"), shot), "") << code;
  }
}

TEST_F(UpdateScreenTest, TheSupportButtonsOpenTheirPagesAndTheDialogComesAtTheEighthLaunch) {
  // Seven launches are already counted, so this start is the eighth.
  write(home.path("xdg_config_home/tarnxr/usage.json"), R"({"should_review_times_launched": 7})");
  start();
  QQmlComponent component(root->engine(),
                          QUrl("qrc:/TarnXR/app/modules/support/SupportDialog.qml"));
  std::unique_ptr<QObject> dialog(component.create());
  ASSERT_TRUE(dialog) << component.errorString().toStdString();
  // A dialog created on its own has no place in a window; the content item as its parent gives it
  // one to open in. The unique_ptr still owns it and destroys it before the fixture takes the app
  // down.
  dialog->setProperty("parent", QVariant::fromValue(window.contentItem()));
  QMetaObject::invokeMethod(dialog.get(), "showIfNeeded");
  // `opened` turns true only when the opening transition is over, so the button is at rest when it
  // is clicked.
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }, kWaitMs));
  auto* donation = dialog->findChild<QQuickItem*>("donationButton");
  ASSERT_TRUE(donation);
  EXPECT_EQ(donation->width(), 200);
  EXPECT_EQ(donation->height(), 42);
  click(donation);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->property("visible").toBool(); }, kWaitMs));
  // A second visit the same day: no dialog.
  QMetaObject::invokeMethod(dialog.get(), "showIfNeeded");
  QTest::qWait(200);
  EXPECT_FALSE(dialog->property("visible").toBool());

  for (const char* button : {"SupportUsButton", "AppControlDocsButton"}) {
    QQmlComponent button_component(
        root->engine(), QUrl(QStringLiteral("qrc:/TarnXR/app/modules/support/%1.qml").arg(button)));
    std::unique_ptr<QObject> item(button_component.create());
    ASSERT_TRUE(item) << button_component.errorString().toStdString();
    // These buttons are never put into the window, so their signal is raised directly instead of
    // by a mouse click.
    QMetaObject::invokeMethod(item.get(), "clicked");
  }
  // One page from the dialog's button and one from each of the two buttons. Each is noted by a
  // separate process, hence the wait for all three.
  EXPECT_TRUE(QTest::qWaitFor([&] { return opened().size() == 3; }, kWaitMs))
      << opened().join(", ").toStdString();
  EXPECT_EQ(opened(), (QStringList{"http://127.0.0.1:9/donate", "http://127.0.0.1:9/donate",
                                   "http://127.0.0.1:9/docs/getting-started/"}));
}

}  // namespace
}  // namespace tarn::app
