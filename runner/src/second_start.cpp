/*
 * Turns a second start into a line of JSON and back through Wire, which holds the arguments as
 * std::string for the json functions. read_second_start looks for the line break in the bytes
 * received so far and passes what precedes it to decode_second_start.
 */
#include "runner/second_start.h"

#include <algorithm>
#include <string>
#include <vector>

#include "json/json.h"

namespace {

struct Wire {
  std::vector<std::string> arguments;
  bool forward = true;
};

}  // namespace

template <>
struct json::Describe<Wire> {
  static constexpr std::string_view name = "SecondStart";
  static constexpr auto fields = std::tuple{json::field("arguments", &Wire::arguments),
                                            json::field("forward", &Wire::forward)};
};

namespace tarn::runner {

QByteArray encode_second_start(const SecondStart& start) {
  Wire wire;
  for (const auto& argument : start.arguments)
    wire.arguments.push_back(argument.toStdString());
  wire.forward = start.forward;
  return QByteArray::fromStdString(json::to_json(wire)) + '\n';
}

std::expected<SecondStart, QString> decode_second_start(QByteArrayView line) {
  auto wire =
      json::from_json<Wire>(std::string_view(line.data(), static_cast<std::size_t>(line.size())));
  if (!wire) return std::unexpected(QString::fromStdString(wire.error().text()));
  SecondStart start;
  for (const auto& argument : wire->arguments)
    start.arguments.append(QString::fromStdString(argument));
  start.forward = wire->forward;
  return start;
}

std::optional<std::expected<SecondStart, QString>> read_second_start(QByteArrayView received,
                                                                     qsizetype longest) {
  // Only the first `longest` bytes are searched: by default a line break at index 65535 still
  // counts, one at 65536 does not.
  const qsizetype end = received.first(std::min(received.size(), longest)).indexOf('\n');
  if (end < 0) {
    // With fewer than `longest` bytes the line break may still come; from `longest` bytes on the
    // message is refused.
    if (received.size() < longest) return std::nullopt;
    return std::unexpected(QStringLiteral("the message is longer than %1 bytes").arg(longest));
  }
  // Trimming also drops a '\r' before the line break.
  return decode_second_start(received.first(end).trimmed());
}

}  // namespace tarn::runner
