// The Poly Haven browser page and its download dialog in a window on the test display, against
// the HTTPS fixture: the pages of 50 HDRIs, a page size that holds them all, a download from the
// dialog into the assets folder and its export; photographed in English and Japanese.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDirIterator>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>

#include "app/modules/manage_environment/download_asset_dialog_state.h"
#include "app/services/poly_haven_service.h"
#include "app/services/qml_network.h"
#include "http_transfer/http_client.h"
#include "http_transfer_testing/http_fixture.h"
#include "screen_window.h"
#include "scripted_picker.h"
#include "tarn_common/qml_services.h"

namespace tarn::app {
namespace {

// QJsonObject keeps its keys sorted, so the assets leave the fixture in the order of their ids
// whatever order they were inserted in.
QString json_text(const QJsonObject& object) {
  return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// ScreenWindow supplies the window and its helpers, such as find(), click() and photograph(); this
// class adds the fixture server, the client that trusts it and the service under test. SetUp()
// gives the server its routes and hands the service to the QML engine, and a test then calls
// show() to open the page.
class PolyHavenScreenTest : public ::testing::Test, public ScreenWindow {
 protected:
  // A fatal assertion here keeps the test body from running, so the tests can count on the routes
  // and files below.
  void SetUp() override {
    ASSERT_TRUE(server.running()) << server.start_error().toStdString();
    QJsonObject assets;
    for (int i = 0; i < 50; ++i) {
      // The padding to two digits makes the sorted order the numeric one: 7 becomes sky_07, and
      // sky_48 and sky_49 come last, alone on the third page.
      const QString id = QStringLiteral("sky_%1").arg(i, 2, 10, QChar(u'0'));
      assets.insert(id, QJsonObject{{"name", id}, {"type", 0}});
    }
    // Thumbnails from the fixture, whose certificate only the HTTP clients' trust store holds.
    QImage thumbnail(64, 48, QImage::Format_RGB32);
    thumbnail.fill(Qt::darkCyan);
    ASSERT_TRUE(thumbnail.save(server.folder() + "/thumb.png"));
    assets["sky_00"] = QJsonObject{
        {"name", "sky_00"}, {"type", 0}, {"thumbnail_url", server.url("/thumb.png").toString()}};
    // No route answers /gone.png, so this load fails and the second card has to fall back to its
    // placeholder.
    assets["sky_01"] = QJsonObject{
        {"name", "sky_01"}, {"type", 0}, {"thumbnail_url", server.url("/gone.png").toString()}};
    // 200 * 1024 is 204800 bytes, which the dialog later shows as 200.0 KB.
    const QString file = server.folder() + "/sky.exr";
    served = http::testing::write_random_file(file, 200 * 1024, 3);
    ASSERT_EQ(served.size(), 200 * 1024);
    const QString md5 =
        QString::fromLatin1(QCryptographicHash::hash(served, QCryptographicHash::Md5).toHex());
    // Each entry made here has the same address and digest and differs only in the size it claims.
    // The 4k entry claims 7 MB but needs only to be listed, as the tests download the 1k one.
    auto exr = [&](int size) {
      return QJsonObject{
          {"url", server.url("/dl/sky.exr").toString()}, {"size", size}, {"md5", md5}};
    };
    const QJsonObject tree{{"hdri", QJsonObject{{"1k", QJsonObject{{"exr", exr(served.size())}}},
                                                {"4k", QJsonObject{{"exr", exr(7 << 20)}}}}}};
    // A copy of a valid entry with another digest: address and size still agree with the served
    // file, so the digest check is what has to stop the download.
    QJsonObject wrong = exr(served.size());
    wrong["md5"] = QString(32, u'0');
    const QJsonObject wrong_tree{{"hdri", QJsonObject{{"2k", QJsonObject{{"exr", wrong}}}}}};
    server.set_routes(
        {{"/assets", QJsonArray{QJsonObject{{"status", 200}, {"body", json_text(assets)}}}},
         {"/files/sky_48", QJsonArray{QJsonObject{{"status", 200}, {"body", json_text(tree)}}}},
         {"/files/sky_49",
          QJsonArray{QJsonObject{{"status", 200}, {"body", json_text(wrong_tree)}}}},
         {"/dl/sky.exr", QJsonArray{http::testing::file_answer(file)}},
         {"/thumb.png", QJsonArray{http::testing::file_answer(server.folder() + "/thumb.png")}}});
    // Both calls come before a test's show(), so the page is created with the service in place and
    // the engine's own loads, such as thumbnails, use the client's trust.
    common::expose_services(engine, {&service});
    use_tls_of(engine, http);
  }

  // sky_48's dialog on the last page, its 1k EXR downloaded.
  DownloadAssetDialogState* download_sky_48() {
    show("PolyHavenBrowserPage");
    // The ASSERT macros need a function that returns void, so this helper uses EXPECT and its
    // caller checks the returned pointer.
    EXPECT_TRUE(wait_shown("polyHavenGrid"));
    click("polyHavenNextPage");
    click("polyHavenNextPage");
    // Cards are numbered from the start of the page shown, so polyHavenCard0 is sky_48 only once
    // page 3 is up. A click before that would open another asset.
    EXPECT_TRUE(QTest::qWaitFor([&] { return text_of("polyHavenPageText") == "3 / 3"; }, 10000));
    click_in(find("polyHavenCard0"), "assetDownloadButton");
    EXPECT_TRUE(wait_shown("downloadAssetStart"));
    click("downloadAssetStart");
    EXPECT_TRUE(wait_shown("downloadAssetSuccess"));
    return find("PolyHavenBrowserPage")->findChild<DownloadAssetDialogState*>();
  }
  // "look: text" of every bar shown.
  QStringList bar_texts() const {
    QStringList texts;
    // A recorded bar holds its look at index 1 and its text at index 2, which gives strings like
    // "error: Cannot write ...".
    for (const QList<QVariant>& bar : bars)
      texts << bar.at(1).toString() + ": " + bar.at(2).toString();
    return texts;
  }
  bool wait_bar(const QString& text) const {
    // The whole string has to match, and bars from earlier steps still count. A test that waits
    // twice without clearing bars needs a different text each time, as the two export paths give.
    return QTest::qWaitFor([&] { return bar_texts().contains(text); }, 10000);
  }
  // Every file below the home.
  QStringList home_files() const {
    QStringList found;
    // Hidden files are walked too, so a leftover temporary file would show up in a comparison.
    QDirIterator walk(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (walk.hasNext())
      found << walk.next();
    // The iterator promises no order; sorting lets two lists be compared directly.
    found.sort();
    return found;
  }
  static QByteArray content_of(const QString& file) {
    QFile in(file);
    // A file that can't be opened reads as empty, which never equals the served bytes.
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
  }

  // The order of the members matters: http takes its CA file from server, and service takes the
  // server's address and a reference to http. They are destroyed in reverse, the service first.
  http::testing::HttpFixture server;
  // The EXR file the fixture serves.
  QByteArray served;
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
        // A null item counts as not shown yet, so the polling goes on until the image is there and
        // visible.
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
  // The texts expected below are English, so the language goes back after each pair of
  // photographs.
  language_switch.select("en");
  click("polyHavenNextPage");
  click("polyHavenNextPage");
  ASSERT_TRUE(QTest::qWaitFor([&] { return text_of("polyHavenPageText") == "3 / 3"; }, 10000));
  // Two pages of 24 come before this one, so it starts at 49 and holds two cards, 0 and 1.
  EXPECT_EQ(text_of("polyHavenShowing"), "Showing 49 - 50 of 50 assets");
  EXPECT_FALSE(find("polyHavenNextPage")->isEnabled());
  EXPECT_TRUE(shows("polyHavenCard1"));
  EXPECT_FALSE(shows("polyHavenCard2"));
  EXPECT_EQ(text_of("assetName"), "sky 48");

  click_in(find("polyHavenCard0"), "assetDownloadButton");
  ASSERT_TRUE(wait_shown("downloadAssetOptions"));
  // The two options are the 1k and 4k entries of sky_48's tree.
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
  // The path is the asset's folder, then id, category and resolution joined by underscores, with
  // the format as the extension.
  EXPECT_TRUE(QFile::exists(files.orvaleAssetsPath() + "/sky_48/sky_48_hdri_1k.exr"));
  EXPECT_TRUE(shows("downloadAssetExport"));
  for (const char* code : {"en", "ja"}) {
    language_switch.select(code);
    photograph("poly_haven_downloaded");
  }
  language_switch.select("en");
  click("downloadAssetClose");
  // The next click goes to a card on the page, so the popup has to be gone first.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !popup_shown(); }, 10000));

  // A file whose digest is not the tree's: the failure, no file, and Download again.
  click_in(find("polyHavenCard1"), "assetDownloadButton");
  // Waiting for the title makes sure the button clicked next belongs to sky_49 and not to the
  // asset before it.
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

TEST_F(PolyHavenScreenTest, TheDownloadedFileIsExportedWhereThePickerSays) {
  DownloadAssetDialogState* dialog = download_sky_48();
  ASSERT_TRUE(dialog);
  ScriptedPicker picker;
  dialog->set_picker(&picker);
  // Bars from the download are dropped, so the checks below see those of the export alone.
  bars.clear();

  // A cancelled pick writes nothing and says nothing.
  const QStringList before = home_files();
  // The picker has no answer yet, which stands for a cancelled pick. It still records the
  // question: the kind, the title and the suggested file name.
  click("downloadAssetExport");
  ASSERT_EQ(picker.asked, QStringList{"save:Export File:sky_48_hdri_1k.exr"});
  EXPECT_EQ(home_files(), before);
  EXPECT_TRUE(bar_texts().isEmpty());

  // A place that cannot be written shows why.
  const QString unwritable = home.path("missing/sky.exr");
  picker.answer = unwritable;
  click("downloadAssetExport");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !bar_texts().isEmpty(); }, 10000));
  EXPECT_EQ(bar_texts(),
            QStringList{"error: Cannot write " + unwritable + ": No such file or directory"});
  // The export must not create the folder it lacks; it reports the failure instead.
  EXPECT_FALSE(QFileInfo::exists(home.path("missing")));

  // The copy replaces a file of the chosen name only once whole.
  const QString exported = home.path("exports/sky.exr");
  QDir().mkpath(home.path("exports"));
  QFile old(exported);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("old");
  // Closing flushes the old bytes to disk before the export replaces them.
  old.close();
  picker.answer = exported;
  click("downloadAssetExport");
  ASSERT_TRUE(wait_bar("success: Asset exported successfully to " + exported));
  EXPECT_TRUE(content_of(exported) == served);
  // Listing hidden files as well proves that no temporary copy stays beside the exported file.
  EXPECT_EQ(QDir(home.path("exports")).entryList(QDir::Files | QDir::Hidden),
            QStringList{"sky.exr"});
  EXPECT_TRUE(shows("downloadAssetExport")) << "the dialog stays open";

  // Without a picker the dialog's own save dialog asks.
  dialog->set_picker(nullptr);
  click("downloadAssetExport");
  QObject* save = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // The dialog is looked up again on each poll, as it may not exist right after the click.
        save = find("PolyHavenBrowserPage")->findChild<QObject*>("exportFileDialog");
        return save && save->property("visible").toBool();
      },
      10000));
  EXPECT_EQ(save->property("title"), "Export File");
  EXPECT_TRUE(save->property("selectedFile").toUrl().toString().endsWith("/sky_48_hdri_1k.exr"));
  // The user goes to the exports folder, types a name and saves.
  QQuickItem* name_field = find("fileNameTextField");
  ASSERT_TRUE(name_field && name_field->isVisible());
  EXPECT_EQ(name_field->property("text").toString(), "sky_48_hdri_1k.exr");
  save->setProperty("currentFolder", QUrl::fromLocalFile(home.path("exports")));
  name_field->setProperty("text", "chosen.exr");
  // Setting the text from code doesn't emit editingFinished as a user's typing and leaving the
  // field would, so the signal is raised by hand before the dialog is accepted.
  QMetaObject::invokeMethod(name_field, "editingFinished");
  QMetaObject::invokeMethod(save, "accept");
  const QString chosen = home.path("exports/chosen.exr");
  ASSERT_TRUE(wait_bar("success: Asset exported successfully to " + chosen))
      << bar_texts().join('|').toStdString();
  EXPECT_TRUE(content_of(chosen) == served);
}

TEST_F(PolyHavenScreenTest, NinetySixAPageHoldsThemAll) {
  show("PolyHavenBrowserPage");
  ASSERT_TRUE(wait_shown("polyHavenGrid"));
  click("polyHavenNextPage");
  // Starting from page 2 matters: once one page holds all 50 assets there is no page 2, so the
  // view has to go back to the first.
  ASSERT_TRUE(QTest::qWaitFor([&] { return text_of("polyHavenPageText") == "2 / 3"; }, 10000));
  // Raises the signal a user's choice would, with the index of the 96 entry.
  QMetaObject::invokeMethod(find("polyHavenPageSize"), "activated", Q_ARG(int, 3));
  ASSERT_TRUE(QTest::qWaitFor([&] { return text_of("polyHavenPageText") == "1 / 1"; }, 10000));
  EXPECT_EQ(text_of("polyHavenShowing"), "Showing 1 - 50 of 50 assets");
}

}  // namespace
}  // namespace tarn::app
