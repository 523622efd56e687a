/*
 * Maps the asset kinds to their words and numbers through one table, used for requests, for
 * writing and for reading. Going from a kind indexes the table; going from a JSON value searches
 * it.
 */
#include "polyheaven_client/asset_type.h"

#include <array>

namespace tarn::polyhaven {

namespace {

struct Member {
  AssetType type;
  const char* name;
  int code;
};

// In declaration order: the first match wins.
constexpr std::array<Member, 4> kMembers{{{AssetType::hdris, "hdris", 0},
                                          {AssetType::textures, "textures", 1},
                                          {AssetType::models, "models", 2},
                                          {AssetType::all, "all", -1}}};

// The enum's value is the index, so the table must keep the enum's order and have a row for each
// kind.
const Member& member_of(AssetType type) {
  return kMembers[static_cast<std::size_t>(type)];
}

}  // namespace

QString query_word(AssetType type) {
  return QString::fromLatin1(member_of(type).name);
}

int type_code(AssetType type) {
  return member_of(type).code;
}

QString text_form(AssetType type) {
  return QStringLiteral("AssetType.") + query_word(type);
}

std::optional<AssetType> asset_type_from_value(const nlohmann::ordered_json& value) {
  if (value.is_number_integer()) {
    for (const Member& member : kMembers) {
      // An unsigned value is compared only with codes from 0 up: -1 cast to unsigned would be
      // 18446744073709551615 and match that number as `all`.
      if (value.is_number_unsigned()
              ? member.code >= 0 && value.get<std::uint64_t>() == std::uint64_t(member.code)
              : value.get<std::int64_t>() == member.code)
        return member.type;
    }
    return std::nullopt;
  }
  if (value.is_string()) {
    // Lowered first, as the table's words are in lower case: "Models" matches "models".
    const QString word = QString::fromStdString(value.get<std::string>()).toLower();
    for (const Member& member : kMembers)
      if (word == QLatin1String(member.name)) return member.type;
  }
  return std::nullopt;
}

std::optional<QString> filter_word(std::optional<AssetType> type) {
  if (!type || *type == AssetType::all) return std::nullopt;
  return query_word(*type);
}

}  // namespace tarn::polyhaven
