#pragma once

// One file fetched to disk: the body goes to "<target>.part" beside the target and becomes the
// target only once it is whole and checked (size and digest when they are expected), synced and
// renamed. A cancelled or broken transfer keeps the part; the next download of the same address
// resumes it with "Range" and "If-Range" when the server offered "Accept-Ranges: bytes" and a
// validator (kept in "<target>.part.resume"). A 206 appends; a 200 or 416 starts again from zero.
// Never more bytes are taken than expected or announced. A failed check deletes the part.

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>

#include "http_transfer/http_client.h"

class QNetworkReply;

namespace tarn::http {

enum class DigestAlgorithm { Sha256, Md5 };

struct FileDigest {
  DigestAlgorithm algorithm = DigestAlgorithm::Sha256;
  QByteArray hex;  // lower case

  bool operator==(const FileDigest&) const = default;
};

// "sha256:" and 64 hex digits, or "md5:" and 32; none for anything else.
std::optional<FileDigest> parse_digest(QStringView text);
// The digest of a file's bytes; the file's error when it cannot be read.
std::expected<FileDigest, QString> digest_of_file(const std::filesystem::path& file,
                                                  DigestAlgorithm algorithm);

struct DownloadRequest {
  QUrl url;
  std::filesystem::path target;
  std::optional<qint64> expected_size;
  std::optional<FileDigest> digest;
  // Taken when neither a size is expected nor a length announced.
  qint64 largest = qint64(2) * 1024 * 1024 * 1024;
  // Where the body goes until it is whole; "<target>.part" when none.
  std::optional<std::filesystem::path> part;
  // The whole download, resumes included, fails when it has not ended by then.
  std::optional<std::chrono::milliseconds> deadline;
};

struct DownloadCallbacks {
  // Received bytes (a resumed part counted) and the whole size, or 0 while it is not known.
  std::function<void(qint64 received, qint64 total)> progress;
  // Once: the target, or why there is none. Never after `cancel`.
  std::function<void(std::expected<std::filesystem::path, QString>)> finished;
};

class FileDownload : public QObject {
  Q_OBJECT

 public:
  // Transfers that broke off after some bytes are resumed this often in a row.
  static constexpr int kResumesAfterABreak = 3;

  FileDownload(HttpClient& client, DownloadRequest request, DownloadCallbacks callbacks,
               QObject* parent = nullptr);
  ~FileDownload() override;

  std::filesystem::path part_file() const;
  // The whole size the server announced, also when it differs from the expected one; 0 while
  // unknown or not said.
  qint64 announced_size() const { return announced_; }
  // The status of the last answer; 0 before the first.
  int last_status() const { return last_status_; }
  void start();
  // Stops the transfer; the part stays for a resume.
  void cancel();
  // Deletes the part and its resume record together (the transfer is not stopped).
  void discard_part() const;

 private:
  void request_from(qint64 offset);
  void on_headers();
  void on_data();
  void on_finished();
  bool accept_status();
  void complete();
  void fail(const QString& error, bool delete_part);
  void stop_reply();
  std::filesystem::path resume_file() const;
  std::optional<QByteArray> stored_validator() const;
  void store_validator(const std::optional<QByteArray>& validator) const;

  HttpClient& client_;
  DownloadRequest request_;
  DownloadCallbacks callbacks_;
  QPointer<QNetworkReply> reply_;
  QTimer deadline_;
  QFile part_;
  bool headers_seen_ = false;
  bool done_ = false;
  bool restarted_ = false;
  bool resumable_ = false;
  int breaks_ = 0;
  qint64 offset_ = 0;     // bytes of the part before this reply
  qint64 received_ = 0;   // bytes of the part now
  qint64 announced_ = 0;  // by the server, 0 when it did not say
  qint64 total_ = 0;
  qint64 limit_ = 0;
  qint64 received_at_request_ = 0;
  int last_status_ = 0;
};

}  // namespace tarn::http
