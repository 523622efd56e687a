#pragma once

// What a download reads from the server's answer headers and from its "<part>.resume" file to
// resume a part: the byte range a 206 answer holds, the validator "If-Range" carries, and the
// stored validator with the address it belongs to.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace tarn::http {

struct ContentRange {
  qint64 first = 0;
  qint64 last = 0;
  qint64 total = 0;  // 0 for "*"

  bool operator==(const ContentRange&) const = default;
};

// "bytes 100-199/200"; none for any other form, or a last byte before the first or past the
// total. Numbers past qint64 read as 0.
std::optional<ContentRange> parse_content_range(QByteArrayView header);

// A strong entity tag, else the modification date; none when neither is given.
std::optional<QByteArray> resume_validator(QByteArrayView etag, QByteArrayView last_modified);

// The resume file's text for a part of `url`, and the validator read back from such a text (none
// when it names another address, holds none, or is no such text).
QByteArray resume_record(const QString& url, const QByteArray& validator);
std::optional<QByteArray> read_resume_record(QByteArrayView text, const QString& url);

}  // namespace tarn::http
