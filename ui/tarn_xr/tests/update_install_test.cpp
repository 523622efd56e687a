// An update installed by the whole UI host, as a user meets it: an installed version served a
// signed package over HTTPS (its certificate through `extra_ca_file`), the update screen,
// "Update", the orderly quit, the new version switched in and the launcher started; and the
// packages that must install nothing.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <filesystem>
#include <map>
#include <string>

#include "app/services/in_app_update_service.h"
#include "http_transfer_testing/http_fixture.h"
#include "installed_layout/installed_layout.h"
#include "json/json.h"
#include "main/app_root.h"
#include "real_native_host.h"
#include "update_signing.h"

namespace tarn::app {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

constexpr int kWaitMs = 60000;
const QString kRunning = QStringLiteral("0.2.11+19");
// Also the version that the program behind TARNXR_NEXT_VERSION_PROGRAM must report, since the
// install test compares the two.
const QString kNext = QStringLiteral("99.0.0");

// Lays out an installed copy under the temporary home: `versions/<version>`, the link `current` to
// one of them, and the launcher beside both. A test calls `offer` first, then `start`, then
// `press_update`.
class UpdateInstallTest : public ::testing::Test, public RealNativeHost {
 protected:
  UpdateInstallTest() {
    QCoreApplication::setApplicationVersion(kRunning);
    const fs::path current = version_folder(kRunning);
    fs::create_directories(current);
    fs::create_symlink(BRISEL_LIBRARY, current / "libbrisel.so");
    // The target is relative to the folder holding the link. The tests compare `read_symlink` with
    // this same relative text, so an absolute target would fail them.
    fs::create_symlink("versions/" + kRunning.toStdString(), root() / "current");
    // The launcher as a stand-in that records how it was started.
    write(root() / "tarnxr",
          "#!/bin/sh\necho \"$@\" >> \"" + QByteArray::fromStdString(launched().string()) + "\"\n");
    fs::permissions(root() / "tarnxr", fs::perms::owner_all);
    host.program_folder = QString::fromStdString(current.string());
    // Only records the request, so the process lives on and the test can inspect what was
    // installed.
    host.quit = [this] { quit = true; };
  }
  // The app goes first, while the server and the `quit` flag that the host's callback writes to
  // are still alive.
  ~UpdateInstallTest() override { root_app.reset(); }

  fs::path root() const { return fs::path(home.path("install/tarnxr").toStdString()); }
  fs::path version_folder(const QString& version) const {
    return root() / "versions" / version.toStdString();
  }
  fs::path launched() const { return root().parent_path() / "launched.txt"; }
  static void write(const fs::path& file, const QByteArray& bytes) {
    fs::create_directories(file.parent_path());
    QFile out(QString::fromStdString(file.string()));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
  }
  // Gives empty bytes for a file that cannot be opened, so a wait can poll for one that does not
  // exist yet.
  static QByteArray read(const fs::path& file) {
    QFile in(QString::fromStdString(file.string()));
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
  }

  // The next version's program folder packed as the package step packs it; `extra` is tar's
  // further arguments (more entries).
  QByteArray package(const QStringList& extra = {}) {
    const fs::path built(home.path("built").toStdString());
    fs::create_directories(built / "data");
    fs::copy_file(TARNXR_NEXT_VERSION_PROGRAM, built / "tarnxr",
                  fs::copy_options::overwrite_existing);
    write(built / "data" / "readme", "the next version");
    const QString file = home.path("package.tar.gz");
    // The transform puts everything under one top folder: `./data/readme` is stored as
    // `tarnxr/data/readme`.
    QStringList arguments = {
        "-czf",           file, "-C", QString::fromStdString(built.string()), "--transform",
        "s,^\\.,tarnxr,", "."};
    arguments += extra;
    EXPECT_EQ(QProcess::execute("tar", arguments), 0);
    return read(file.toStdString());
  }
  // The signature comes separately from the bytes so that a bad case can serve something other
  // than what was signed. The size in the feed is that of the served bytes in either case.
  void offer(const QByteArray& bytes, const QByteArray& signature) {
    write(fs::path(server.folder().toStdString()) / "package.tar.gz", bytes);
    const QByteArray feed =
        testing::appcast({{kNext, kNext, "A better engine.",
                           server.url("/package.tar.gz").toString(), bytes.size(), signature}});
    server.set_routes(QJsonObject{
        {"/api/appcast", QJsonArray{QJsonObject{{"status", 200}, {"body", QString(feed)}}}},
        {"/package.tar.gz",
         QJsonArray{http::testing::file_answer(server.folder() + "/package.tar.gz")}}});
  }
  void start() {
    ASSERT_TRUE(server.running()) << server.start_error().toStdString();
    std::map<std::string, std::string> endpoints{
        {"feed_host", server.url("/").toString(QUrl::StripTrailingSlash).toStdString()},
        {"update_public_key", testing::test_public_key().toStdString()},
        {"extra_ca_file", server.ca_file().string()}};
    // Written before the root is built, so that start-up already finds the local server, the test
    // key and the server's certificate authority.
    write(home.path("xdg_config_home/tarnxr/endpoints.json").toStdString(),
          QByteArray::fromStdString(json::to_json(endpoints)));
    root_app = std::make_unique<AppRoot>(host);
    ASSERT_TRUE(root_app->start());
    updates = &root_app->locator().get<InAppUpdateService>();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  // Looks the name up afresh at each call, and gives null while the screen that holds the item
  // does not exist.
  QQuickItem* find_item(const char* name) const {
    return root_app->main_app()->findChild<QQuickItem*>(QString::fromLatin1(name));
  }
  QString text_of(const char* name) const {
    QQuickItem* item = find_item(name);
    return item ? item->property("text").toString() : QString();
  }
  // Also false while there is no status at all.
  bool status_is(UpdateStatusType type) const {
    return updates->status() && updates->status()->type == type;
  }
  // The update screen, then "Update" pressed: a click that lands while the screen still slides
  // in finds no button, so the pointer clicks until the download has begun.
  void press_update() {
    updates->checkForUpdates(false);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return status_is(UpdateStatusType::updateAvailable); }, kWaitMs))
        << text_of("updateStatus").toStdString();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          // Looked up at every poll, because the screen may not have been created at the first
          // ones.
          QQuickItem* button = find_item("updateButton");
          if (button && button->isVisible() && status_is(UpdateStatusType::updateAvailable)) {
            QTest::mouseClick(
                &window, Qt::LeftButton, {},
                button->mapToScene({button->width() / 2, button->height() / 2}).toPoint());
          }
          // Any other status ends the wait, an error included, so the caller still has to check
          // for the one it expects.
          return !status_is(UpdateStatusType::updateAvailable);
        },
        kWaitMs));
  }
  // Directory entries come in no set order; comparing with a list of more than one name would need
  // a sort here.
  std::vector<std::string> versions() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root() / "versions"))
      names.push_back(entry.path().filename().string());
    return names;
  }

  http::testing::HttpFixture server;
  std::unique_ptr<AppRoot> root_app;
  // Belongs to the app behind `root_app`: set by `start` and not to be used once that is reset.
  InAppUpdateService* updates = nullptr;
  bool quit = false;
};

TEST_F(UpdateInstallTest, UpdateInstallsTheNextVersionQuitsAndStartsTheLauncher) {
  const QByteArray bytes = package();
  offer(bytes, testing::sign_package(bytes));
  start();
  press_update();
  ASSERT_TRUE(QTest::qWaitFor([&] { return quit; }, kWaitMs))
      << text_of("updateStatus").toStdString() << home.app_log_text().toStdString();

  EXPECT_EQ(fs::read_symlink(root() / "current"), "versions/" + kNext.toStdString());
  // The path goes through `current`, so the link must lead to the unpacked program and not merely
  // carry the right text.
  EXPECT_EQ(
      installed_layout::program_version(root() / "current" / "tarnxr", std::chrono::seconds(30)),
      kNext.toStdString());
  // The replaced version stays on disk beside the new one, and the state file names it.
  EXPECT_TRUE(fs::is_directory(version_folder(kRunning)));
  EXPECT_EQ(read(root() / "current" / "data" / "readme"), "the next version");
  EXPECT_THAT(read(root() / "update-state.json").toStdString(), HasSubstr(kRunning.toStdString()));
  // The launcher is a process of its own and may write after the quit was asked for. It appends a
  // line at each start, so the exact match also fails if two starts were recorded.
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return read(launched()) == "--after-parent-exit\n"; }, kWaitMs));
  EXPECT_TRUE(home.app_log_text().contains("Version 99.0.0 is installed; restarting"));
}

// Each bad package ends on the error status with the window kept: nothing is installed and the
// running version stays current. One host a process, so one case a test.
struct BadPackage {
  // Picks the case in `offer_bad` and becomes the end of the test's name, so it must be unique and
  // keep to letters, digits and underscores.
  const char* name;
  // A part of the message that the update screen must show.
  const char* error;
};

class BadPackageTest : public UpdateInstallTest, public ::testing::WithParamInterface<BadPackage> {
 protected:
  void offer_bad(const std::string& name) {
    // A well-formed signature, but over one byte more than is served.
    if (name == "bad_signature") {
      const QByteArray bytes = package();
      return offer(bytes, testing::sign_package(bytes + "x"));
    }
    // The feed states the size of the half that is served, so the size agrees and the signature,
    // made over the whole package, is what does not match.
    if (name == "truncated") {
      const QByteArray bytes = package();
      return offer(bytes.left(bytes.size() / 2), testing::sign_package(bytes));
    }
    if (name == "climbs_out") {
      write(home.path("outside").toStdString(), "evil");
      // With the home at `/tmp/h`, the entry `/tmp/h/outside` is stored as `tarnxr/../../evil`.
      // The option --absolute-names keeps the leading slash that the pattern begins with.
      const QByteArray bytes =
          package({"--absolute-names", "--transform",
                   "s,^" + home.path("outside") + ",tarnxr/../../evil,", home.path("outside")});
      // The signature matches here, so the refusal has to come from looking at the entries.
      return offer(bytes, testing::sign_package(bytes));
    }
    // Any name not matched above ends here, which is how `link_out` arrives. The link is made
    // before `package` runs because that packs the whole `built` folder, and tar stores a link as
    // a link.
    QDir().mkpath(home.path("built"));
    ASSERT_TRUE(QFile::link("/etc/passwd", home.path("built/passwd")));
    const QByteArray bytes = package();
    offer(bytes, testing::sign_package(bytes));
  }
};

TEST_P(BadPackageTest, EndsOnTheErrorStatusAndInstallsNothing) {
  offer_bad(GetParam().name);
  start();
  press_update();
  ASSERT_TRUE(QTest::qWaitFor([&] { return status_is(UpdateStatusType::error); }, kWaitMs))
      << text_of("updateStatus").toStdString();
  EXPECT_THAT(text_of("updateStatus").toStdString(), HasSubstr("Error checking for update: "));
  EXPECT_THAT(text_of("updateStatus").toStdString(), HasSubstr(GetParam().error));
  EXPECT_FALSE(quit);
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(fs::read_symlink(root() / "current"), "versions/" + kRunning.toStdString());
  // Also rules out a partly unpacked version folder left behind.
  EXPECT_EQ(versions(), std::vector<std::string>{kRunning.toStdString()});
  EXPECT_FALSE(fs::exists(root() / "update-state.json"));
  // This is the temporary home, where `tarnxr/../../evil` would land if unpacked in `install`.
  EXPECT_FALSE(fs::exists(root().parent_path().parent_path() / "evil"));
}

INSTANTIATE_TEST_SUITE_P(Packages, BadPackageTest,
                         ::testing::Values(BadPackage{"bad_signature", "signature"},
                                           BadPackage{"truncated", "signature"},
                                           BadPackage{"climbs_out", "lies outside"},
                                           BadPackage{"link_out", "outside the package's folder"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdateInstallTest, AStartOfTheInstalledVersionConfirmsItsUpdate) {
  // `installed` equals the running version, which makes this start the confirming one. The file's
  // removal is checked without a wait, so it must happen by the time the window is exposed.
  write(root() / "update-state.json",
        R"({"previous": "0.2.10", "installed": "0.2.11+19", "started_at": 1})");
  start();
  EXPECT_FALSE(fs::exists(root() / "update-state.json"));
}

}  // namespace
}  // namespace tarn::app
