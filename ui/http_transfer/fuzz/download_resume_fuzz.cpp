#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "http_transfer/download_resume.h"

namespace {

const QString kUrl = QStringLiteral("https://example.test/VRto3D.zip");

}  // namespace

// A download reads the server's answer headers and its own resume file: the bytes stand for a
// header value and for that file. A range never has a negative number; a validator is never
// empty and comes from the tag unless that is weak or empty; a validator stored reads back the
// same, for its own address only.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArrayView bytes(data, static_cast<qsizetype>(size));
  if (const auto range = tarn::http::parse_content_range(bytes))
    if (range->first < 0 || range->last < 0 || range->total < 0) std::abort();

  const qsizetype half = bytes.size() / 2;
  const auto validator = tarn::http::resume_validator(bytes.first(half), bytes.sliced(half));
  if (validator) {
    if (validator->isEmpty()) std::abort();
    const QByteArray tag = bytes.first(half).toByteArray().trimmed();
    if (!tag.isEmpty() && !tag.startsWith("W/") && *validator != tag) std::abort();
    const QByteArray record = tarn::http::resume_record(kUrl, *validator);
    if (tarn::http::read_resume_record(record, kUrl) != validator) std::abort();
    if (tarn::http::read_resume_record(record, kUrl + u'/')) std::abort();
  }

  if (const auto stored = tarn::http::read_resume_record(bytes, kUrl))
    if (stored->isEmpty()) std::abort();
  return 0;
}
