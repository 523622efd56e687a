/*
 * Reads members of a JSON object into Qt types for the models. Every reader goes through `member`,
 * which treats null like a missing key. The scalar readers note a wrong kind with type_error and
 * return none, so the caller must look at the error once it has read everything. The list, map and
 * object readers are lenient: another shape is none, without an error.
 */
#include "json_members.h"

#include <cmath>
#include <limits>

namespace tarn::polyhaven {

namespace {

// The words complete the sentence built in type_error, as in "is an array, not a text".
const char* kind_of(const Json& value) {
  switch (value.type()) {
    case Json::value_t::string:
      return "a text";
    case Json::value_t::boolean:
      return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return "an integer";
    case Json::value_t::number_float:
      return "a real";
    case Json::value_t::array:
      return "an array";
    case Json::value_t::object:
      return "an object";
    default:
      return "null";
  }
}

// A JSON integer or real truncated toward zero, held within qint64.
qint64 truncated(const Json& value) {
  // Tested first because is_number_integer is also true for unsigned values. Those above
  // 9223372036854775807 are held at that number and do not turn negative.
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    return number > std::uint64_t(std::numeric_limits<qint64>::max())
               ? std::numeric_limits<qint64>::max()
               : qint64(number);
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  // Truncation drops the fraction on both sides of zero: 2.9 gives 2 and -2.9 gives -2.
  const double number = std::trunc(value.get<double>());
  // The bound is 2^63, the first double beyond qint64. It is checked before the cast, which is
  // undefined for a value out of range.
  if (number >= 9.2233720368547758e18) return std::numeric_limits<qint64>::max();
  if (number <= -9.2233720368547758e18) return std::numeric_limits<qint64>::min();
  return qint64(number);
}

}  // namespace

QString text_form(const Json& value) {
  switch (value.type()) {
    case Json::value_t::string:
      // A text stands without quotes even when nested: ["a", 1, [true]] gives "[a, 1, [true]]".
      return qtext(value.get<std::string>());
    case Json::value_t::array: {
      QStringList parts;
      for (const Json& element : value)
        parts.append(text_form(element));
      return u'[' + parts.join(QStringLiteral(", ")) + u']';
    }
    case Json::value_t::object: {
      QStringList parts;
      for (const auto& [key, member] : value.items())
        parts.append(qtext(key) + QStringLiteral(": ") + text_form(member));
      return u'{' + parts.join(QStringLiteral(", ")) + u'}';
    }
    default:
      // Numbers, booleans and null are shown as JSON writes them.
      return qtext(value.dump());
  }
}

const Json* MemberReader::member(std::string_view key) const {
  if (!object_.is_object()) return nullptr;
  const auto found = object_.find(key);
  if (found == object_.end() || found->is_null()) return nullptr;
  // Points into the object held by the reader, so it must not be kept beyond it.
  return &*found;
}

void MemberReader::type_error(std::string_view key, const char* expected) {
  // The first error is kept; later ones do not replace it.
  if (error_) return;
  const Json* value = member(key);
  // The four values go in with one pass, so a key containing "%3" is shown as it is.
  error_ = QStringLiteral("The member \"%1\" of %2 is %3, not %4")
               .arg(QString::fromUtf8(key.data(), qsizetype(key.size())), what_,
                    QString::fromLatin1(value ? kind_of(*value) : "null"),
                    QString::fromLatin1(expected));
}

std::optional<QString> MemberReader::text(std::string_view key) {
  const Json* value = member(key);
  if (!value) return std::nullopt;
  if (!value->is_string()) {
    type_error(key, "a text");
    return std::nullopt;
  }
  return qtext(value->get<std::string>());
}

std::optional<qint64> MemberReader::integer(std::string_view key) {
  const Json* value = member(key);
  if (!value) return std::nullopt;
  // A real is refused even when whole: 3.0 is an error here, while `integers` would take it as 3.
  if (!value->is_number_integer()) {
    type_error(key, "an integer");
    return std::nullopt;
  }
  return truncated(*value);
}

std::optional<double> MemberReader::real(std::string_view key) {
  const Json* value = member(key);
  if (!value) return std::nullopt;
  // Integers are accepted too and widened to double.
  if (!value->is_number()) {
    type_error(key, "a number");
    return std::nullopt;
  }
  return value->get<double>();
}

std::optional<bool> MemberReader::boolean(std::string_view key) {
  const Json* value = member(key);
  if (!value) return std::nullopt;
  if (!value->is_boolean()) {
    type_error(key, "a boolean");
    return std::nullopt;
  }
  return value->get<bool>();
}

std::optional<QStringList> MemberReader::texts(std::string_view key) const {
  const Json* value = member(key);
  if (!value || !value->is_array()) return std::nullopt;
  QStringList list;
  for (const Json& element : *value)
    list.append(text_form(element));
  return list;
}

std::optional<std::vector<qint64>> MemberReader::integers(std::string_view key) const {
  const Json* value = member(key);
  if (!value || !value->is_array()) return std::nullopt;
  std::vector<qint64> list;
  for (const Json& element : *value)
    if (element.is_number()) list.push_back(truncated(element));
  return list;
}

std::optional<std::vector<double>> MemberReader::reals(std::string_view key) const {
  const Json* value = member(key);
  if (!value || !value->is_array()) return std::nullopt;
  std::vector<double> list;
  for (const Json& element : *value)
    if (element.is_number()) list.push_back(element.get<double>());
  return list;
}

std::optional<std::vector<std::pair<QString, QString>>> MemberReader::text_map(
    std::string_view key) const {
  const Json* value = member(key);
  if (!value || !value->is_object()) return std::nullopt;
  std::vector<std::pair<QString, QString>> map;
  // Pairs in a vector keep the order of the JSON, which a sorted map would lose.
  for (const auto& [name, element] : value->items())
    map.emplace_back(qtext(name), text_form(element));
  return map;
}

std::optional<Json> MemberReader::object(std::string_view key) const {
  const Json* value = member(key);
  if (!value || !value->is_object()) return std::nullopt;
  // Returns a copy, which does not depend on the parsed answer.
  return *value;
}

}  // namespace tarn::polyhaven
