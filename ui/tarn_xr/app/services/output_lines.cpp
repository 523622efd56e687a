/*
 * Decodes each chunk into one open buffer and hands out what its newlines close: "ab\r\ncd" gives
 * "ab" and keeps "cd" for the next call.
 */
#include "app/services/output_lines.h"

namespace tarn::app {

QStringList OutputLines::feed(QByteArrayView bytes) {
  open_ += decoder_.decode(bytes);
  QStringList lines;
  qsizetype start = 0;
  for (qsizetype end = open_.indexOf(u'\n'); end >= 0; end = open_.indexOf(u'\n', start)) {
    qsizetype length = end - start;
    if (length > 0 && open_[end - 1] == u'\r') --length;
    lines << open_.mid(start, length);
    start = end + 1;
  }
  // Cut once after the loop, because start and end index the uncut buffer.
  open_.remove(0, start);
  return lines;
}

QStringList OutputLines::finish() {
  open_ += decoder_.decode(QByteArrayView());
  if (open_.isEmpty()) return {};
  QStringList rest{open_};
  open_.clear();
  return rest;
}

}  // namespace tarn::app
