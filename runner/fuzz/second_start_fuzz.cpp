#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "runner/second_start.h"

// The first byte sets the longest line and a direction; the rest is what a second start sends
// (low bit 0), or the UTF-16 text of its arguments, one per line (1). Any bytes give none, a
// message or a reason, never a crash, a leak or a hang; no part of a line decides before its end;
// a message sent again reads the same, and arguments are handed on as they were, but for what
// UTF-8 cannot carry.

namespace {

using tarn::runner::read_second_start;
using tarn::runner::SecondStart;

void check_received(QByteArrayView bytes, qsizetype longest) {
  const auto read = read_second_start(bytes, longest);
  const qsizetype end = bytes.indexOf('\n');
  const qsizetype decided = end < 0 ? longest : std::min(end + 1, longest);
  if (read.has_value() != (bytes.size() >= decided)) __builtin_trap();
  if (read && bytes.size() > decided) {
    if (read_second_start(bytes.first(decided), longest) != read) __builtin_trap();
  }
  if (!read || !*read) return;
  const QByteArray sent = tarn::runner::encode_second_start(**read);
  const auto again = read_second_start(sent, sent.size());
  if (!again || !*again || **again != **read) __builtin_trap();
}

void check_sent(QStringView text, bool forward, qsizetype longest) {
  const SecondStart start{text.toString().split(u'\n'), forward};
  const QByteArray sent = tarn::runner::encode_second_start(start);
  const auto read = read_second_start(sent, longest);
  if (!read) __builtin_trap();
  if (sent.size() > longest) {
    if (*read) __builtin_trap();
    return;
  }
  if (!*read || (*read)->forward != forward) __builtin_trap();
  QStringList carried;
  for (const auto& argument : start.arguments)
    carried.append(QString::fromUtf8(argument.toUtf8()));
  if ((*read)->arguments != carried) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const qsizetype longest = 1 + (data[0] >> 1) * 32;
  const char* rest = reinterpret_cast<const char*>(data + 1);
  const auto count = static_cast<qsizetype>(size - 1);
  if ((data[0] & 1) == 0) {
    check_received(QByteArrayView(rest, count), longest);
  } else {
    QString text(count / 2, Qt::Uninitialized);
    std::memcpy(text.data(), rest, static_cast<std::size_t>(text.size()) * sizeof(QChar));
    check_sent(text, (count & 1) != 0, longest);
  }
  return 0;
}
