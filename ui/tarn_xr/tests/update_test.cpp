// The updater against a real HTTP peer on 127.0.0.1: the appcast, the offered item, the download
// bounded by the announced length and checked against the package's signature, and the status
// the update screen shows.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <vector>

#include "app/services/endpoints.h"
#include "app/services/in_app_update_service.h"
#include "app/services/update_feed.h"
#include "http_transfer/http_client.h"
#include "http_transfer_testing/http_fixture.h"
#include "local_http_server.h"
#include "tarn_common/app_router.h"
#include "tarnxr_locale/localisation.h"
#include "test_support.h"
#include "update_signing.h"

namespace tarn::app {
namespace {

using testing::appcast;
using testing::FeedItem;
using testing::sign_package;

constexpr int kWaitMs = 30000;
const QString kRunning = QStringLiteral("0.2.11+19");

// The same 200,000 bytes on every call, with values from 0 to 250. The largest product, 199,999 *
// 7919, is about 1.58 billion and still fits a 32-bit int; a much longer package would overflow
// it.
QByteArray package_bytes() {
  QByteArray bytes;
  for (int i = 0; i < 200'000; ++i)
    bytes.append(static_cast<char>((i * 7919) % 251));
  return bytes;
}

// The members are built in the order they are declared, and some rest on earlier ones: the
// server's folder comes from home. service_ stands last so that it is destroyed first, while the
// router and the client it was given still exist.
class UpdateTest : public ::testing::Test {
 protected:
  UpdateTest() {
    (void)localisation.preheat(QString("en"));
    router.mount();
    QDir().mkpath(www());
  }

  QString www() const { return home.path("www"); }
  std::filesystem::path downloads() const { return home.path("cache/updates").toStdString(); }
  // Replaces the file if it is there, but creates no folders: a name such as "api/appcast" needs
  // "api" made beforehand. A failed ASSERT leaves only this helper, not the test that called it.
  void serve(const QString& name, const QByteArray& bytes) {
    QFile file(www() + "/" + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  }
  // Whatever the version, the item names the same url and carries the size and signature of the
  // unspoilt package.
  FeedItem item(const QString& version, const QString& display = "0.3.0") {
    return {version,
            display,
            "Panels follow the head faster.",
            server.url("/tarnxr-0.3.0.pkg"),
            package.size(),
            sign_package(package)};
  }
  // Builds the service on first use, so that a test can put its files in place beforehand. After
  // service_.reset() the next call builds and initialises a new one with the same download folder.
  InAppUpdateService& service() {
    if (!service_) {
      Endpoints endpoints = Endpoints::built_in();
      endpoints.feed_host = server.url();
      endpoints.update_public_key = QString::fromLatin1(testing::test_public_key());
      service_ = std::make_unique<InAppUpdateService>(router, kRunning, endpoints, downloads(),
                                                      client, deadlines);
      service_->init();
    }
    return *service_;
  }
  // Runs the event loop until the status has this type or the time is up. A status that already
  // has the type counts at once, so waiting for a repeated status needs a wait for the one in
  // between.
  bool wait_status(UpdateStatusType type) {
    return QTest::qWaitFor([&] { return service().status() && service().status()->type == type; },
                           kWaitMs);
  }
  // Reads service_ directly and builds nothing, so service() must have been called before.
  QString message() const { return service_->status() ? service_->status()->message : QString(); }
  // The appcast of 0.3.0 and its package served by `fixture`, each request of "/api/appcast" and
  // "/package" answered with the next answer's extra fields; the endpoints that point at it.
  Endpoints serve_through(http::testing::HttpFixture& fixture, const std::vector<QJsonObject>& feed,
                          const std::vector<QJsonObject>& download) {
    const QString feed_file = fixture.folder() + "/appcast";
    const QString package_file = fixture.folder() + "/package";
    const auto write = [](const QString& path, const QByteArray& bytes) {
      QFile file(path);
      EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(bytes);
    };
    write(feed_file, appcast({{"0.3.0", "0.3.0", "", fixture.url("/package").toString(),
                               package.size(), sign_package(package)}}));
    write(package_file, package);
    // One answer for each element of extras, in order; an empty object stands for an answer with
    // no extra fields.
    const auto answers = [](const QString& file, const std::vector<QJsonObject>& extras) {
      QJsonArray list;
      for (const QJsonObject& extra : extras)
        list.append(http::testing::file_answer(file, extra));
      return list;
    };
    fixture.set_routes(QJsonObject{{"/api/appcast", answers(feed_file, feed)},
                                   {"/package", answers(package_file, download)}});
    Endpoints endpoints = Endpoints::built_in();
    endpoints.feed_host = fixture.url("/").toString(QUrl::StripTrailingSlash);
    endpoints.update_public_key = QString::fromLatin1(testing::test_public_key());
    return endpoints;
  }
  // Lists neither folders nor hidden files, and a folder that does not exist gives an empty list.
  QStringList downloaded_files() const {
    return QDir(QString::fromStdString(downloads().string())).entryList(QDir::Files);
  }

  TestHome home;
  locale::Localisation localisation{[] { return QStringList{"en-US"}; }};
  common::AppRouter router;
  LocalHttpServer server{www()};
  QByteArray package = package_bytes();
  http::HttpClient client;
  UpdaterDeadlines deadlines;
  std::unique_ptr<InAppUpdateService> service_;
};

TEST_F(UpdateTest, ANewerItemOpensTheUpdateViewAndUpdateEndsOnTheVerifiedPackage) {
  ASSERT_TRUE(server.running());
  serve("tarnxr-0.3.0.pkg", package);
  QDir().mkpath(www() + "/api");
  // The highest version stands in the middle, so taking the first or the last item of the feed
  // would not pass. 0.3.0+2 beats 0.3.0+1 by its build number alone.
  serve("api/appcast", appcast({item("0.2.9"), item("0.3.0+2"), item("0.3.0+1", "")}));

  service().checkForUpdates(true);
  ASSERT_TRUE(wait_status(UpdateStatusType::updateAvailable)) << home.log_text().toStdString();
  EXPECT_EQ(message(), "Update available");
  EXPECT_EQ(router.currentScreen(), "UpdateView");
  EXPECT_EQ(router.depth(), 1);
  EXPECT_TRUE(InAppUpdateService::update_view_open());
  EXPECT_TRUE(home.log_text().contains("InAppUpdate: onUpdaterUpdateAvailable {"));
  EXPECT_TRUE(home.log_text().contains("version: 0.3.0+2"));
  EXPECT_TRUE(home.log_text().contains(
      "UpdateStatus: UpdateStatus(type: UpdateStatusType.updateAvailable, message: Update "
      "available)"));

  // The hourly check finds it again: only the status changes.
  service().checkForUpdates(true);
  // The status is still updateAvailable from the first check. Without this wait the next line
  // could succeed before the second check has begun.
  ASSERT_TRUE(wait_status(UpdateStatusType::checkingForUpdate));
  ASSERT_TRUE(wait_status(UpdateStatusType::updateAvailable));
  EXPECT_TRUE(home.log_text().contains("Update view is already open"));
  EXPECT_EQ(router.depth(), 1);

  // With an update on offer, false goes on to the download, where true in the step above checked
  // the feed again.
  service().checkForUpdates(false);
  ASSERT_TRUE(wait_status(UpdateStatusType::beforeQuitForUpdate)) << message().toStdString();
  // Without an installer (no installed folder) the status says the copy cannot update itself.
  EXPECT_TRUE(home.log_text().contains(
      "message: Update downloaded, please restart the app to apply the update)"));
  EXPECT_EQ(message(),
            "Update downloaded, but this copy does not run from an installed folder and cannot "
            "update itself");
  EXPECT_TRUE(home.log_text().contains("InAppUpdate: onUpdaterUpdateDownloaded {"));
  ASSERT_TRUE(service().updater().downloaded_package());
  QFile downloaded(QString::fromStdString(service().updater().downloaded_package()->string()));
  ASSERT_TRUE(downloaded.open(QIODevice::ReadOnly));
  EXPECT_EQ(downloaded.readAll(), package);
  // The file is named after the full version with its build, and it is alone: no partial file
  // stays beside it.
  EXPECT_EQ(downloaded_files(), QStringList{"tarnxr-update-0.3.0+2.package"});
}

// One way to break a delivery: spoil changes the served bytes or the announced item, and
// error_part is a piece of the message that the broken check has to give.
struct BadPackage {
  const char* name;
  std::function<void(QByteArray& served, FeedItem& announced)> spoil;
  const char* error_part;
};

TEST_F(UpdateTest, ABadPackageIsAnErrorAndLeavesNoFile) {
  // Each case breaks one thing. The flipped byte keeps the length right, so only the signature can
  // catch it. The package has 200,000 bytes: announced as 200,001 it ends too early, announced as
  // 199,999 it runs over the limit. The last signature is well formed and made with the same test
  // key, but over other bytes.
  const std::vector<BadPackage> cases = {
      {"one flipped byte", [](QByteArray& served, FeedItem&) { served[1234] ^= 0x01; },
       "signature does not match"},
      {"shorter than announced", [](QByteArray&, FeedItem& item) { item.length += 1; },
       "the feed announced"},
      {"longer than announced", [](QByteArray&, FeedItem& item) { item.length -= 1; },
       "larger than the"},
      {"signed by another key",
       [](QByteArray&, FeedItem& item) { item.signature = sign_package("other bytes"); },
       "signature does not match"},
  };
  QDir().mkpath(www() + "/api");
  for (const BadPackage& bad : cases) {
    SCOPED_TRACE(bad.name);
    QByteArray served = package;
    FeedItem announced = item("0.3.0");
    // The item was signed and measured from the good package before this, so a change to served
    // alone makes the two disagree.
    bad.spoil(served, announced);
    serve("tarnxr-0.3.0.pkg", served);
    serve("api/appcast", appcast({announced}));
    // A new service has no status or package from the case before, which the waits below could
    // otherwise take for their own.
    service_.reset();
    service().checkForUpdates(true);
    // The feed itself is accepted in each case; the fault shows only once the package is fetched.
    ASSERT_TRUE(wait_status(UpdateStatusType::updateAvailable));
    service().checkForUpdates(false);
    ASSERT_TRUE(wait_status(UpdateStatusType::error));
    EXPECT_TRUE(message().startsWith("Error checking for update: ")) << message().toStdString();
    EXPECT_TRUE(message().contains(bad.error_part)) << message().toStdString();
    EXPECT_TRUE(downloaded_files().isEmpty()) << downloaded_files().join(", ").toStdString();
    EXPECT_FALSE(service().updater().downloaded_package());
  }
}

TEST_F(UpdateTest, NoNewerItemIsNotAvailableAndOpensNothing) {
  QDir().mkpath(www() + "/api");
  // The running version itself, an older build of it and an older release: an equal version is not
  // newer.
  serve("api/appcast", appcast({item("0.2.11+19"), item("0.2.11+3"), item("0.2.2")}));
  service().checkForUpdates(false);
  ASSERT_TRUE(wait_status(UpdateStatusType::updateNotAvailable));
  EXPECT_EQ(message(), "Update not available");
  // The log reports this outcome through onUpdaterError, although the status is updateNotAvailable
  // and not error.
  EXPECT_TRUE(home.log_text().contains("InAppUpdate: onUpdaterError You're up to date"));
  EXPECT_NE(router.currentScreen(), "UpdateView");
  EXPECT_FALSE(InAppUpdateService::update_view_open());
}

TEST_F(UpdateTest, AServerThatIsDownGivesTheErrorStatus) {
  ASSERT_TRUE(server.running());
  // Builds the service while the server still runs, since its address is read at that moment; the
  // check then meets a port where nobody answers.
  service();
  server.stop();
  service().checkForUpdates(false);
  ASSERT_TRUE(wait_status(UpdateStatusType::error));
  EXPECT_TRUE(message().startsWith("Error checking for update: ")) << message().toStdString();
  // Some reason must follow the prefix. Its wording is left open because it comes from the failed
  // connection.
  EXPECT_GT(message().size(), QString("Error checking for update: ").size());
}

TEST_F(UpdateTest, AFeedThatIsNoAppcastIsAnError) {
  QDir().mkpath(www() + "/api");
  // The page is well-formed XML, so it is the root element, not a syntax error, that gets it
  // refused.
  serve("api/appcast", "<html><body>maintenance</body></html>");
  service().checkForUpdates(false);
  ASSERT_TRUE(wait_status(UpdateStatusType::error));
  EXPECT_EQ(message(), "Error checking for update: the feed is no RSS document");
}

TEST_F(UpdateTest, AFeedLargerThanAnAppcastIsCutOff) {
  QDir().mkpath(www() + "/api");
  // Twice the limit in blanks is no XML either, yet the error expected is the one about size. The
  // message also pins the limit to 1048576 bytes, so a change of kLargestFeed has to change this
  // text.
  serve("api/appcast", QByteArray(Updater::kLargestFeed * 2, ' '));
  service().checkForUpdates(false);
  ASSERT_TRUE(wait_status(UpdateStatusType::error));
  EXPECT_EQ(message(), "Error checking for update: the update feed is larger than 1048576 bytes");
}

TEST_F(UpdateTest, ACheckThatCannotStartIsTriedOnceMoreAfterFiveSeconds) {
  Endpoints endpoints = Endpoints::built_in();
  endpoints.feed_host = "not a host";
  // This local service hides the fixture's service(). wait_status would build and watch that other
  // one, so the test looks at the log and at this object's status itself.
  InAppUpdateService service(router, kRunning, endpoints, downloads(), client);
  service.init();
  EXPECT_TRUE(home.log_text().contains("Error In Checking Update"));
  service.checkForUpdates(false);
  // Read without running the event loop, so the first failure has to be logged before
  // checkForUpdates returns.
  EXPECT_TRUE(home.log_text().contains("Error In Checking Update no update feed is set"));
  // The retry and its failure are logged in one go.
  ASSERT_TRUE(QTest::qWaitFor([&] { return home.log_text().contains("Checking for update again"); },
                              kWaitMs));
  // Two failures, the first try and the retry, but a single announcement of a retry.
  EXPECT_EQ(home.log_text().count("Error In Checking Update no update feed is set"), 2);
  EXPECT_EQ(home.log_text().count("Checking for update again"), 1);
  // The retry's failure is what the user is shown.
  ASSERT_TRUE(service.status());
  EXPECT_EQ(service.status()->type, UpdateStatusType::error);
}

// A server that sends a byte now and then never holds a check or a download for ever: each ends
// on the error status at its deadline, and the next check runs.
TEST_F(UpdateTest, ATricklingServerEndsTheFeedAndTheDownloadAtTheirDeadlines) {
  http::testing::HttpFixture trickler;
  ASSERT_TRUE(trickler.running()) << trickler.start_error().toStdString();
  // A pause of 2 s is already longer than the 1 s deadlines below, and at one byte each time the
  // 200,000 bytes of the package would take days.
  const QJsonObject trickle{{"chunk", 1}, {"delay_ms", 2000}};
  // Only the first answer for the feed trickles. The second comes at full speed, so the second
  // check can reach the download, which trickles in turn.
  const Endpoints endpoints = serve_through(trickler, {trickle, {}}, {trickle});
  // The fixture brings its own CA file, which the shared client was not given.
  http::HttpClient trusting({.extra_ca_file = trickler.ca_file()});
  InAppUpdateService service(
      router, kRunning, endpoints, downloads(), trusting,
      {.feed = std::chrono::seconds(1), .download = std::chrono::seconds(1)});
  service.init();
  // The fixture's wait_status watches service_, not the local service, hence a wait of its own.
  const auto wait = [&](UpdateStatusType type) {
    return QTest::qWaitFor([&] { return service.status() && service.status()->type == type; },
                           kWaitMs);
  };
  service.checkForUpdates(false);
  ASSERT_TRUE(wait(UpdateStatusType::error));
  EXPECT_EQ(service.status()->message,
            "Error checking for update: the answer did not come within 1 s");

  service.checkForUpdates(false);
  ASSERT_TRUE(wait(UpdateStatusType::updateAvailable)) << home.log_text().toStdString();
  service.checkForUpdates(false);
  // Waits for the text and not just for the error type, because the text tells the download's
  // deadline from the feed's "did not come within 1 s".
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return service.status()->message.contains("did not finish within 1 s"); }, kWaitMs))
      << service.status()->message.toStdString();
  EXPECT_EQ(service.status()->type, UpdateStatusType::error);
  EXPECT_TRUE(downloaded_files().isEmpty()) << downloaded_files().join(' ').toStdString();
  // After the timed-out download the updater must accept a new check instead of still counting as
  // busy. Only its start is tested, not its result.
  EXPECT_TRUE(service.updater().check_for_updates(true).has_value());
}

TEST_F(UpdateTest, AHostEndingMidDownloadLeavesNeitherThePartNorItsResumeRecord) {
  http::testing::HttpFixture slow;
  ASSERT_TRUE(slow.running()) << slow.start_error().toStdString();
  // 200,000 bytes in pieces of 8192 make 25 pieces, with 50 ms between them a little over a
  // second: slow enough to be stopped halfway.
  const Endpoints endpoints =
      serve_through(slow, {QJsonObject{}}, {QJsonObject{{"chunk", 8192}, {"delay_ms", 50}}});
  http::HttpClient trusting({.extra_ca_file = slow.ca_file()});
  // Held by pointer so that the test can end the service at a chosen moment, while the client and
  // the fixture live on.
  auto updates = std::make_unique<InAppUpdateService>(router, kRunning, endpoints, downloads(),
                                                      trusting, deadlines);
  updates->init();
  updates->checkForUpdates(false);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return updates->status() && updates->status()->type == UpdateStatusType::updateAvailable;
      },
      kWaitMs));
  updates->checkForUpdates(false);
  const QDir folder(QString::fromStdString(downloads().string()));
  const QString part = folder.filePath("tarnxr-update.part");
  // Both files must be there first, or the empty folder at the end would prove nothing. A new
  // QFileInfo on each round matters, as one object may keep the size it read earlier.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return QFileInfo(part).size() > 0 && QFileInfo::exists(part + ".resume"); }, kWaitMs));
  updates.reset();
  // Stricter than downloaded_files(): hidden files and folders count too.
  EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{});
}

TEST(UpdateFeed, VersionsCompareNumberByNumberAndTheBuildLast) {
  struct Case {
    const char* a;
    const char* b;
    int order;
  };
  // Parts compare as numbers, so 0.10.0 is above 0.9.9 and build 10 above build 9. Missing parts
  // count as 0, which makes 1.0 equal 1.0.0 and the empty text equal 0.0.0, and so does the
  // unreadable x in 1.x.2. A version without a build is below the same version with one.
  const std::vector<Case> cases = {
      {"0.3.0", "0.2.11+19", 1},     {"0.10.0", "0.9.9", 1},
      {"0.2.11+19", "0.2.11+19", 0}, {"0.2.11+20", "0.2.11+19", 1},
      {"0.2.11", "0.2.11+19", -1},   {"1.0", "1.0.0", 0},
      {"0.2.11+9", "0.2.11+10", -1}, {"", "0.0.0", 0},
      {"1.x.2", "1.0.2", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(compare_versions(c.a, c.b), c.order) << c.a << " vs " << c.b;
    // Swapping the two sides must turn the sign, so each pair covers both directions.
    EXPECT_EQ(compare_versions(c.b, c.a), -c.order) << c.b << " vs " << c.a;
  }
}

TEST(UpdateFeed, ItemsThatCannotBeOfferedAreLeftOut) {
  const QUrl feed("http://127.0.0.1:8000/api/appcast");
  // Only the first item can be offered. The others each lack one thing: a version, a web address,
  // a length above zero, a signature.
  const QByteArray text = appcast({
      {"0.3.0", "0.3.0", "", "../files/a.pkg", 10, "sig"},
      {"", "", "", "http://127.0.0.1/b.pkg", 10, "sig"},
      {"0.4.0", "", "", "file:///etc/passwd", 10, "sig"},
      {"0.5.0", "", "", "http://127.0.0.1/c.pkg", 0, "sig"},
      {"0.6.0", "", "", "http://127.0.0.1/d.pkg", 10, ""},
  });
  auto items = parse_appcast(text, feed);
  ASSERT_TRUE(items) << items.error().toStdString();
  ASSERT_EQ(items->size(), 1u);
  // The relative address is resolved against the feed's own: from /api/appcast, "../files/a.pkg"
  // leads to /files/a.pkg.
  EXPECT_EQ(items->front().package_url, QUrl("http://127.0.0.1:8000/files/a.pkg"));
  EXPECT_EQ(items->front().signature, QByteArray("sig"));
  // appcast writes no description element for an empty text, and the parser reports that as no
  // value.
  EXPECT_FALSE(items->front().item_description);
  // A document that breaks off is an error, not an empty list.
  EXPECT_FALSE(parse_appcast("<rss><channel><item>", feed));
}

TEST(Endpoints, ThePerUserFileOverridesTheBuiltInTable) {
  TestHome home;
  const std::filesystem::path file = home.path("endpoints.json").toStdString();
  // The file does not exist yet, so the built-in table applies unchanged.
  EXPECT_EQ(Endpoints::load(file).feed_url(), QUrl("https://tarnxr.com/api/appcast"));
  EXPECT_TRUE(Endpoints::built_in().update_public_key.startsWith("-----BEGIN PUBLIC KEY-----"));
  EXPECT_TRUE(Endpoints::built_in().analytics_key.isEmpty());

  QFile out(QString::fromStdString(file.string()));
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  // One address ends in a slash and the other does not; the urls built from them below have
  // exactly one slash at the joint either way. The unknown entry is logged and does not stop the
  // others from taking effect.
  out.write(R"({"feed_host": "http://127.0.0.1:8080/", "docs_site": "http://127.0.0.1:9",
                "analytics_key": "K-US-0123456789", "colour": "blue"})");
  // Closing writes out what QFile still buffers; load opens the file by its path and would
  // otherwise miss it.
  out.close();
  Endpoints endpoints = Endpoints::load(file);
  EXPECT_EQ(endpoints.feed_url(), QUrl("http://127.0.0.1:8080/api/appcast"));
  EXPECT_EQ(endpoints.getting_started_url(), QUrl("http://127.0.0.1:9/docs/getting-started/"));
  EXPECT_EQ(endpoints.analytics_key, "K-US-0123456789");
  EXPECT_EQ(endpoints.web_site, Endpoints::built_in().web_site);
  EXPECT_TRUE(home.log_text().contains("names an unknown entry: colour"));

  ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
  // A number where a text belongs: the built-in host stays and the log says why.
  out.write(R"({"feed_host": 7})");
  out.close();
  EXPECT_EQ(Endpoints::load(file).feed_host, Endpoints::built_in().feed_host);
  EXPECT_TRUE(home.log_text().contains("is not an object of texts"));
}

}  // namespace
}  // namespace tarn::app
