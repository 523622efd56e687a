// The Poly Haven browser page and its download dialog in a window on the test display, against
// the HTTPS fixture: the pages of 50 HDRIs, a page size that holds them all, and a download from
// the dialog into the assets folder; photographed in English and Japanese.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>

#include "app/services/poly_haven_service.h"
#include "app/services/qml_network.h"
#include "http_transfer/http_client.h"
#include "http_transfer_testing/http_fixture.h"
#include "screen_window.h"
#include "tarn_common/qml_services.h"

namespace tarn::app {
namespace {

QString json_text(const QJsonObject& object) {
  return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

class PolyHavenScreenTest : public ::testing::Test, public ScreenWindow {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.running()) << server.start_error().toStdString();
    QJsonObject assets;
    for (int i = 0; i < 50; ++i) {
      const QString id = QStringLiteral("sky_%1").arg(i, 2, 10, QChar(u'0'));
      assets.insert(id, QJsonObject{{"name", id}, {"type", 0}});
    }
    // Thumbnails from the fixture, whose certificate only the HTTP clients' trust store holds.
    QImage thumbnail(64, 48, QImage::Format_RGB32);
    thumbnail.fill(Qt::darkCyan);
    ASSERT_TRUE(thumbnail.save(server.folder() + "/thumb.png"));
    assets["sky_00"] = QJsonObject{
        {"name", "sky_00"}, {"type", 0}, {"thumbnail_url", server.url("/thumb.png").toString()}};
    assets["sky_01"] = QJsonObject{
        {"name", "sky_01"}, {"type", 0}, {"thumbnail_url", server.url("/gone.png").toString()}};
    const QByteArray bytes(200 * 1024, 'x');
    const QString file = server.folder() + "/sky.exr";
    QFile served(file);
    ASSERT_TRUE(served.open(QIODevice::WriteOnly));
    served.write(bytes);
    served.close();
    const QString md5 =
        QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
    auto exr = [&](int size) {
      return QJsonObject{
          {"url", server.url("/dl/sky.exr").toString()}, {"size", size}, {"md5", md5}};
    };
    const QJsonObject tree{{"hdri", QJsonObject{{"1k", QJsonObject{{"exr", exr(bytes.size())}}},
                                                {"4k", QJsonObject{{"exr", exr(7 << 20)}}}}}};
    QJsonObject wrong = exr(bytes.size());
    wrong["md5"] = QString(32, u'0');
    const QJsonObject wrong_tree{{"hdri", QJsonObject{{"2k", QJsonObject{{"exr", wrong}}}}}};
    server.set_routes(
        {{"/assets", QJsonArray{QJsonObject{{"status", 200}, {"body", json_text(assets)}}}},
         {"/files/sky_48", QJsonArray{QJsonObject{{"status", 200}, {"body", json_text(tree)}}}},
         {"/files/sky_49",
          QJsonArray{QJsonObject{{"status", 200}, {"body", json_text(wrong_tree)}}}},
         {"/dl/sky.exr", QJsonArray{http::testing::file_answer(file)}},
         {"/thumb.png", QJsonArray{http::testing::file_answer(server.folder() + "/thumb.png")}}});
    common::expose_services(engine, {&service});
    use_tls_of(engine, http);
  }

  http::testing::HttpFixture server;
  http::HttpClient http{http::HttpClientOptions{.extra_ca_file = server.ca_file()}};
  PolyHavenService service{server.url("").toString(), http,
                           QUrl("https://polyhaven.example/hdris")};
};

TEST_F(PolyHavenScreenTest, PagesOfFiftyAndADownloadFromTheDialog) {
  show("PolyHavenBrowserPage");
  ASSERT_TRUE(wait_shown("polyHavenGrid"));
  EXPECT_EQ(text_of("polyHavenPageText"), "1 / 3");
  EXPECT_FALSE(find("polyHavenPreviousPage")->isEnabled());
  EXPECT_FALSE(shows("polyHavenSearchButton")) << "no search button without a text";
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        QQuickItem* image = find_in(find("polyHavenCard0"), "assetThumbnail");
        return image && image->isVisible();
      },
      10000))
      << "the thumbnail loads over the clients' trust store";
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return find_in(find("polyHavenCard1"), "assetPlaceholder")->isVisible(); }, 10000));
  EXPECT_FALSE(find_in(find("polyHavenCard1"), "assetThumbnail")->isVisible());
  for (const char* code : {"en", "ja"}) {
    language_switch.select(code);
    photograph("poly_haven_browser");
  }
  language_switch.select("en");
  click("polyHavenNextPage");
  click("polyHavenNextPage");
  ASSERT_TRUE(QTest::qWaitFor([&] { return text_of("polyHavenPageText") == "3 / 3"; }, 10000));
  EXPECT_EQ(text_of("polyHavenShowing"), "Showing 49 - 50 of 50 assets");
  EXPECT_FALSE(find("polyHavenNextPage")->isEnabled());
  EXPECT_TRUE(shows("polyHavenCard1"));
  EXPECT_FALSE(shows("polyHavenCard2"));
  EXPECT_EQ(text_of("assetName"), "sky 48");

  click_in(find("polyHavenCard0"), "assetDownloadButton");
  ASSERT_TRUE(wait_shown("downloadAssetOptions"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return find("downloadAssetOptions")->property("count").toInt() == 2; }, 10000));
  EXPECT_EQ(find("downloadAssetOptions")->property("currentIndex").toInt(), 0) << "1k first";
  EXPECT_EQ(text_of("downloadAssetTitle"), "sky 48");
  EXPECT_EQ(text_of("downloadAssetSize"), "File Size: 200.0 KB");
  for (const char* code : {"en", "ja"}) {
    language_switch.select(code);
    photograph("poly_haven_download");
  }
  language_switch.select("en");
  click("downloadAssetStart");
  ASSERT_TRUE(wait_shown("downloadAssetSuccess"));
  EXPECT_FALSE(shows("downloadAssetStart"));
  EXPECT_TRUE(QFile::exists(files.orvaleAssetsPath() + "/sky_48/sky_48_hdri_1k.exr"));
  photograph("poly_haven_downloaded");
  click("downloadAssetClose");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !popup_shown(); }, 10000));

  // A file whose digest is not the tree's: the failure, no file, and Download again.
  click_in(find("polyHavenCard1"), "assetDownloadButton");
  ASSERT_TRUE(QTest::qWaitFor([&] { return text_of("downloadAssetTitle") == "sky 49"; }, 10000));
  ASSERT_TRUE(wait_shown("downloadAssetStart"));
  click("downloadAssetStart");
  ASSERT_TRUE(wait_shown("downloadAssetError"));
  EXPECT_TRUE(text_of("downloadAssetError")
                  .startsWith("Failed to download asset: the file's MD5 digest is "))
      << text_of("downloadAssetError").toStdString();
  EXPECT_TRUE(shows("downloadAssetStart"));
  EXPECT_FALSE(QFile::exists(files.orvaleAssetsPath() + "/sky_49/sky_49_hdri_2k.exr"));
  photograph("poly_haven_download_failed");
}

TEST_F(PolyHavenScreenTest, NinetySixAPageHoldsThemAll) {
  show("PolyHavenBrowserPage");
  ASSERT_TRUE(wait_shown("polyHavenGrid"));
  click("polyHavenNextPage");
  ASSERT_TRUE(QTest::qWaitFor([&] { return text_of("polyHavenPageText") == "2 / 3"; }, 10000));
  QMetaObject::invokeMethod(find("polyHavenPageSize"), "activated", Q_ARG(int, 3));
  ASSERT_TRUE(QTest::qWaitFor([&] { return text_of("polyHavenPageText") == "1 / 1"; }, 10000));
  EXPECT_EQ(text_of("polyHavenShowing"), "Showing 1 - 50 of 50 assets");
}

}  // namespace
}  // namespace tarn::app
