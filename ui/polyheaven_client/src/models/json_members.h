#pragma once

// Reading the members of one answer object: scalars are strict (another JSON kind than the
// field's is a type error that ends the read, kept as the reader's first error), lists and maps
// are tolerant (another kind leaves the field absent). A missing or null member is absent.

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "polyheaven_client/json_text.h"

namespace tarn::polyhaven {

using Json = nlohmann::ordered_json;

class MemberReader {
 public:
  MemberReader(const Json& object, QString what) : object_(object), what_(std::move(what)) {}

  // The member, or nothing when it is missing or null.
  const Json* member(std::string_view key) const;

  std::optional<QString> text(std::string_view key);
  std::optional<qint64> integer(std::string_view key);
  // Any JSON number.
  std::optional<double> real(std::string_view key);
  std::optional<bool> boolean(std::string_view key);

  // Each element's text form, when the member is an array.
  std::optional<QStringList> texts(std::string_view key) const;
  // The numeric elements truncated, when the member is an array; other elements are dropped.
  std::optional<std::vector<qint64>> integers(std::string_view key) const;
  // The numeric elements as reals, when the member is an array.
  std::optional<std::vector<double>> reals(std::string_view key) const;
  // Each member's value in its text form, in order, when the member is an object.
  std::optional<std::vector<std::pair<QString, QString>>> text_map(std::string_view key) const;
  // The member unchanged when it is an object.
  std::optional<Json> object(std::string_view key) const;

  // Records a type error of the member; the first one is kept.
  void type_error(std::string_view key, const char* expected);
  const std::optional<QString>& error() const { return error_; }

 private:
  const Json& object_;
  QString what_;
  std::optional<QString> error_;
};

// A text from std::string.
inline QString qtext(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace tarn::polyhaven
