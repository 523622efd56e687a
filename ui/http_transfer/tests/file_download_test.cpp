// FileDownload against the HTTPS fixture: the checked file in place, the checks that delete the
// part, a cancel that keeps it, and the resumes (asked after a cancel, taken after a broken
// connection, refused by a server that answers 200 or 416).

#include <QDir>
#include <QJsonArray>

#include <filesystem>
#include <optional>

#include "http_transfer/file_download.h"
#include "transfer_test_support.h"

namespace tarn::http {
namespace {

using testing::file_answer;

// This is 307200, a number also written out in expected error texts and in a range below, so a
// change here must reach them.
constexpr qsizetype kServedSize = 300 * 1024;

// Adds the target path and run(), which drives one FileDownload to its end and keeps the last
// progress and the announced size for the test to compare.
class FileDownloadTest : public TransferTest {
 protected:
  std::filesystem::path target() const {
    return std::filesystem::path(downloads.path().toStdString()) / ".VRto3D.zip";
  }
  // Repeats the default of FileDownload::part_file(), as request() names no part of its own.
  std::filesystem::path part() const { return target().string() + ".part"; }
  // An unreadable file gives an empty array, so a missing target fails the comparison with the
  // served bytes.
  QByteArray bytes_of(const std::filesystem::path& file) const {
    QFile f(QString::fromStdString(file.string()));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  DownloadRequest request(std::optional<qint64> size = std::nullopt,
                          std::optional<FileDigest> digest = std::nullopt) const {
    return {server.url("/VRto3D.zip"), target(), size, std::move(digest)};
  }
  // Runs one download to its end.
  std::expected<std::filesystem::path, QString> run(DownloadRequest asked) {
    // Stays empty until the finished callback runs, which is what the wait below looks for.
    std::optional<std::expected<std::filesystem::path, QString>> result;
    FileDownload download(*client, std::move(asked),
                          {.progress =
                               [&](qint64 received, qint64 total) {
                                 last_progress = {received, total};
                               },
                           .finished = [&](auto done) { result = std::move(done); }});
    download.start();
    // EXPECT is used because ASSERT cannot leave a function that returns a value. If the time runs
    // out, the caller gets the error "no end".
    EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, kWaitMs));
    // Copied out while the local download still exists.
    last_announced = download.announced_size();
    return result.value_or(std::unexpected(QStringLiteral("no end")));
  }
  std::vector<QString> ranges_asked() const {
    std::vector<QString> ranges;
    // A request without a Range header gives an empty string, which marks a start from zero.
    for (const QJsonObject& seen : server.requests())
      ranges.push_back(seen["headers"].toObject()["range"].toString());
    return ranges;
  }

  std::pair<qint64, qint64> last_progress{0, 0};
  qint64 last_announced = 0;
};

TEST_F(FileDownloadTest, TheCheckedFileReplacesThePartAndProgressReachesTheTotal) {
  const QString file = served_file(kServedSize);
  server.set_routes(QJsonObject{{"/VRto3D.zip", QJsonArray{file_answer(file)}}});
  auto done = run(request(kServedSize, parse_digest(sha256_of_served())));
  ASSERT_TRUE(done) << done.error().toStdString();
  EXPECT_EQ(*done, target());
  EXPECT_EQ(bytes_of(target()), served);
  EXPECT_FALSE(std::filesystem::exists(part()));
  EXPECT_FALSE(std::filesystem::exists(part().string() + ".resume"));
  EXPECT_EQ(last_progress, (std::pair<qint64, qint64>{kServedSize, kServedSize}));
}

TEST_F(FileDownloadTest, AFailedCheckDeletesThePart) {
  const QString file = served_file(kServedSize);
  const QString md5 =
      QStringLiteral("md5:") +
      QString::fromLatin1(QCryptographicHash::hash(served, QCryptographicHash::Md5).toHex());
  struct Case {
    const char* name;
    QJsonObject answer;
    std::optional<qint64> size;
    std::optional<QString> digest;
    QString error;  // what the failure's text begins with; empty: no failure
    // The chunked answers state no length, so their cases expect 0.
    qint64 announced = kServedSize;
  };
  // A well-formed digest, so parse_digest() accepts it and the mismatch shows only after the file
  // has been read back.
  const QString zeros = QStringLiteral("sha256:") + QString(64, u'0');
  // The failures arise at different stages: 307200 announced against 307199 is refused in
  // accept_status(), a body beyond 1000 bytes in on_data(), and 307200 of 307205 bytes, like the
  // wrong digests, in complete().
  const std::vector<Case> cases = {
      {"md5 matches", file_answer(file), std::nullopt, md5, ""},
      {"wrong sha256", file_answer(file), kServedSize, zeros, "the file's SHA-256 digest is"},
      {"wrong md5", file_answer(file), std::nullopt, "md5:" + QString(32, u'f'),
       "the file's MD5 digest is"},
      {"announced length differs", file_answer(file), kServedSize - 1, std::nullopt,
       "the server announces 307200 bytes, 307199 are expected"},
      {"chunked beyond the size", file_answer(file, {{"chunked", true}}), 1000, std::nullopt,
       "the server sends more than the 1000 bytes expected", 0},
      {"chunked short of the size", file_answer(file, {{"chunked", true}}), kServedSize + 5,
       std::nullopt, "the file has 307200 bytes, 307205 are expected", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.set_routes(QJsonObject{{"/VRto3D.zip", QJsonArray{c.answer}}});
    // The successful case leaves a target behind, which would break the check for its absence in
    // the next round.
    std::filesystem::remove(target());
    auto done = run(request(c.size, c.digest ? parse_digest(*c.digest) : std::nullopt));
    // accept_status() stores the announced length before it compares it, so a refused length is
    // still reported.
    EXPECT_EQ(last_announced, c.announced);
    if (c.error.isEmpty()) {
      ASSERT_TRUE(done) << done.error().toStdString();
      EXPECT_EQ(bytes_of(target()), served);
      continue;
    }
    ASSERT_FALSE(done);
    EXPECT_TRUE(done.error().startsWith(c.error)) << done.error().toStdString();
    EXPECT_FALSE(std::filesystem::exists(part()));
    EXPECT_FALSE(std::filesystem::exists(target()));
  }
}

TEST_F(FileDownloadTest, ACancelKeepsThePartAndTheNextDownloadResumesIt) {
  const QString file = served_file(kServedSize);
  server.set_routes(QJsonObject{
      {"/VRto3D.zip", QJsonArray{file_answer(file, {{"chunk", 8192}, {"delay_ms", 20}})}}});
  qint64 received = 0;
  bool finished = false;
  FileDownload first(*client, request(kServedSize, parse_digest(sha256_of_served())),
                     {.progress = [&](qint64 now, qint64) { received = now; },
                      .finished = [&](auto) { finished = true; }});
  first.start();
  // Half is 153600 bytes. The cancel must fall between that and the end, so that there is both a
  // part to keep and a rest to fetch.
  ASSERT_TRUE(QTest::qWaitFor([&] { return received >= kServedSize / 2; }, kWaitMs));
  first.cancel();
  // cancel() has closed the part, so the size on disk counts all bytes written.
  const qint64 kept = qint64(std::filesystem::file_size(part()));
  EXPECT_GE(kept, kServedSize / 2);
  EXPECT_LT(kept, kServedSize);
  EXPECT_EQ(bytes_of(part()), served.left(kept));
  EXPECT_FALSE(finished);

  // This is a new object with no knowledge of the first; it finds the part and the record on disk.
  auto done = run(request(kServedSize, parse_digest(sha256_of_served())));
  ASSERT_TRUE(done) << done.error().toStdString();
  EXPECT_EQ(bytes_of(target()), served);
  // The log is in order, so the last entry is the resumed request. Its range must start at exactly
  // the kept size, and If-Range carries the tag set by file_answer().
  const QJsonObject resumed = server.requests().back();
  EXPECT_EQ(resumed["headers"].toObject()["range"].toString(),
            QStringLiteral("bytes=%1-").arg(kept));
  EXPECT_EQ(resumed["headers"].toObject()["if-range"].toString(), "\"tag-1\"");
}

TEST_F(FileDownloadTest, AConnectionDroppedMidBodyIsResumed) {
  const QString file = served_file(kServedSize);
  server.set_routes(QJsonObject{
      {"/VRto3D.zip", QJsonArray{file_answer(file, {{"drop_after", 100000}}), file_answer(file)}}});
  // One run covers both requests: on_finished() sends the second by itself from byte 100000, and
  // the digest is taken over the joined bytes.
  auto done = run(request(kServedSize, parse_digest(sha256_of_served())));
  ASSERT_TRUE(done) << done.error().toStdString();
  EXPECT_EQ(bytes_of(target()), served);
  EXPECT_EQ(ranges_asked(), (std::vector<QString>{"", "bytes=100000-"}));
}

TEST_F(FileDownloadTest, AServerThatIgnoresTheRangeOrRefusesItStartsAgainFromZero) {
  const QString file = served_file(kServedSize);
  struct Case {
    const char* name;
    QJsonObject second;
    qsizetype kept;  // bytes of the part before the second download
    std::vector<QString> ranges;
  };
  // A part of 1000 bytes asks for a range, and the 200 makes the download truncate it. A part of
  // 307200 asks for bytes past the end, gets a 416 and is followed by a request without a range.
  const std::vector<Case> cases = {
      {"200 to a range",
       file_answer(file, {{"ignore_range", true}}),
       1000,
       {
           "",
           "bytes=1000-",
       }},
      {"416 to a range", file_answer(file), kServedSize, {"", "bytes=307200-", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(target());
    // The first answer breaks off and leaves a part with a stored tag.
    server.set_routes(
        QJsonObject{{"/VRto3D.zip", QJsonArray{file_answer(file, {{"drop_after", 0}})}}});
    // No byte of the body arrives, so the break is not resumed but reported, and fail() keeps the
    // part and its record.
    auto broken = run(request());
    ASSERT_FALSE(broken);
    // A part of the size asked, with wrong bytes: only a fresh start gives the served file.
    QFile planted(QString::fromStdString(part().string()));
    ASSERT_TRUE(planted.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The record of the broken run still matches the URL, so start() takes these bytes for a part
    // it can resume.
    planted.write(QByteArray(c.kept, 'x'));
    planted.close();
    server.set_routes(QJsonObject{{"/VRto3D.zip", QJsonArray{c.second}}});
    const std::size_t before = server.requests().size();
    // No size is passed: with 307200 expected, start() would discard the full-length part and the
    // 416 would not occur.
    auto done = run(request());
    ASSERT_TRUE(done) << done.error().toStdString();
    EXPECT_EQ(bytes_of(target()), served);
    std::vector<QString> ranges = ranges_asked();
    // The log grows over both rounds. The cut keeps the broken run's own request, which is the
    // leading empty string in c.ranges. In the second round before is 3, so two entries go and
    // three remain.
    ranges.erase(ranges.begin(), ranges.begin() + std::ptrdiff_t(before) - 1);
    EXPECT_EQ(ranges, c.ranges);
  }
}

TEST(DigestText, OnlyTheTwoFormsWithTheirLengthsAreDigests) {
  const QString sha = QStringLiteral("sha256:") + QString(64, u'A');
  // Upper-case hex is accepted and comes back in lower case.
  EXPECT_EQ(parse_digest(sha), (FileDigest{DigestAlgorithm::Sha256, QByteArray(64, 'a')}));
  EXPECT_EQ(parse_digest(QStringLiteral("md5:") + QString(32, u'0')),
            (FileDigest{DigestAlgorithm::Md5, QByteArray(32, '0')}));
  // One digit short, a letter outside hex, an unknown algorithm, a missing prefix and a null text
  // are refused.
  for (const QString& bad :
       {QStringLiteral("sha256:") + QString(63, u'a'),
        QStringLiteral("sha256:") + QString(64, u'g'),
        QStringLiteral("sha512:") + QString(128, u'a'), QString(64, u'a'), QString()})
    EXPECT_FALSE(parse_digest(bad)) << bad.toStdString();
}

}  // namespace
}  // namespace tarn::http
