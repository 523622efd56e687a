// The Poly Haven service against the HTTPS fixture: the search resolved one result after another,
// the download options and their preference, and downloads into the assets folder (a hidden part
// until the file is whole and checked, resumed after a drop or a cancel).

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include "app/services/poly_haven_service.h"
#include "http_transfer/http_client.h"
#include "http_transfer_testing/http_fixture.h"
#include "ui_testing/application.h"

namespace tarn::app {
namespace {

using http::testing::file_answer;
using polyhaven::AssetPtr;
using polyhaven::AssetType;

// An upper bound for one wait; qWaitFor returns as soon as its condition holds.
constexpr int kWaitMs = 60'000;
// 1572864 bytes, or 1.5 MB: large enough that a drop after 100000 bytes or a cancel after the
// first chunk lands well inside the file.
constexpr qsizetype kSkySize = 1536 * 1024;

// The debug lines written while it is alive.
class DebugLines {
 public:
  // Installing a handler returns the one before it, which the destructor puts back. Messages of
  // other types that arrive in between are neither kept nor passed on.
  DebugLines() { previous_ = qInstallMessageHandler(&DebugLines::keep); }
  ~DebugLines() { qInstallMessageHandler(previous_); }
  static QStringList& lines() {
    // The handler is a plain function without an object, so the lines live in a static. They
    // outlast the instance and are shared by the tests, which is why SetUp() clears them.
    static QStringList lines;
    return lines;
  }

 private:
  static void keep(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtDebugMsg) lines().append(message);
  }
  QtMessageHandler previous_ = nullptr;
};

// Builds a 200 answer for a route. The extra fields are inserted last, so they can add to it, as
// hold_ms does, or replace the status or body.
QJsonObject answer(const QString& body, const QJsonObject& extra = {}) {
  QJsonObject answer{{"status", 200}, {"body", body}};
  for (auto it = extra.begin(); it != extra.end(); ++it)
    answer.insert(it.key(), it.value());
  return answer;
}

QString json_text(const QJsonObject& object) {
  return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Hidden entries are included because an unfinished download is a hidden file. A folder that
// doesn't exist gives an empty list.
QStringList folder_entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Runs the service without a window. SetUp() builds the client and then the service on it, once
// the server is known to run; wait() and download() turn the service's callbacks into return
// values, and requests_of() shows what reached the server.
class PolyHavenServiceTest : public ::testing::Test {
 protected:
  // The waits process events, which takes an application object; the core kind does without a
  // display.
  PolyHavenServiceTest() { ui_testing::ensure_application(ui_testing::ApplicationKind::Core); }
  void SetUp() override {
    ASSERT_TRUE(server.running()) << server.start_error().toStdString();
    http = std::make_unique<http::HttpClient>(
        http::HttpClientOptions{.extra_ca_file = server.ca_file()});
    ASSERT_FALSE(http->setup_error());
    service = std::make_unique<PolyHavenService>(server.url("").toString(), *http);
    DebugLines::lines().clear();
  }

  // Starts an asynchronous call and processes events until its callback has stored a result. T
  // can't be deduced from the lambda, so callers name it. On a timeout the test fails and the
  // caller gets the error "no answer" rather than an empty optional.
  template <class T, class Call>
  std::expected<T, QString> wait(Call call) {
    std::optional<std::expected<T, QString>> result;
    call([&](std::expected<T, QString> done) { result = std::move(done); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, kWaitMs));
    return result.value_or(std::unexpected(QStringLiteral("no answer")));
  }
  // Picks the requests whose path starts with the prefix, in the order the server lists them, so
  // tests can check both the count and the sequence.
  std::vector<QJsonObject> requests_of(const QString& prefix) const {
    std::vector<QJsonObject> found;
    for (const QJsonObject& request : server.requests())
      if (request["path"].toString().startsWith(prefix)) found.push_back(request);
    return found;
  }

  // sample_sky's 2k EXR: random bytes served from the fixture's folder.
  QString sky_file() {
    // Writing the file also fills served, which served_md5() and the content checks read. A test
    // therefore calls sky_file() before it asks for the digest.
    const QString path = server.folder() + "/sky_2k.exr";
    served = http::testing::write_random_file(path, kSkySize, 11);
    EXPECT_EQ(served.size(), kSkySize);
    return path;
  }
  QString served_md5() const {
    return QString::fromLatin1(QCryptographicHash::hash(served, QCryptographicHash::Md5).toHex());
  }
  // A size or digest of nullopt stands for a file tree that doesn't give one. The category is open
  // to change because it becomes part of the file name.
  PolyHavenDownloadOption sky_option(std::optional<qint64> size, std::optional<QString> md5,
                                     const QString& category = QStringLiteral("hdri")) const {
    return {category, "2k", "EXR", server.url("/dl/sky_2k.exr").toString(), size, md5};
  }
  // An option without a valid target gives an empty path here; the test of the names checks that
  // case on download_target() itself.
  std::filesystem::path target_of(const PolyHavenDownloadOption& option) const {
    return PolyHavenService::download_target(assets(), QStringLiteral("sample_sky"), option)
        .value_or(std::filesystem::path());
  }
  // This only forms the path. The temporary folder starts empty, and the download creates what
  // lies below it.
  std::filesystem::path assets() const { return cache.filePath("assets").toStdString(); }
  QString sky_folder() const { return cache.filePath("assets/sample_sky"); }

  struct Download {
    std::expected<std::filesystem::path, QString> result;
    std::vector<std::pair<qint64, qint64>> progress;
  };
  // Runs one download to its end and returns the result with each progress report as a pair of
  // bytes received and total. A test that has to act in the middle of a download calls the service
  // directly instead.
  Download download(const PolyHavenDownloadOption& option) {
    std::vector<std::pair<qint64, qint64>> progress;
    auto result = wait<std::filesystem::path>([&](auto done) {
      service->download_file(
          option, target_of(option),
          [&](qint64 received, qint64 total) { progress.emplace_back(received, total); }, done);
    });
    return {std::move(result), std::move(progress)};
  }
  QByteArray written(const std::filesystem::path& file) const {
    QFile read(QString::fromStdString(file.string()));
    return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
  }

  http::testing::HttpFixture server;
  std::unique_ptr<http::HttpClient> http;
  std::unique_ptr<PolyHavenService> service;
  QTemporaryDir cache;
  QByteArray served;
};

// Of 45 results the first 30 are looked up, s00 to s29. Two of those fail, which leaves 28; s30
// and later are not used to fill the gaps.
TEST_F(PolyHavenServiceTest, ASearchResolvesThirtyResultsOneAfterAnotherAndSkipsFailures) {
  QJsonArray results;
  QJsonObject routes;
  for (int i = 0; i < 45; ++i) {
    const QString slug = QStringLiteral("s%1").arg(i, 2, 10, QChar(u'0'));
    results.append(QJsonObject{{"slug", slug}, {"score", 45 - i}});
    if (slug == u"s03" || slug == u"s17") continue;  // no route: 404
    // Each answer is held for 20 ms, so calls made side by side would overlap at the server and
    // show in its count of active requests.
    routes.insert(
        "/info/" + slug,
        QJsonArray{answer(json_text({{"name", "Asset " + slug}, {"type", 0}}), {{"hold_ms", 20}})});
  }
  routes.insert("/search", QJsonArray{answer(json_text({{"results", results}, {"total", 45}}))});
  server.set_routes(routes);
  // In place before the search starts, so the line for each skipped result is caught.
  DebugLines debug;

  auto assets = wait<std::vector<AssetPtr>>(
      [&](auto done) { service->fetch_assets(QStringLiteral("  sky "), AssetType::hdris, done); });
  ASSERT_TRUE(assets) << assets.error().toStdString();
  ASSERT_EQ(assets->size(), 28u);
  // The order of the search is kept across a gap: s02 is at index 2, and with s03 skipped s04
  // moves up to index 3.
  EXPECT_EQ((*assets)[2]->id, "s02");
  EXPECT_EQ((*assets)[3]->id, "s04");
  EXPECT_EQ((*assets)[3]->name, "Asset s04");
  EXPECT_EQ(assets->back()->id, "s29");

  const auto searches = requests_of("/search");
  ASSERT_EQ(searches.size(), 1u);
  // The blanks around the text are trimmed before it goes into the query.
  EXPECT_EQ(searches[0]["query"], "q=sky&t=hdris&limit=100");
  const auto infos = requests_of("/info/");
  // 30 and not 28, as the two failed lookups were asked for as well.
  ASSERT_EQ(infos.size(), 30u);
  for (int i = 0; i < 30; ++i) {
    EXPECT_EQ(infos[std::size_t(i)]["path"],
              QStringLiteral("/info/s%1").arg(i, 2, 10, QChar(u'0')));
    EXPECT_EQ(infos[std::size_t(i)]["active"], 1) << "the calls never overlap";
  }
  const QStringList& lines = DebugLines::lines();
  // One line for each failed lookup, s03 and s17; a failure is logged and doesn't end the search.
  ASSERT_EQ(lines.size(), 2) << lines.join(u'\n').toStdString();
  EXPECT_EQ(lines[0],
            "Error loading asset info for s03: PolyHavenApiException(404): no such route "
            "(URI: " +
                server.url("/info/s03").toString() + ")");
  EXPECT_TRUE(lines[1].startsWith("Error loading asset info for s17: "));
}

TEST_F(PolyHavenServiceTest, ABlankTextListsAndAFailedSearchGoesToTheCaller) {
  server.set_routes(
      {{"/assets", QJsonArray{answer(R"({"b": {"type": 0}, "a": {"type": 0, "name": "A"}})")}},
       {"/search", QJsonArray{QJsonObject{{"status", 500}, {"body", "boom"}}}}});
  auto listed = wait<std::vector<AssetPtr>>(
      [&](auto done) { service->fetch_assets(QStringLiteral(" \t "), AssetType::hdris, done); });
  ASSERT_TRUE(listed);
  ASSERT_EQ(listed->size(), 2u);
  EXPECT_EQ((*listed)[0]->id, "b");
  EXPECT_EQ((*listed)[1]->name, "A");
  EXPECT_EQ(requests_of("/assets").at(0)["query"], "t=hdris");
  // A text of nothing but blanks counts as no text, so the search is not called.
  EXPECT_TRUE(requests_of("/search").empty());

  // When the search itself fails there is nothing to skip to, so its error is the result.
  // AssetType::all leaves the t parameter out of the query, as the address in the message shows.
  auto failed = wait<std::vector<AssetPtr>>(
      [&](auto done) { service->fetch_assets(QStringLiteral("x"), AssetType::all, done); });
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "PolyHavenApiException(500): boom (URI: " +
                                server.url("/search").toString() + "?q=x&limit=100)");
}

TEST_F(PolyHavenServiceTest, TheOptionsPreferHdriExrThenExrThenAll) {
  // The tree mixes shapes: an EXR and an HDR at each of three resolutions, a file with no
  // resolution level and an array where an object would be. Just the three EXR files under hdri
  // are to come back.
  server.set_routes({{"/files/sample_sky", QJsonArray{answer(R"({
      "hdri": {"1k": {"hdr": {"url": "https://h/1k.hdr", "size": 10},
                      "exr": {"url": "https://h/1k.exr", "size": 20, "md5": "ABCDEF0123456789abcdef0123456789"}},
               "2k": {"exr": {"url": "https://h/2k.exr", "size": 1572864}, "hdr": {"url": "https://h/2k.hdr"}},
               "4k": {"hdr": {"url": "https://h/4k.hdr"}, "exr": {"url": "https://h/4k.exr", "size": "big"}}},
      "tonemapped": {"url": "https://h/tone.jpg", "size": 5},
      "backplates": {"jpg": [1, 2]}})")}}});
  auto options = wait<std::vector<PolyHavenDownloadOption>>(
      [&](auto done) { service->get_download_options(QStringLiteral("sample_sky"), done); });
  ASSERT_TRUE(options) << options.error().toStdString();
  ASSERT_EQ(options->size(), 3u);
  EXPECT_EQ((*options)[0].url, "https://h/1k.exr");
  // The digest comes back in lower case, the form that the hex of a computed hash has.
  EXPECT_EQ((*options)[0].md5, "abcdef0123456789abcdef0123456789");
  // 1572864 / 1048576 is 1.5. The category is left out of the label when it is hdri.
  EXPECT_EQ((*options)[1].label(), "2k - EXR (1.5 MB)");
  EXPECT_EQ((*options)[2].resolution, "4k");
  // A size that is no number is dropped, but the option stays.
  EXPECT_EQ((*options)[2].size, std::nullopt);

  using Json = nlohmann::ordered_json;
  // options_of() lists what the tree holds without a preference, so both files come back here.
  // get_download_options() applies the preference, and below it returns one option for a tree of
  // the same shape.
  const auto exr_elsewhere = PolyHavenService::options_of(Json::parse(
      R"({"hdri": {"1k": {"hdr": {"url": "a"}}}, "textures": {"1k": {"exr": {"url": "b"}}}})"));
  ASSERT_EQ(exr_elsewhere.size(), 2u);
  // The ordered JSON type keeps gltf before blend, as written; a sorted one would turn them round.
  const auto models = PolyHavenService::options_of(Json::parse(
      R"({"gltf": {"1k": {"gltf": {"url": "g"}}}, "blend": {"1k": {"blend": {"url": "b", "size": 2048}}}})"));
  ASSERT_EQ(models.size(), 2u);
  EXPECT_EQ(models[0].label(), "gltf • 1k - GLTF");
  EXPECT_EQ(models[1].label(), "blend • 1k - BLEND (2.0 KB)");
  server.set_routes({{"/files/m", QJsonArray{answer(R"({"gltf": {"1k": {"gltf": {"url": "g"}}},
                                                         "blend": {"1k": {"blend": {"url": "b"}}}})")}},
                     {"/files/t", QJsonArray{answer(R"({"hdri": {"1k": {"hdr": {"url": "a"}}},
                                                         "textures": {"1k": {"exr": {"url": "b"}}}})")}}});
  auto all = wait<std::vector<PolyHavenDownloadOption>>(
      [&](auto done) { service->get_download_options(QStringLiteral("m"), done); });
  ASSERT_TRUE(all);
  EXPECT_EQ(all->size(), 2u) << "no EXR: every option";
  auto exr = wait<std::vector<PolyHavenDownloadOption>>(
      [&](auto done) { service->get_download_options(QStringLiteral("t"), done); });
  ASSERT_TRUE(exr);
  // There is no EXR under hdri, so the one under textures is taken and the HDR is left out.
  ASSERT_EQ(exr->size(), 1u);
  EXPECT_EQ(exr->front().url, "b");
}

TEST(PolyHavenDownloadOptionTest, SizesAndLabels) {
  // The unit is chosen before rounding: 1048575 is one byte short of a megabyte, so it stays in KB
  // and rounds up to 1024.0. In the same way 1023 bytes round to 1.0 KB. A size of zero gives no
  // text, just like an unknown one.
  for (const auto& [size, text] :
       std::vector<std::pair<std::optional<qint64>, QString>>{{1023, "1.0 KB"},
                                                              {1048575, "1024.0 KB"},
                                                              {1048576, "1.0 MB"},
                                                              {0, ""},
                                                              {std::nullopt, ""}}) {
    PolyHavenDownloadOption option{"hdri", "2k", "EXR", "u", size, {}};
    EXPECT_EQ(option.formatted_size(), text) << size.value_or(-1);
  }
  EXPECT_EQ((PolyHavenDownloadOption{"hdri", "2k", "EXR", "u", 1572864, {}}).label(),
            "2k - EXR (1.5 MB)");
  EXPECT_EQ((PolyHavenDownloadOption{"gltf", "1k", "GLTF", "u", {}, {}}).label(),
            "gltf • 1k - GLTF");
  // An empty category adds no prefix and no separator.
  EXPECT_EQ((PolyHavenDownloadOption{"", "8k", "HDR", "u", {}, {}}).label(), "8k - HDR");
}

// Dots, slashes and blanks in a part become underscores and the extension goes to lower case. For
// "../../x" and "../2k" that gives "______x" and "___2k", joined to the id by one more underscore
// each, so no part can climb out of its folder.
TEST(PolyHavenDownloadTargetTest, TheNamesAreCleanedAndStayInTheAssetsFolder) {
  const std::filesystem::path assets = "/cache/assets";
  struct Case {
    const char* id;
    PolyHavenDownloadOption option;
    const char* target;
  };
  for (const Case& c : std::vector<Case>{
           {"sample_sky",
            {"hdri", "2k", "EXR", "u", {}, {}},
            "/cache/assets/sample_sky/sample_sky_hdri_2k.exr"},
           {"sample sky.v2",
            {"hdri", "1k", "HDR", "u", {}, {}},
            "/cache/assets/sample_sky_v2/sample_sky_v2_hdri_1k.hdr"},
           {"sample_sky",
            {"", "4k", "EXR", "u", {}, {}},
            "/cache/assets/sample_sky/sample_sky_4k.exr"},
           {"sample_sky",
            {"../../x", "../2k", "E/../XR", "u", {}, {}},
            "/cache/assets/sample_sky/sample_sky_______x____2k.e____xr"},
           {"..", {"hdri", "2k", "EXR", "u", {}, {}}, "/cache/assets/__/___hdri_2k.exr"}}) {
    auto target = PolyHavenService::download_target(assets, QString::fromUtf8(c.id), c.option);
    ASSERT_TRUE(target) << c.id;
    EXPECT_EQ(target->string(), c.target);
  }
  // Without an id there would be no folder of the asset's own, so no target is given.
  EXPECT_FALSE(PolyHavenService::download_target(assets, "", {"hdri", "2k", "EXR", "u", {}, {}}));
}

TEST_F(PolyHavenServiceTest, TheFileIsWrittenWhenWholeAndChecked) {
  // sky_file() has to run before the next line, where served_md5() hashes the bytes it wrote.
  server.set_routes({{"/dl/sky_2k.exr", QJsonArray{file_answer(sky_file())}}});
  const auto got = download(sky_option(kSkySize, served_md5()));
  ASSERT_TRUE(got.result) << got.result.error().toStdString();
  const std::filesystem::path expected =
      cache.filePath("assets/sample_sky/sample_sky_hdri_2k.exr").toStdString();
  EXPECT_EQ(*got.result, expected);
  EXPECT_TRUE(written(expected) == served);
  ASSERT_FALSE(got.progress.empty());
  // The last report has received equal to total, so a progress display ends full.
  EXPECT_EQ(got.progress.back(), std::pair(qint64(kSkySize), qint64(kSkySize)));
  // The hidden part is gone once the download has ended well.
  EXPECT_EQ(folder_entries(sky_folder()), QStringList{"sample_sky_hdri_2k.exr"});
}

// A chunked answer carries no length and the option has no size, so nothing tells the total. It is
// reported as 0 throughout while the received count still grows to the full size.
TEST_F(PolyHavenServiceTest, WithoutALengthTheTotalIsZero) {
  server.set_routes({{"/dl/sky_2k.exr", QJsonArray{file_answer(
                                            sky_file(), {{"chunked", true}, {"chunk", 100000}})}}});
  const auto got = download(sky_option(std::nullopt, std::nullopt));
  ASSERT_TRUE(got.result) << got.result.error().toStdString();
  EXPECT_TRUE(written(*got.result) == served);
  ASSERT_GT(got.progress.size(), 1u);
  for (const auto& [received, total] : got.progress)
    EXPECT_EQ(total, 0);
  EXPECT_EQ(got.progress.back().first, kSkySize);
}

TEST_F(PolyHavenServiceTest, ADropLeavesOnlyTheHiddenPartAndTheRetryResumesIt) {
  const QString file = sky_file();
  // The answers are used in turn. The first breaks off after 100000 bytes, the download then asks
  // again by itself and ends on the 503, and the third serves the second download. That makes
  // three requests in total.
  server.set_routes(
      {{"/dl/sky_2k.exr", QJsonArray{file_answer(file, {{"drop_after", 100000}}),
                                     QJsonObject{{"status", 503}}, file_answer(file)}}});
  const auto option = sky_option(kSkySize, served_md5());
  const auto broken = download(option);
  ASSERT_FALSE(broken.result);
  EXPECT_EQ(broken.result.error(), "HTTP 503 when downloading " + option.url);
  const QStringList left = folder_entries(sky_folder());
  EXPECT_TRUE(left.contains(".sample_sky_hdri_2k.exr.part")) << left.join(u' ').toStdString();
  // Whatever is left has a name that starts with a dot, so nothing in the folder passes for a
  // finished file.
  for (const QString& entry : left)
    EXPECT_TRUE(entry.startsWith(u'.')) << entry.toStdString();

  const auto retried = download(option);
  ASSERT_TRUE(retried.result) << retried.result.error().toStdString();
  EXPECT_TRUE(written(*retried.result) == served);
  const auto asked = requests_of("/dl/");
  ASSERT_EQ(asked.size(), 3u);
  // The start of the range is checked only for not being 0, since how many bytes were kept before
  // the drop can vary. It shows that the second download goes on from the part.
  EXPECT_EQ(asked[2]["headers"].toObject()["range"].toString().left(6), "bytes=");
  EXPECT_NE(asked[2]["headers"].toObject()["range"], "bytes=0-");
  EXPECT_EQ(folder_entries(sky_folder()), QStringList{"sample_sky_hdri_2k.exr"});
}

TEST_F(PolyHavenServiceTest, ACancelledDownloadResumesNextTime) {
  const QString file = sky_file();
  // 1572864 / 65536 makes 24 chunks, and the delay of 300 ms stretches them over seconds, so the
  // cancel comes long before the end.
  server.set_routes(
      {{"/dl/sky_2k.exr",
        QJsonArray{file_answer(file, {{"chunk", 65536}, {"delay_ms", 300}}), file_answer(file)}}});
  const auto option = sky_option(kSkySize, served_md5());
  qint64 received = 0;
  bool ended = false;
  // Called directly and not through download(), which would wait for the end and leave no moment
  // to cancel.
  const auto id = service->download_file(
      option, target_of(option), [&](qint64 now, qint64) { received = now; },
      [&](auto) { ended = true; });
  // Some bytes have to be there before the cancel, or there would be nothing to resume.
  ASSERT_TRUE(QTest::qWaitFor([&] { return received > 0; }, kWaitMs));
  service->cancel_download(id);
  // Cancelling doesn't call the done callback, so a caller must not wait for it afterwards.
  EXPECT_FALSE(ended);
  EXPECT_FALSE(std::filesystem::exists(target_of(option)));

  const auto resumed = download(option);
  ASSERT_TRUE(resumed.result) << resumed.result.error().toStdString();
  EXPECT_TRUE(written(*resumed.result) == served);
  EXPECT_TRUE(requests_of("/dl/").back()["headers"].toObject().contains("range"));
}

TEST_F(PolyHavenServiceTest, AWrongDigestOrStatusOrAddressLeavesNoFile) {
  server.set_routes({{"/dl/sky_2k.exr", QJsonArray{file_answer(sky_file())}}});
  const auto wrong = download(sky_option(kSkySize, QString(32, u'0')));
  ASSERT_FALSE(wrong.result);
  EXPECT_TRUE(wrong.result.error().contains("MD5 digest")) << wrong.result.error().toStdString();
  // The filter matches anywhere in a name, so it would also find the hidden part, whose name
  // contains ".exr". After a wrong digest the part has to go too, or a later try would resume from
  // bad bytes.
  EXPECT_TRUE(folder_entries(sky_folder()).filter(".exr").isEmpty())
      << folder_entries(sky_folder()).join(u' ').toStdString();

  PolyHavenDownloadOption missing = sky_option(std::nullopt, std::nullopt);
  missing.url = server.url("/dl/missing.exr").toString();
  const auto gone = download(missing);
  ASSERT_FALSE(gone.result);
  EXPECT_EQ(gone.result.error(), "HTTP 404 when downloading " + missing.url);
  EXPECT_TRUE(folder_entries(sky_folder()).filter(".exr").isEmpty());

  // The count is taken before the call and compared after it, which shows that the address is
  // turned down without a request to the server.
  const std::size_t asked = server.requests().size();
  PolyHavenDownloadOption local = sky_option(std::nullopt, std::nullopt);
  local.url = "file:///etc/hostname";
  const auto refused = download(local);
  ASSERT_FALSE(refused.result);
  EXPECT_EQ(refused.result.error(),
            "The download address is no HTTPS address: file:///etc/hostname");
  EXPECT_EQ(server.requests().size(), asked);
  EXPECT_TRUE(folder_entries(sky_folder()).filter(".exr").isEmpty());
}

// The category becomes "______x" in the file name. The checks then go up level by level: the file
// lies in the asset's folder, that is the sole entry in the assets folder, and nothing was written
// beside it.
TEST_F(PolyHavenServiceTest, ACategoryThatClimbsStaysInTheAssetsFolder) {
  server.set_routes({{"/dl/sky_2k.exr", QJsonArray{file_answer(sky_file())}}});
  const auto got = download(sky_option(kSkySize, served_md5(), QStringLiteral("../../x")));
  ASSERT_TRUE(got.result) << got.result.error().toStdString();
  EXPECT_EQ(got.result->parent_path(), std::filesystem::path(sky_folder().toStdString()));
  EXPECT_EQ(folder_entries(cache.filePath("assets")), QStringList{"sample_sky"});
  EXPECT_EQ(folder_entries(cache.path()), QStringList{"assets"});
}

}  // namespace
}  // namespace tarn::app
