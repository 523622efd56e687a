#pragma once

// What a second start of the program sends to the first instance: one JSON object and a line
// break, {"arguments": [...], "forward": true}.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <expected>
#include <optional>

namespace tarn::runner {

// The longest message the first instance reads, its line break included.
inline constexpr qsizetype kLongestSecondStart = 64 * 1024;

// A second start's arguments, and whether they are to be handed on.
struct SecondStart {
  QStringList arguments;
  bool forward = true;
  friend bool operator==(const SecondStart&, const SecondStart&) = default;
};

QByteArray encode_second_start(const SecondStart& start);
// One line without its line break.
std::expected<SecondStart, QString> decode_second_start(QByteArrayView line);

// What the first instance makes of the bytes received so far: none while the line is not
// complete, else its message (blanks around it ignored) or why it is refused. `longest` counts
// the line break.
std::optional<std::expected<SecondStart, QString>> read_second_start(
    QByteArrayView received, qsizetype longest = kLongestSecondStart);

}  // namespace tarn::runner
