// VRto3D's releases against the HTTPS fixture: the feed's tag and stored answer by status, the
// latest stable and pre-release, and the game mode state's update check, download dialog,
// install (a ZIP made by Python's zipfile, checked, put in place of the installed driver) and
// removal.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTest>

#include <memory>
#include <optional>

#include "app/modules/game_mode/gaming_mode_state.h"
#include "app/modules/game_mode/vrto3d_driver_manager.h"
#include "app/modules/game_mode/vrto3d_json_manager.h"
#include "engine_services_home.h"
#include "http_transfer_testing/http_fixture.h"

namespace tarn::app {
namespace {

using http::testing::file_answer;

constexpr int kWaitMs = 60'000;

// SteamVR's folder after an install of the test archive.
const QStringList kInstalledTree{"drivers",
                                 "drivers/VRto3D.zip",
                                 "drivers/vrto3d",
                                 "drivers/vrto3d/bin",
                                 "drivers/vrto3d/bin/driver.so",
                                 "drivers/vrto3d/bin/padding",
                                 "drivers/vrto3d/resources",
                                 "drivers/vrto3d/resources/settings",
                                 "drivers/vrto3d/resources/settings/default.vrsettings"};

// The day is the length of the name modulo 9, so "V1.9.0" with six characters is dated 2025-01-06,
// the date the text checks expect.
QJsonObject release(const QString& name, bool pre_release, QJsonArray assets = {}) {
  return {{"name", name},
          {"updated_at", "2025-01-0" + QString::number(name.size() % 9) + "T00:00:00Z"},
          {"prerelease", pre_release},
          {"assets", assets}};
}

QJsonObject answer(int status, const QString& body = {}, const QJsonObject& headers = {}) {
  return {{"status", status}, {"body", body}, {"headers", headers}};
}

// Compact output gives the same bytes each time, so the stored feed can be compared as a string.
QString json_text(const QJsonArray& array) {
  return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

class Vrto3dReleasesTest : public ::testing::Test, public EngineServicesHome {
 protected:
  // Fatal assertions work in SetUp() but not in a constructor, and a failure here skips the test
  // body.
  void SetUp() override {
    ASSERT_TRUE(server.running()) << server.start_error().toStdString();
    ASSERT_FALSE(client.setup_error());
  }

  // The outer optional tells whether an answer came at all, the inner expected whether it was a
  // success. A timeout is turned into an error so that callers still have something to print.
  std::expected<std::vector<QJsonObject>, QString> payload() {
    std::optional<std::expected<std::vector<QJsonObject>, QString>> result;
    manager.get_release_payload([&](auto done) { result = std::move(done); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, kWaitMs));
    return result.value_or(std::unexpected(QStringLiteral("no answer")));
  }
  // The "if-none-match" of each request since `from`; "-" where there was none.
  std::vector<QString> tags_sent(std::size_t from) const {
    // The fixture keeps every request since it started, so `from` is the count taken before the
    // step under test.
    std::vector<QString> tags;
    const auto requests = server.requests();
    for (std::size_t i = from; i < requests.size(); ++i) {
      const QJsonObject headers = requests[i]["headers"].toObject();
      tags.push_back(headers.contains("if-none-match") ? headers["if-none-match"].toString()
                                                       : QStringLiteral("-"));
    }
    return tags;
  }

  // The order matters: the client needs the server's certificate file, and the manager needs the
  // client and the server's address.
  http::testing::HttpFixture server;
  http::HttpClient client{http::HttpClientOptions{.extra_ca_file = server.ca_file()}};
  Vrto3dDriverManager manager{storage, client, server.url("/releases"), ui};
};

TEST_F(Vrto3dReleasesTest, TheTagAndTheStoredAnswerFollowTheStatus) {
  const QString feed = json_text({release("V1.9.0", false)});
  const QString saved = json_text({release("V1.8.0", false), release("1.7.0", false)});
  // One exchange: what is stored before, what the server answers in turn, and what is sent,
  // returned and stored afterwards.
  struct Case {
    const char* name;
    std::optional<QString> etag, releases;  // stored before
    QJsonArray answers;
    std::vector<QString> tags_sent;
    std::optional<int> count;  // releases given; none: the request fails
    std::optional<QString> error;
    std::optional<QString> etag_after, releases_after;
  };
  const QString rate_limit =
      "Rate limit exceeded. Please try again later, or download the driver manually (403).";
  // A 304 with a tag but no stored answer leaves nothing to use, so a second request goes out
  // without the tag. Its 200 carries no tag, and the old one is dropped, so it cannot be paired
  // with the new answer. A 500 is an empty list and not an error, and stores nothing. An empty 200
  // is stored as it is and holds no releases.
  const std::vector<Case> cases = {
      {"first 200 stores both",
       {},
       {},
       {answer(200, feed, {{"ETag", "\"e1\""}})},
       {"-"},
       1,
       {},
       "\"e1\"",
       feed},
      {"304 uses the cache", "\"e1\"", saved, {answer(304)}, {"\"e1\""}, 2, {}, "\"e1\"", saved},
      {"304 without a cache asks once more without the tag",
       "\"e1\"",
       {},
       {answer(304), answer(200, feed)},
       {"\"e1\"", "-"},
       1,
       {},
       {},
       feed},
      {"403 without a cache fails", {}, {}, {answer(403)}, {"-"}, {}, rate_limit, {}, {}},
      {"403 with a cache uses it",
       "\"e1\"",
       saved,
       {answer(403)},
       {"\"e1\""},
       2,
       {},
       "\"e1\"",
       saved},
      {"500 gives no releases", {}, {}, {answer(500, "oops")}, {"-"}, 0, {}, {}, {}},
      {"200 without a tag keeps none", {}, {}, {answer(200, "")}, {"-"}, 0, {}, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both values are set for each case, also when absent, which clears what the case before it
    // stored.
    storage.setGithubEtag(c.etag);
    storage.setGithubReleases(c.releases);
    server.set_routes({{"/releases", c.answers}});
    const std::size_t before = server.requests().size();
    auto result = payload();
    if (c.count) {
      ASSERT_TRUE(result) << result.error().toStdString();
      EXPECT_EQ(int(result->size()), *c.count);
    } else {
      ASSERT_FALSE(result);
      EXPECT_EQ(result.error(), *c.error);
    }
    EXPECT_EQ(tags_sent(before), c.tags_sent);
    EXPECT_EQ(storage.githubEtag(), c.etag_after);
    EXPECT_EQ(storage.githubReleases(), c.releases_after);
  }
  // Runs over the requests of all cases, so the repeated request after a 304 is held to the same
  // path and query.
  for (const QJsonObject& request : server.requests()) {
    EXPECT_EQ(request["query"].toString(), "per_page=5");
    EXPECT_EQ(request["path"].toString(), "/releases");
  }
}

TEST_F(Vrto3dReleasesTest, TheFirstStableAndPreReleaseAreTheLatestWithTheirAsset) {
  // 64 hex digits, the length of a SHA-256 digest, so that it parses.
  const QString digest = "sha256:" + QString(64, u'a');
  // The source archive comes first, so picking the first asset instead of the one named VRto3D.zip
  // would give the wrong address.
  const QJsonArray assets{
      QJsonObject{{"name", "VRto3D-src.zip"}, {"browser_download_url", "https://h/src.zip"}},
      QJsonObject{{"name", "VRto3D.zip"},
                  {"browser_download_url", "https://h/190.zip"},
                  {"size", 1234},
                  {"digest", digest}}};
  // Stored releases and a 403 make the manager work from the cache. The first entry of each kind
  // counts as the latest, so 1.8.0 loses to V1.9.0 by position.
  storage.setGithubReleases(
      json_text({release("2.0.0-beta", true), release("V1.9.0", false, assets),
                 release("1.8.0", false), QJsonObject{}}));
  server.set_routes({{"/releases", QJsonArray{answer(403)}}});
  std::optional<std::expected<Vrto3dReleases, QString>> result;
  manager.get_vrto3d_releases(false, [&](auto done) { result = std::move(done); });
  ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, kWaitMs));
  ASSERT_TRUE(*result) << result->error().toStdString();
  // The first star opens the optional, the second the expected.
  const Vrto3dReleases& releases = **result;
  ASSERT_EQ(releases.releases.size(), 4u);
  EXPECT_EQ(releases.latestPreRelease->releaseName, "2.0.0-beta");
  const Vrto3dReleaseData& stable = *releases.latestStableRelease;
  EXPECT_EQ(stable.releaseName, "V1.9.0");
  EXPECT_EQ(stable.driverDownloadUrl, "https://h/190.zip");
  EXPECT_EQ(stable.size, 1234);
  EXPECT_EQ(stable.digest, http::parse_digest(digest));
  EXPECT_EQ(releases.releases[2].driverDownloadUrl, std::nullopt);
  // An empty object is kept as a release with default fields instead of being dropped or failing
  // the whole list.
  EXPECT_EQ(releases.releases[3], Vrto3dReleaseData{});
  EXPECT_EQ(stable.text(),
            "{releaseName: V1.9.0, updatedAt: 2025-01-06T00:00:00Z, isPreRelease: "
            "false, driverDownloadUrl: https://h/190.zip}");
  EXPECT_TRUE(
      releases.text().startsWith("Vrto3dReleases(latestPreRelease: {releaseName: "
                                 "2.0.0-beta"));
}

// The game mode state over a Steam folder in the test's home, its feed on the fixture.
class SteamVrDriverTest : public Vrto3dReleasesTest {
 protected:
  // The base checks the server first. The folders and the JSON manager have to be ready before the
  // state is attached to them.
  void SetUp() override {
    Vrto3dReleasesTest::SetUp();
    QDir().mkpath(drivers);
    QDir().mkpath(home.path("documents"));
    vrto3d.init();
    attach(modes);
  }
  // Apart from SetUp(), the update check test uses this to give each of its cases a state of its
  // own.
  void attach(GamingModeState& state) {
    state.attach(storage, router);
    state.attach_steam_vr({&vrto3d, &manager, nullptr, &files, &ui});
  }

  // Writes the two files the tests look at and reloads `modes`, which would otherwise still show
  // the previous version. Another state has to load the information itself.
  void install_driver(const QString& version, const QByteArray& marker) {
    QDir().mkpath(driver + "/resources/settings");
    write(driver + "/resources/settings/default.vrsettings",
          R"({"driver_vrto3d": {"version_number": ")" + version.toUtf8() + R"("}})");
    write(driver + "/bin/driver.so", marker);
    modes.loadSteamVrDriverInfo();
  }
  static void write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  }
  // A missing file reads as empty, so comparing with a marker also fails when the file is gone.
  static QByteArray read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // A driver archive made by Python's zipfile: version 1.9.0, "bin/driver.so" holding `marker`,
  // padded with `padding` stored bytes.
  QString make_archive(const QByteArray& marker, int padding = 0) {
    // ZipFile stores entries uncompressed by default, so the padding adds its full size to the
    // download. The file at the archive's root is there to show that only the driver's folder gets
    // installed. The version has a leading "v" that the state later shows without.
    const QString archive = server.folder() + "/VRto3D.zip";
    QProcess python;
    python.setProcessChannelMode(QProcess::MergedChannels);
    python.start("/usr/bin/python3",
                 {"-c", R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    z.writestr('vrto3d/resources/settings/default.vrsettings',
               '{"driver_vrto3d": {"version_number": "v1.9.0"}}')
    z.writestr('vrto3d/bin/driver.so', sys.argv[2])
    z.writestr('vrto3d/bin/padding', b'p' * int(sys.argv[3]))
    z.writestr('readme.txt', 'root file')
)",
                  archive, QString::fromUtf8(marker), QString::number(padding)});
    EXPECT_TRUE(python.waitForFinished(kWaitMs));
    EXPECT_EQ(python.exitCode(), 0) << python.readAll().toStdString();
    return archive;
  }
  // The feed: V1.9.0 with the archive (its size and digest unless told otherwise), 2.0.0-beta.
  void serve_feed(const QString& archive, const QJsonObject& download = {},
                  std::optional<QString> digest = std::nullopt) {
    // Size and digest are taken from the file as it is now, so the archive has to be made before
    // this call.
    const QByteArray bytes = read(archive);
    const QString sha =
        QStringLiteral("sha256:") +
        QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    const QJsonArray assets{
        QJsonObject{{"name", "VRto3D.zip"},
                    {"browser_download_url", server.url("/VRto3D.zip").toString()},
                    {"size", bytes.size()},
                    {"digest", digest.value_or(sha)}}};
    // The pre-release is listed ahead of the stable one, so a stable first choice cannot come from
    // the feed's order. `download` passes options such as a slow, chunked answer to the fixture.
    server.set_routes(
        {{"/releases", QJsonArray{answer(200, json_text({release("2.0.0-beta", true),
                                                         release("V1.9.0", false, assets),
                                                         release("1.8.0", false)}))}},
         {"/VRto3D.zip", QJsonArray{file_answer(archive, download)}}});
  }
  // The dialog appears only after the feed has answered. The result is null after a timeout, so
  // callers assert it before use.
  FileDownloadDialogState* wait_for_dialog() {
    EXPECT_TRUE(QTest::qWaitFor([&] { return modes.downloadDialog() != nullptr; }, kWaitMs));
    return modes.downloadDialog();
  }
  // The install chip's flow to its end: the dialog's first choice downloaded and installed.
  void install_stable_release() {
    // Needs serve_feed() first. The dialog closes before the driver information is reloaded, hence
    // the two separate waits.
    modes.installSteamVrDriver();
    FileDownloadDialogState* dialog = wait_for_dialog();
    ASSERT_TRUE(dialog);
    dialog->download();
    ASSERT_TRUE(wait_dialog_gone());
    ASSERT_TRUE(wait_installed("1.9.0"));
  }
  // The driver information, reloaded after the install, shows `version`.
  bool wait_installed(const QString& version) {
    return QTest::qWaitFor([&] { return modes.vrto3dVersion() == version; }, kWaitMs);
  }
  bool wait_dialog_gone() {
    return QTest::qWaitFor([&] { return modes.downloadDialog() == nullptr; }, kWaitMs);
  }
  QStringList bar_texts() const {
    QStringList texts;
    for (const QList<QVariant>& bar : bars)
      texts << bar.at(2).toString();
    return texts;
  }
  // Everything under the drivers folder's parent, relative to it.
  QStringList tree() const {
    QStringList names;
    // The root is the SteamVR folder, and the extra character cut from each path is its slash.
    // Hidden entries are included so that a leftover such as .VRto3D.zip.part shows up, and the
    // names are sorted because the iterator promises no order.
    const QString root = QFileInfo(drivers).path();
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
      names << it.next().mid(root.size() + 1);
    names.sort();
    return names;
  }

  // Each path is built from the one before it, so these members have to keep their order.
  QString steam_root = home.path("steam");
  QString drivers = steam_root + "/steamapps/common/SteamVR/drivers";
  QString driver = drivers + "/vrto3d";
  Vrto3dJsonManager vrto3d{[this] {
    return vrto3d::SteamLocations{steam_root.toStdString(), home.path("no-home").toStdString(),
                                  home.path("documents").toStdString()};
  }};
  // Declared last and so destroyed first, while the managers it was given pointers to still exist.
  GamingModeState modes;
};

TEST_F(SteamVrDriverTest, TheUpdateCheckOffersTheLatestStableOnlyWhenItIsNewer) {
  serve_feed(make_archive("new"));
  // One check: the version on disk, whether the check runs with its UI, the button pressed in the
  // offer and the bars expected.
  struct Case {
    const char* name;
    std::optional<QString> installed;
    bool show_ui;
    std::optional<int> button;  // of the offered dialog; none: no dialog
    QStringList bars;
  };
  const QString up_to_date = "You are using the latest version of the SteamVR driver.";
  // The order counts, because the storage is shared. Cancel, button 2, remembers nothing, so the
  // next case still gets an offer; its button 0 is "Don't show again", and the last case then gets
  // none though no driver is installed. Case of the "v" makes no difference: v1.9.0 equals the
  // feed's V1.9.0.
  const std::vector<Case> cases = {
      {"installed 1.9.0", "v1.9.0", true, {}, {up_to_date}},
      {"installed 1.9.0, quietly", "v1.9.0", false, {}, {}},
      {"installed 1.8.2", "1.8.2", true, 2, {}},
      {"none installed, not again", std::nullopt, false, 0, {}},
      {"none installed, chosen not again", std::nullopt, true, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the previous case's driver, so that a case without a version really starts with
    // none.
    QDir(driver).removeRecursively();
    if (c.installed) install_driver(*c.installed, "old");
    // A screen of its own per case: a quiet check shows nothing when it ends, so its answer may
    // still be on its way when the next case starts, and must not find that case's driver.
    GamingModeState checking;
    attach(checking);
    checking.loadSteamVrDriverInfo();
    dialogs.clear();
    bars.clear();
    const std::size_t requests = server.requests().size();
    checking.checkForSteamVrDriverUpdate(c.show_ui);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().size() > requests; }, kWaitMs));
    // The progress indicator only with the UI; then the offer, the message or nothing.
    const qsizetype indicators = c.show_ui ? 1 : 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          // `dialogs` counts all that were shown, open_dialogs() those still open. For an offer
          // with the UI that means two shown and one open, so the indicator has closed again
          // before the test goes on.
          return dialogs.size() == indicators + (c.button ? 1 : 0) &&
                 bars.size() == c.bars.size() && ui.open_dialogs() == (c.button ? 1 : 0);
        },
        kWaitMs))
        << dialogs.size() << " " << bars.size();
    EXPECT_EQ(bar_texts(), c.bars);
    if (!c.button) continue;
    // The indicator was shown earlier, so the last dialog is the offer.
    const QVariantMap dialog = dialogs.last().at(1).toMap();
    EXPECT_EQ(dialog["title"].toString(), "New SteamVR driver available");
    EXPECT_EQ(dialog["content"].toString(),
              "A new SteamVR driver is available. Would you like to update?");
    EXPECT_EQ(dialog["buttons"].toStringList(),
              (QStringList{"Don't show again", "Update", "Cancel"}));
    ui.dialogAction(dialogs.last().at(0).toInt(), *c.button);
    EXPECT_EQ(ui.open_dialogs(), 0);
  }
  // "Don't show again" kept the dialog's identifier.
  EXPECT_FALSE(storage.canShowInfoDialog("steamvr_driver_update_1.9.0"));
  EXPECT_TRUE(home.log_text().contains("No need to show steamvr_driver_update_1.9.0 dialog"));
}

TEST_F(SteamVrDriverTest, UpdateInTheOfferInstallsWithTheReleasesAlreadyFetched) {
  install_driver("1.8.2", "old");
  serve_feed(make_archive("new"));
  // A quiet check shows no progress indicator, so the one open dialog can only be the offer.
  modes.checkForSteamVrDriverUpdate(false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return ui.open_dialogs() == 1; }, kWaitMs));
  const std::size_t asked = server.requests().size();
  // Button 1 is "Update".
  ui.dialogAction(dialogs.last().at(0).toInt(), 1);
  FileDownloadDialogState* dialog = wait_for_dialog();
  ASSERT_TRUE(dialog);
  // The install dialog is up and no further request was made, so its choices come from the
  // releases the check had fetched.
  EXPECT_EQ(server.requests().size(), asked);
  dialog->download();
  ASSERT_TRUE(wait_dialog_gone());
  ASSERT_TRUE(wait_installed("1.9.0"));
  EXPECT_EQ(read(driver + "/bin/driver.so"), "new");
}

TEST_F(SteamVrDriverTest, TheDialogOffersTheStableReleaseFirst) {
  serve_feed(make_archive("new"));
  modes.loadSteamVrDriverInfo();
  modes.installSteamVrDriver();
  FileDownloadDialogState* dialog = wait_for_dialog();
  ASSERT_TRUE(dialog);
  const QVariantList choices = dialog->choices();
  ASSERT_EQ(choices.size(), 2);
  // The feed puts the beta first, yet the stable release is the first choice and the one selected
  // from the start.
  EXPECT_EQ(choices[0].toMap()["title"].toString(), "Stable Release: V1.9.0");
  EXPECT_EQ(choices[0].toMap()["subtitle"].toString(), "Release Date: 2025-01-06T00:00:00Z");
  EXPECT_EQ(choices[1].toMap()["title"].toString(), "Pre-Release: 2.0.0-beta");
  EXPECT_EQ(dialog->selected(), 0);
  EXPECT_EQ(dialog->fileName(), "VRto3D.zip");
  dialog->cancel();
  ASSERT_TRUE(wait_dialog_gone());
}

TEST_F(SteamVrDriverTest, ACheckedDownloadReplacesTheDriverAndAPlantedArchiveIsIgnored) {
  install_driver("1.8.2", "old");
  // Placed under the archive's own name. Unpacking whatever lies there would fail or install the
  // wrong content, so the download has to be handled under another name.
  write(drivers + "/VRto3D.zip", "planted, not an archive");
  serve_feed(make_archive("new"));
  install_stable_release();
  EXPECT_EQ(bar_texts(), QStringList{});
  EXPECT_EQ(read(driver + "/bin/driver.so"), "new");
  // The install neither used nor replaced this file, which is also why it belongs to the expected
  // tree.
  EXPECT_EQ(read(drivers + "/VRto3D.zip"), "planted, not an archive");
  // No part, no hidden archive, no unpacked folder aside, no root file of the archive.
  EXPECT_EQ(tree(), kInstalledTree);
}

TEST_F(SteamVrDriverTest, ACancelKeepsTheDriverAndThePartAndTheNextInstallResumes) {
  install_driver("1.8.2", "old");
  const QByteArray old_driver = read(driver + "/bin/driver.so");
  // 614400 bytes of padding in chunks of 16384 make about 38 chunks, and 20 ms for each gives some
  // three quarters of a second, long enough for a cancel at the halfway point to hit a running
  // download.
  serve_feed(make_archive("new", 600 * 1024), {{"chunk", 16384}, {"delay_ms", 20}});
  modes.installSteamVrDriver();
  FileDownloadDialogState* dialog = wait_for_dialog();
  ASSERT_TRUE(dialog);
  dialog->download();
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->progress() >= 0.5; }, kWaitMs));
  EXPECT_TRUE(dialog->downloading());
  dialog->cancel();
  ASSERT_TRUE(wait_dialog_gone());
  const QString part = drivers + "/.VRto3D.zip.part";
  // Measured once the dialog is gone, so that the transfer has ended and the size is final.
  const qint64 kept = QFileInfo(part).size();
  EXPECT_GT(kept, 0);
  EXPECT_EQ(read(driver + "/bin/driver.so"), old_driver);
  EXPECT_EQ(modes.vrto3dVersion(), "1.8.2");
  // A cancel is the user's choice and raises no error bar.
  EXPECT_EQ(bar_texts(), QStringList{});

  install_stable_release();
  EXPECT_EQ(bar_texts(), QStringList{});
  EXPECT_EQ(read(driver + "/bin/driver.so"), "new");
  // No archive was planted in this test, so that one name is filtered out of the tree. The
  // finished part must be gone as well.
  EXPECT_EQ(tree(), kInstalledTree.filter(QRegularExpression("^(?!drivers/VRto3D.zip$)")));
  const QJsonObject resumed = server.requests().back();
  EXPECT_EQ(resumed["path"].toString(), "/VRto3D.zip");
  // A part of `kept` bytes holds the offsets 0 to kept - 1, so the rest starts at `kept`.
  EXPECT_EQ(resumed["headers"].toObject()["range"].toString(),
            QStringLiteral("bytes=%1-").arg(kept));
}

TEST_F(SteamVrDriverTest, ADigestMismatchIsAnInstallErrorAndKeepsTheDriver) {
  install_driver("1.8.2", "old");
  // The digest is well formed and the size still matches, so the comparison of the content alone
  // has to stop the install.
  serve_feed(make_archive("new"), {}, "sha256:" + QString(64, u'0'));
  modes.installSteamVrDriver();
  FileDownloadDialogState* dialog = wait_for_dialog();
  ASSERT_TRUE(dialog);
  dialog->download();
  ASSERT_TRUE(wait_dialog_gone());
  ASSERT_EQ(bar_texts().size(), 1);
  EXPECT_TRUE(
      bar_texts()[0].startsWith("Error installing SteamVR driver: the file's SHA-256 digest is "))
      << bar_texts()[0].toStdString();
  EXPECT_EQ(read(driver + "/bin/driver.so"), "old");
  EXPECT_EQ(modes.vrto3dVersion(), "1.8.2");
  // Unlike after a cancel, the part is deleted. If it stayed, the next install would resume from
  // content already found wrong.
  EXPECT_FALSE(QFileInfo::exists(drivers + "/.VRto3D.zip.part"));
  EXPECT_TRUE(home.log_text().contains("Error installing SteamVR driver: the file's SHA-256"));
}

TEST_F(SteamVrDriverTest, AFeedWithoutReleasesInstallsNothing) {
  install_driver("1.8.2", "old");
  struct Case {
    const char* name;
    QJsonObject answer;
    QStringList bars;
  };
  // Neither answer stores any releases, so the second case has no cache to fall back on. The 403
  // is an error the user sees, while the 500 counts as an empty feed and ends without a message.
  const std::vector<Case> cases = {
      {"403 without a cache",
       answer(403),
       {"Error installing SteamVR driver: Rate limit exceeded. Please try again later, or "
        "download the driver manually (403)."}},
      {"500", answer(500), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.set_routes({{"/releases", QJsonArray{c.answer}}});
    bars.clear();
    dialogs.clear();
    modes.installSteamVrDriver();
    // The progress indicator came and went.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          // Requiring one dialog shown keeps the wait from succeeding before the install has
          // begun, when nothing is open and no bar exists either.
          return dialogs.size() == 1 && ui.open_dialogs() == 0 && bars.size() == c.bars.size();
        },
        kWaitMs));
    EXPECT_EQ(bar_texts(), c.bars);
    EXPECT_EQ(modes.downloadDialog(), nullptr);
    EXPECT_EQ(read(driver + "/bin/driver.so"), "old");
  }
}

TEST_F(SteamVrDriverTest, UninstallRemovesTheDriverFolder) {
  install_driver("1.8.2", "old");
  ASSERT_TRUE(modes.vrto3dInstalled());
  modes.uninstallSteamVrDriver();
  // Waits on the state and not on the disk, so the driver information has been reloaded after the
  // removal as well.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !modes.vrto3dInstalled(); }, kWaitMs));
  EXPECT_FALSE(QFileInfo::exists(driver));
  // Only the driver's own folder goes; SteamVR around it is still found.
  EXPECT_TRUE(modes.steamVrFound());
  EXPECT_EQ(bar_texts(), QStringList{});
}

}  // namespace
}  // namespace tarn::app
