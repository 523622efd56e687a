/*
 * Downloads one URL into a part file and renames it to the target once its size and digest have
 * passed. start() chooses between resuming and starting at zero, request_from() sends the GET, and
 * the reply's signals drive on_data() and on_finished(); accept_status() judges a reply before its
 * first byte is stored. A broken connection may lead back to request_from(), a finished body leads
 * to complete(). The part and its .resume record outlive the object, which lets a later download
 * continue them. done_ marks the end, which fail() and complete() report through the finished
 * callback.
 */
#include "http_transfer/file_download.h"

#include <QCryptographicHash>
#include <QNetworkReply>
#include <QRegularExpression>

#include <algorithm>
#include <limits>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "http_transfer/download_resume.h"
#include "platform/os_error.h"

namespace tarn::http {

namespace {

constexpr qint64 kReadBlock = 1024 * 1024;

QString qpath(const std::filesystem::path& path) {
  return QString::fromStdString(path.string());
}

QCryptographicHash::Algorithm hash_of(DigestAlgorithm algorithm) {
  return algorithm == DigestAlgorithm::Sha256 ? QCryptographicHash::Sha256
                                              : QCryptographicHash::Md5;
}

const char* name_of(DigestAlgorithm algorithm) {
  return algorithm == DigestAlgorithm::Sha256 ? "SHA-256" : "MD5";
}

std::optional<QString> sync_file(const std::filesystem::path& file) {
  // fsync() accepts a read-only descriptor and covers what was written through the QFile closed
  // earlier. O_NOFOLLOW makes the open fail when the last path component is a symlink.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return QString::fromStdString(platform::os_error_text(errno));
  const int synced = ::fsync(fd);
  // close() may overwrite errno, so the error of fsync() is kept first.
  const int error = errno;
  ::close(fd);
  if (synced != 0) return QString::fromStdString(platform::os_error_text(error));
  return std::nullopt;
}

}  // namespace

std::optional<FileDigest> parse_digest(QStringView text) {
  static const QRegularExpression hex(QStringLiteral("^[0-9a-fA-F]+$"));
  for (const auto& [prefix, algorithm, digits] :
       {std::tuple{u"sha256:", DigestAlgorithm::Sha256, 64},
        std::tuple{u"md5:", DigestAlgorithm::Md5, 32}}) {
    if (!text.startsWith(QStringView(prefix))) continue;
    const QStringView rest = text.mid(QStringView(prefix).size());
    if (rest.size() != digits || !hex.match(rest).hasMatch()) return std::nullopt;
    // The hex is lowered because digest_of_file() yields lower case from toHex(), and complete()
    // compares the two.
    return FileDigest{algorithm, rest.toLatin1().toLower()};
  }
  return std::nullopt;
}

std::expected<FileDigest, QString> digest_of_file(const std::filesystem::path& path,
                                                  DigestAlgorithm algorithm) {
  QFile file(qpath(path));
  if (!file.open(QIODevice::ReadOnly)) return std::unexpected(file.errorString());
  QCryptographicHash hash(hash_of(algorithm));
  while (!file.atEnd()) {
    // Blocks of 1 MiB keep memory use flat whatever the file's size. An empty block is a failure
    // only when the file also reports an error.
    const QByteArray block = file.read(kReadBlock);
    if (block.isEmpty() && file.error() != QFileDevice::NoError)
      return std::unexpected(file.errorString());
    hash.addData(block);
  }
  return FileDigest{algorithm, hash.result().toHex()};
}

FileDownload::FileDownload(HttpClient& client, DownloadRequest request, DownloadCallbacks callbacks,
                           QObject* parent)
    : QObject(parent),
      client_(client),
      request_(std::move(request)),
      callbacks_(std::move(callbacks)) {
  deadline_.setSingleShot(true);
  connect(&deadline_, &QTimer::timeout, this, [this] {
    if (done_) return;
    // The part stays on disk, so a later download can go on from it. A deadline of 1500 ms reads
    // as 1.5 s.
    fail(QStringLiteral("the download did not finish within %1 s")
             .arg(request_.deadline->count() / 1000.0),
         false);
  });
}

FileDownload::~FileDownload() {
  stop_reply();
}

std::filesystem::path FileDownload::part_file() const {
  return request_.part.value_or(std::filesystem::path(request_.target.string() + ".part"));
}

std::filesystem::path FileDownload::resume_file() const {
  return std::filesystem::path(part_file().string() + ".resume");
}

std::optional<QByteArray> FileDownload::stored_validator() const {
  QFile file(qpath(resume_file()));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  // A record written for another URL counts as none, so a part left by a different request is not
  // continued.
  return read_resume_record(file.read(64 * 1024), request_.url.toString());
}

void FileDownload::store_validator(const std::optional<QByteArray>& validator) const {
  std::error_code ignored;
  // Without a record start() does not resume, whatever part is on disk.
  if (!validator) {
    std::filesystem::remove(resume_file(), ignored);
    return;
  }
  QFile file(qpath(resume_file()));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
  file.write(resume_record(request_.url.toString(), *validator));
}

void FileDownload::start() {
  // The deadline spans the whole download with its resumes, as request_from() does not restart the
  // timer.
  if (request_.deadline) deadline_.start(*request_.deadline);
  done_ = false;
  restarted_ = false;
  breaks_ = 0;
  std::error_code error;
  const auto size = std::filesystem::file_size(part_file(), error);
  // Resuming needs stored bytes, a validator for this URL and, if a size is expected, a part
  // shorter than it. With 307200 expected, a part of 100000 is continued, while one of 307200 is
  // discarded and fetched anew.
  const bool resume = !error && size > 0 && stored_validator() &&
                      (!request_.expected_size || qint64(size) < *request_.expected_size);
  if (!resume) discard_part();
  request_from(resume ? qint64(size) : 0);
}

void FileDownload::request_from(qint64 offset) {
  offset_ = offset;
  received_ = offset;
  received_at_request_ = offset;
  announced_ = 0;
  headers_seen_ = false;
  Headers headers;
  if (offset > 0) {
    headers.emplace_back("Range", "bytes=" + QByteArray::number(offset) + "-");
    // If-Range makes the server send the whole file with a 200 when the validator no longer
    // matches. An offset above 0 therefore requires a stored validator, which both resuming
    // callers check for first.
    headers.emplace_back("If-Range", *stored_validator());
  }
  reply_ = client_.start_get(request_.url, headers);
  connect(reply_, &QNetworkReply::readyRead, this, &FileDownload::on_data);
  connect(reply_, &QNetworkReply::finished, this, &FileDownload::on_finished);
}

void FileDownload::discard_part() const {
  std::error_code ignored;
  std::filesystem::remove(part_file(), ignored);
  store_validator(std::nullopt);
}

// Ends the download without calling finished. The part and its record remain for a later start().
void FileDownload::cancel() {
  done_ = true;
  deadline_.stop();
  stop_reply();
  if (part_.isOpen()) part_.close();
}

void FileDownload::stop_reply() {
  if (!reply_) return;
  QNetworkReply* reply = reply_;
  // abort() emits finished at once, so reply_ is cleared and the signals are disconnected first;
  // otherwise on_finished() would run in the middle of a cancel or a failure.
  reply_ = nullptr;
  reply->disconnect(this);
  reply->abort();
  reply->deleteLater();
}

// Judges status and headers, sets the sizes and opens the part. False means that the caller must
// not go on with this reply: either the download has failed or a new request has taken its place.
bool FileDownload::accept_status() {
  headers_seen_ = true;
  const int status = HttpClient::status_of(*reply_);
  last_status_ = status;
  // restarted_ allows one such restart in a download; a 416 to a request from zero falls through
  // to the failure below.
  if (status == 416 && offset_ > 0 && !restarted_) {
    // The part is no prefix of what the server has now.
    restarted_ = true;
    stop_reply();
    discard_part();
    request_from(0);
    return false;
  }
  qint64 announced = 0;
  if (status == 206 && offset_ > 0) {
    const auto range = parse_content_range(reply_->rawHeader("Content-Range"));
    // Appending from any other byte would leave a gap or an overlap in the part.
    if (!range || range->first != offset_) {
      fail(QStringLiteral("the server resumed at another byte than %1").arg(offset_), true);
      return false;
    }
    announced = range->total;
    resumable_ = true;
  } else if (status == 200) {
    // A 200 brings the whole file even if a range was asked. Offset 0 also makes the part open
    // with Truncate below, and the record is replaced because the old validator does not describe
    // the new bytes.
    offset_ = 0;
    received_ = 0;
    received_at_request_ = 0;
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    announced = length.isValid() ? length.toLongLong() : 0;
    resumable_ = reply_->rawHeader("Accept-Ranges").trimmed() == "bytes";
    store_validator(
        resumable_ ? resume_validator(reply_->rawHeader("ETag"), reply_->rawHeader("Last-Modified"))
                   : std::nullopt);
  } else {
    fail(QStringLiteral("the server answered %1").arg(status), false);
    return false;
  }
  announced_ = announced;
  if (request_.expected_size && announced > 0 && announced != *request_.expected_size) {
    fail(QStringLiteral("the server announces %1 bytes, %2 are expected")
             .arg(announced)
             .arg(*request_.expected_size),
         true);
    return false;
  }
  total_ = announced > 0 ? announced : request_.expected_size.value_or(0);
  // The expected size wins over the announced one, and request_.largest bounds a body for which
  // neither is known.
  limit_ = request_.expected_size ? *request_.expected_size
           : announced > 0        ? announced
                                  : request_.largest;
  part_.setFileName(qpath(part_file()));
  const auto mode = offset_ > 0 ? QIODevice::WriteOnly | QIODevice::Append
                                : QIODevice::WriteOnly | QIODevice::Truncate;
  if (!part_.open(mode)) {
    fail(QStringLiteral("the download cannot be stored: ") + part_.errorString(), false);
    return false;
  }
  return true;
}

void FileDownload::on_data() {
  if (!reply_ || done_) return;
  if (!headers_seen_ && !accept_status()) return;
  const QByteArray data = reply_->readAll();
  // Checked before the write, so the part does not grow past limit_: with a limit of 1000, a block
  // that would bring it to 1001 is not stored.
  if (received_ + data.size() > limit_) {
    fail(QStringLiteral("the server sends more than the %1 bytes expected").arg(limit_), true);
    return;
  }
  if (part_.write(data) != data.size()) {
    fail(QStringLiteral("the download cannot be stored: ") + part_.errorString(), false);
    return;
  }
  received_ += data.size();
  if (callbacks_.progress) callbacks_.progress(received_, total_);
}

void FileDownload::on_finished() {
  auto* reply = qobject_cast<QNetworkReply*>(sender());
  // A signal from a reply that was already dropped or replaced is ignored.
  if (!reply || reply != reply_ || done_) return;
  // An answer without a body may bring no readyRead, so its status is judged here.
  if (!headers_seen_ && HttpClient::status_of(*reply) != 0 && !accept_status()) return;
  // Stores the bytes still buffered in the reply. This can fail, or the progress callback can
  // cancel, hence the check after it.
  on_data();
  if (done_ || reply != reply_) return;
  reply_ = nullptr;
  reply->deleteLater();
  // Closing flushes the part, so a resume appends after the last byte and complete() reads the
  // whole file.
  if (part_.isOpen()) part_.close();
  if (reply->error() != QNetworkReply::NoError) {
    // Only a request that brought new bytes is followed by another, so a server that breaks off at
    // once cannot cause an endless loop. A request from 0 that breaks at 100000 goes on with
    // request_from(100000).
    const bool progressed = received_ > received_at_request_;
    breaks_ = progressed ? 1 : breaks_ + 1;
    if (headers_seen_ && resumable_ && stored_validator() && received_ > 0 && progressed &&
        breaks_ <= kResumesAfterABreak) {
      request_from(received_);
      return;
    }
    return fail(reply->errorString(), false);
  }
  if (!headers_seen_) return fail(QStringLiteral("the server sent no answer"), false);
  complete();
}

void FileDownload::complete() {
  // An early end keeps the part for a resume, whereas a wrong size or digest below deletes it, as
  // more bytes would not mend it.
  if (announced_ > 0 && received_ < announced_) {
    return fail(
        QStringLiteral("the transfer ended after %1 of %2 bytes").arg(received_).arg(announced_),
        false);
  }
  if (request_.expected_size && received_ != *request_.expected_size) {
    return fail(QStringLiteral("the file has %1 bytes, %2 are expected")
                    .arg(received_)
                    .arg(*request_.expected_size),
                true);
  }
  if (request_.digest) {
    auto digest = digest_of_file(part_file(), request_.digest->algorithm);
    if (!digest)
      return fail(QStringLiteral("the download cannot be read: ") + digest.error(), true);
    if (*digest != *request_.digest) {
      return fail(
          QStringLiteral("the file's %1 digest is %2, %3 is expected")
              .arg(QString::fromLatin1(name_of(request_.digest->algorithm)),
                   QString::fromLatin1(digest->hex), QString::fromLatin1(request_.digest->hex)),
          true);
    }
  }
  // The data is synced before the rename, so that a crash does not leave the target's name on
  // contents that never reached the disk.
  if (auto error = sync_file(part_file()))
    return fail(QStringLiteral("the download cannot be stored: ") + *error, false);
  std::error_code renamed;
  // The rename replaces an existing target in one step but works only within one file system.
  std::filesystem::rename(part_file(), request_.target, renamed);
  if (renamed) {
    return fail(QStringLiteral("the download cannot be stored: ") +
                    QString::fromStdString(renamed.message()),
                true);
  }
  store_validator(std::nullopt);
  done_ = true;
  deadline_.stop();
  if (callbacks_.finished) callbacks_.finished(request_.target);
}

// done_ is set and the reply dropped before the callback, so no late signal can report a second
// end. delete_part decides whether a later download can go on from the stored bytes.
void FileDownload::fail(const QString& error, bool delete_part) {
  done_ = true;
  deadline_.stop();
  stop_reply();
  if (part_.isOpen()) part_.close();
  if (delete_part) discard_part();
  if (callbacks_.finished) callbacks_.finished(std::unexpected(error));
}

}  // namespace tarn::http
