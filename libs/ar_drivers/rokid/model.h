#pragma once

// The Rokid models, told apart by the product text of the glasses' HID interface.

#include <string_view>

namespace ar_drivers::rokid {

enum class RokidModel { Air, Max, Other };

// "Rokid Air", "Rokid Max", and "Rokid" for any other.
std::string_view model_name(RokidModel model);

}  // namespace ar_drivers::rokid
