#pragma once

// A JSON value as a text, as the API's members are shown: texts as they are, numbers, true,
// false, null, "[a, b]" and "{k: v}".

#include <QString>

#include <nlohmann/json.hpp>

namespace tarn::polyhaven {

QString text_form(const nlohmann::ordered_json& value);

}  // namespace tarn::polyhaven
