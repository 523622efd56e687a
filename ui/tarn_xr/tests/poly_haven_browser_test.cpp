// The Poly Haven browser page's and download dialog's states against the HTTPS fixture: pages of
// the search's assets, the failure and its retry, the pre-selected option, and downloads with
// their progress, failure, cancel and resume.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include "app/modules/manage_environment/download_asset_dialog_state.h"
#include "app/modules/manage_environment/poly_haven_browser_state.h"
#include "app/services/poly_haven_service.h"
#include "http_transfer/http_client.h"
#include "http_transfer_testing/http_fixture.h"
#include "tarnxr_locale/localisation.h"
#include "ui_testing/application.h"

namespace tarn::app {
namespace {

using http::testing::file_answer;

constexpr int kWaitMs = 60'000;
// 524288 bytes, which the dialog shows as "512.0 KB".
constexpr qsizetype kSkySize = 512 * 1024;

// One scripted answer for a route of the fixture. A route takes a list of them, one for each
// request in turn.
QJsonObject answer(const QString& body, int status = 200) {
  return {{"status", status}, {"body", body}};
}

QString json_text(const QJsonObject& object) {
  return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// `count` HDRIs "sky_00"… in the listing's shape.
QString listing(int count) {
  QJsonObject assets;
  for (int i = 0; i < count; ++i) {
    // Padded to two digits, since QJsonObject sorts its keys as text: "sky_02" comes before
    // "sky_10", but "sky_2" would not.
    const QString id = QStringLiteral("sky_%1").arg(i, 2, 10, QChar(u'0'));
    assets.insert(id, QJsonObject{{"name", id}, {"type", 0}});
  }
  return json_text(assets);
}

// An option in which only the resolution matters. Its address is never fetched.
PolyHavenDownloadOption option_at(const QString& resolution) {
  return {"hdri", resolution, "EXR", "https://h/" + resolution, {}, {}};
}

// Sets up a local HTTPS server, a client that accepts its certificate and the service on top. The
// members are destroyed in reverse order, so the service goes before the client it uses, and the
// client before the server.
class PolyHavenBrowserTest : public ::testing::Test {
 protected:
  PolyHavenBrowserTest() { ui_testing::ensure_application(ui_testing::ApplicationKind::Core); }
  // In SetUp() and not in the constructor, since ASSERT needs a function that returns void. If it
  // fails, the test body is skipped.
  void SetUp() override {
    ASSERT_TRUE(server.running()) << server.start_error().toStdString();
    ASSERT_TRUE(localisation.preheat(QStringLiteral("en")));
    // The fixture's certificate is signed by its own authority, which the client has to be told
    // about.
    http = std::make_unique<http::HttpClient>(
        http::HttpClientOptions{.extra_ca_file = server.ca_file()});
    service = std::make_unique<PolyHavenService>(server.url("").toString(), *http);
  }

  // Only of use once a search has begun: if loading() is false, it returns at once.
  bool searched(PolyHavenBrowserState& browser) {
    return QTest::qWaitFor([&] { return !browser.loading(); }, kWaitMs);
  }
  // sample_sky's file tree with its 1k and 2k EXR, served from the fixture.
  void serve_sky(const QJsonObject& file_extra = {}, const QString& md5 = {}) {
    const QString path = server.folder() + "/sky.exr";
    served = http::testing::write_random_file(path, kSkySize, 5);
    ASSERT_EQ(served.size(), kSkySize);
    // The file's real digest unless the test gives one, which lets a test provoke a mismatch.
    const QString digest =
        md5.isEmpty()
            ? QString::fromLatin1(QCryptographicHash::hash(served, QCryptographicHash::Md5).toHex())
            : md5;
    const QJsonObject exr{
        {"url", server.url("/dl/sky.exr").toString()}, {"size", kSkySize}, {"md5", digest}};
    // Only the 2k entry points at the fixture. The 1k one has neither a size nor a reachable
    // address, so tests that download from this tree select index 1 first.
    const QJsonObject tree{
        {"hdri", QJsonObject{{"1k", QJsonObject{{"exr", QJsonObject{{"url", "https://h/1k"}}}}},
                             {"2k", QJsonObject{{"exr", exr}}}}}};
    // file_extra shapes only the first download answer. The second is plain, so a resumed download
    // is not slowed down again.
    server.set_routes(
        {{"/files/sample_sky", QJsonArray{answer(json_text(tree))}},
         {"/dl/sky.exr", QJsonArray{file_answer(path, file_extra), file_answer(path)}}});
  }
  // Gives back the dialog with its options loaded. The wait is checked with EXPECT, since ASSERT
  // can't be used in a function that returns a value.
  std::unique_ptr<DownloadAssetDialogState> sky_dialog() {
    auto asset = std::make_shared<polyhaven::HdriAsset>();
    asset->id = "sample_sky";
    asset->name = "sample_sky";
    asset->type = polyhaven::AssetType::hdris;
    auto dialog = std::make_unique<DownloadAssetDialogState>(
        *service, asset, cache.filePath("assets").toStdString(), nullptr);
    dialog->load_options();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->loading(); }, kWaitMs));
    return dialog;
  }
  // The folder is the asset's id, and the name joins the id, the type and the resolution.
  QString sky_file() const { return cache.filePath("assets/sample_sky/sample_sky_hdri_2k.exr"); }

  http::testing::HttpFixture server;
  locale::Localisation localisation{[] { return QStringList{"en-US"}; }};
  std::unique_ptr<http::HttpClient> http;
  std::unique_ptr<PolyHavenService> service;
  QTemporaryDir cache;
  QByteArray served;
};

// 50 assets at 24 a page fill two pages and leave 2 for the third, which shows numbers 49 to 50.
TEST_F(PolyHavenBrowserTest, FiftyAssetsAtTwentyFourAPageGiveThreePages) {
  server.set_routes({{"/assets", QJsonArray{answer(listing(50))}}});
  PolyHavenBrowserState browser;
  browser.attach(*service, cache.path().toStdString(), nullptr);
  ASSERT_TRUE(searched(browser));
  // attach() starts the first search by itself, and without a text that is the plain listing.
  EXPECT_EQ(server.requests().at(0)["query"], "t=hdris");
  EXPECT_EQ(browser.assetCount(), 50);
  EXPECT_EQ(browser.totalPages(), 3);
  EXPECT_EQ(browser.pageAssets().size(), 24);
  EXPECT_EQ(browser.pageAssets()[0].toMap()["name"], "sky 00");
  EXPECT_EQ(browser.pageAssets()[0].toMap()["badge"], "HDRIS");
  browser.previousPage();
  EXPECT_EQ(browser.currentPage(), 1) << "no page before the first";
  browser.nextPage();
  browser.nextPage();
  // One call more than there are pages left, so it must stay on page 3.
  browser.nextPage();
  EXPECT_EQ(browser.currentPage(), 3) << "no page after the last";
  EXPECT_EQ(browser.pageAssets().size(), 2);
  EXPECT_EQ(browser.firstShown(), 49);
  EXPECT_EQ(browser.lastShown(), 50);
  // All 50 fit on one page, so the current page has to come back from 3 to 1.
  browser.setPageSize(96);
  EXPECT_EQ(browser.totalPages(), 1);
  EXPECT_EQ(browser.currentPage(), 1);
  EXPECT_EQ(browser.pageAssets().size(), 50);
  // 10 is not taken as a page size, and the 96 stays.
  browser.setPageSize(10);
  EXPECT_EQ(browser.pageSize(), 96);
}

TEST_F(PolyHavenBrowserTest, AFailedSearchShowsItsTextAndTheRetrySearchesAgain) {
  // The first /search answer fails and the second succeeds without results, so the retry can be
  // told from the failure.
  server.set_routes(
      {{"/assets", QJsonArray{answer(listing(3))}},
       {"/search", QJsonArray{answer("", 502), answer(json_text({{"results", QJsonArray{}}}))}}});
  PolyHavenBrowserState browser;
  browser.attach(*service, cache.path().toStdString(), nullptr);
  ASSERT_TRUE(searched(browser));
  browser.setSearchText(QStringLiteral("sky"));
  // The one request is the listing from attach().
  EXPECT_EQ(server.requests().size(), 1u) << "typing never searches";
  browser.performSearch();
  ASSERT_TRUE(searched(browser));
  // The text carries the status and the full address with its query, so it changes if the search's
  // parameters do.
  EXPECT_EQ(browser.error(), "PolyHavenApiException(502): HTTP 502 (URI: " +
                                 server.url("/search").toString() + "?q=sky&t=hdris&limit=100)");
  EXPECT_EQ(browser.assetCount(), 3) << "the previous assets stay";
  browser.performSearch();
  ASSERT_TRUE(searched(browser));
  EXPECT_EQ(browser.error(), "");
  EXPECT_EQ(browser.assetCount(), 0);
  // An empty result still counts as one page, so that page 1 stays valid.
  EXPECT_EQ(browser.totalPages(), 1);
  EXPECT_TRUE(browser.pageAssets().isEmpty());
}

TEST(DownloadAssetDialogBestOptionTest, TwoKOrOneKElseTheFirst) {
  using Options = std::vector<PolyHavenDownloadOption>;
  // No options give no index at all, not 0.
  EXPECT_EQ(DownloadAssetDialogState::best_option({}), std::nullopt);
  // The first option that is either 1k or 2k wins, in list order: here 1k at index 0, even though
  // 2k follows. With 8k before 2k it is index 1.
  EXPECT_EQ(DownloadAssetDialogState::best_option(
                Options{option_at("1k"), option_at("2k"), option_at("4k")}),
            0u);
  // Neither resolution is there, so the first option is taken.
  EXPECT_EQ(DownloadAssetDialogState::best_option(Options{option_at("4k"), option_at("8k")}), 0u);
  EXPECT_EQ(DownloadAssetDialogState::best_option(Options{option_at("8k"), option_at("2k")}), 1u);
  EXPECT_EQ(DownloadAssetDialogState::best_option(Options{option_at("4k"), option_at("1k")}), 1u);
}

TEST_F(PolyHavenBrowserTest, TheDialogDownloadsTheChosenOptionWithItsProgress) {
  serve_sky();
  auto dialog = sky_dialog();
  EXPECT_EQ(dialog->title(), "sample sky");
  // The size is shown only where the file tree gives one.
  EXPECT_EQ(dialog->options(), (QStringList{"1k - EXR", "2k - EXR (512.0 KB)"}));
  EXPECT_EQ(dialog->selected(), 0);
  EXPECT_EQ(dialog->formattedSize(), "");
  // The pre-selected 1k option has no file behind it.
  dialog->select(1);
  EXPECT_EQ(dialog->formattedSize(), "512.0 KB");
  dialog->startDownload();
  EXPECT_TRUE(dialog->downloading());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->downloading(); }, kWaitMs));
  EXPECT_EQ(dialog->error(), "");
  ASSERT_TRUE(dialog->downloaded());
  EXPECT_EQ(QString::fromStdString(dialog->downloaded_file()->string()), sky_file());
  EXPECT_EQ(dialog->percent(), "100%");
  QFile file(sky_file());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Compared as a plain bool, so a mismatch doesn't print half a megabyte of bytes.
  EXPECT_TRUE(file.readAll() == served);
}

TEST_F(PolyHavenBrowserTest, WithoutALengthThePercentStaysAtZero) {
  // Called for the file it writes. The routes set below take the place of its own.
  serve_sky();
  // One 2k EXR without a size, answered without a length.
  const QJsonObject exr{{"url", server.url("/dl/sky.exr").toString()}};
  server.set_routes(
      {{"/files/sample_sky",
        QJsonArray{answer(json_text({{"hdri", QJsonObject{{"2k", QJsonObject{{"exr", exr}}}}}}))}},
       {"/dl/sky.exr", QJsonArray{file_answer(server.folder() + "/sky.exr",
                                              {{"chunked", true}, {"chunk", 65536}})}}});
  auto dialog = sky_dialog();
  ASSERT_EQ(dialog->selected(), 0);
  // Gathers the percent at each change, so that a wrong value shown only in passing is caught too.
  QStringList percents;
  QObject::connect(dialog.get(), &DownloadAssetDialogState::changed,
                   [&] { percents.append(dialog->percent()); });
  dialog->startDownload();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->downloading(); }, kWaitMs));
  ASSERT_TRUE(dialog->downloaded()) << dialog->error().toStdString();
  // The loop below would pass on an empty list.
  EXPECT_FALSE(percents.isEmpty());
  for (const QString& percent : percents)
    EXPECT_EQ(percent, "0%");
}

TEST_F(PolyHavenBrowserTest, AWrongDigestShowsTheFailureAndLeavesNoFile) {
  // As long as an MD5 digest, but not this file's. The download itself goes through and fails only
  // at the check.
  serve_sky({}, QString(32, u'0'));
  auto dialog = sky_dialog();
  dialog->select(1);
  dialog->startDownload();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->downloading(); }, kWaitMs));
  EXPECT_FALSE(dialog->downloaded());
  EXPECT_TRUE(dialog->error().startsWith("the file's MD5 digest is "))
      << dialog->error().toStdString();
  EXPECT_FALSE(QFile::exists(sky_file()));
  EXPECT_TRUE(QDir(cache.filePath("assets/sample_sky")).entryList(QDir::Files).isEmpty());
}

TEST_F(PolyHavenBrowserTest, ACancelledDownloadResumesWithTheNextDownload) {
  // In chunks of 65536 bytes the file comes in eight pieces with a delay, which leaves time to
  // cancel partway.
  serve_sky({{"chunk", 65536}, {"delay_ms", 300}});
  auto dialog = sky_dialog();
  dialog->select(1);
  dialog->startDownload();
  // Some bytes must have arrived before the cancel, or there would be nothing to resume from.
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->progress() > 0; }, kWaitMs));
  dialog->cancelDownload();
  EXPECT_FALSE(dialog->downloading());
  EXPECT_FALSE(QFile::exists(sky_file()));
  // The bytes so far are kept under a hidden .part name, and the final name stays free until the
  // download is complete.
  EXPECT_TRUE(QFile::exists(cache.filePath("assets/sample_sky/.sample_sky_hdri_2k.exr.part")));
  dialog->startDownload();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->downloading(); }, kWaitMs));
  ASSERT_TRUE(dialog->downloaded()) << dialog->error().toStdString();
  std::vector<QJsonObject> downloads;
  // The server has also recorded the request for the file tree, so only the downloads are picked
  // out.
  for (const QJsonObject& request : server.requests())
    if (request["path"] == "/dl/sky.exr") downloads.push_back(request);
  ASSERT_EQ(downloads.size(), 2u);
  // The Range header shows that the second request asks for the remaining bytes and does not start
  // over.
  EXPECT_TRUE(downloads[1]["headers"].toObject().contains("range"));
}

TEST_F(PolyHavenBrowserTest, WithoutOptionsDownloadDoesNothing) {
  // An empty file tree loads without an error but gives no options, so the selection is -1.
  server.set_routes({{"/files/sample_sky", QJsonArray{answer("{}")}}});
  auto dialog = sky_dialog();
  EXPECT_EQ(dialog->selected(), -1);
  EXPECT_TRUE(dialog->options().isEmpty());
  // With nothing selected this returns without starting a download or setting an error.
  dialog->startDownload();
  EXPECT_FALSE(dialog->downloading());
  EXPECT_FALSE(dialog->downloaded());
  EXPECT_EQ(dialog->error(), "");
}

}  // namespace
}  // namespace tarn::app
