#pragma once

// The kinds of Poly Haven asset: the word a request filters by and the API's numeric `type`.

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace tarn::polyhaven {

enum class AssetType { hdris, textures, models, all };

// "hdris", "textures", "models"; "all" means no filter and is never sent.
QString query_word(AssetType type);
// 0, 1 and 2 as the API numbers them; -1 for `all`.
int type_code(AssetType type);
// "AssetType.hdris"
QString text_form(AssetType type);
// An integer by its code, a text by its word in any letter case; nothing else matches.
std::optional<AssetType> asset_type_from_value(const nlohmann::ordered_json& value);
// The word to send for a filter: none for no type or `all`.
std::optional<QString> filter_word(std::optional<AssetType> type);

}  // namespace tarn::polyhaven
