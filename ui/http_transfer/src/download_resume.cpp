/*
 * Holds the rules for continuing a partly stored download and does no file or network work itself.
 * resume_validator() picks the tag or date to keep from an answer, resume_record() and
 * read_resume_record() carry it to and from JSON together with its URL, and parse_content_range()
 * checks the range a server answers with.
 */
#include "http_transfer/download_resume.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace tarn::http {

std::optional<ContentRange> parse_content_range(QByteArrayView header) {
  static const QRegularExpression form(QStringLiteral(R"(^bytes (\d+)-(\d+)/(\d+|\*)$)"));
  const auto match = form.match(QString::fromLatin1(header).trimmed());
  if (!match.hasMatch()) return std::nullopt;
  const QString total = match.captured(3);
  const ContentRange range{match.captured(1).toLongLong(), match.captured(2).toLongLong(),
                           total == u"*" ? 0 : total.toLongLong()};
  // A range that ends before it starts, or past the whole, describes no part of anything.
  if (range.last < range.first || (range.total != 0 && range.last >= range.total))
    return std::nullopt;
  return range;
}

std::optional<QByteArray> resume_validator(QByteArrayView etag, QByteArrayView last_modified) {
  const QByteArray tag = etag.toByteArray().trimmed();
  // A weak tag (W/) does not promise identical bytes, so the date is taken instead.
  if (!tag.isEmpty() && !tag.startsWith("W/")) return tag;
  const QByteArray modified = last_modified.toByteArray().trimmed();
  if (!modified.isEmpty()) return modified;
  return std::nullopt;
}

QByteArray resume_record(const QString& url, const QByteArray& validator) {
  return QJsonDocument(QJsonObject{{"url", url}, {"validator", QString::fromLatin1(validator)}})
      .toJson(QJsonDocument::Compact);
}

std::optional<QByteArray> read_resume_record(QByteArrayView text, const QString& url) {
  // Text that is no JSON object gives an empty one, whose missing members end in nullopt.
  const QJsonObject stored = QJsonDocument::fromJson(text.toByteArray()).object();
  if (stored.value(QStringLiteral("url")).toString() != url) return std::nullopt;
  const QString validator = stored.value(QStringLiteral("validator")).toString();
  if (validator.isEmpty()) return std::nullopt;
  return validator.toLatin1();
}

}  // namespace tarn::http
