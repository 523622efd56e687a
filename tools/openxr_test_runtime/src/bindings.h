#pragma once

// The interaction profiles of OpenXR 1.0 that the runtime accepts suggestions for, with the
// input and output paths of each.

#include <string_view>

namespace oxtr {

bool is_known_profile(std::string_view profile);

// Whether `binding` (".../user/hand/left/input/select/click", or a parent such as
// ".../input/trigger") is a path of `profile`.
bool is_profile_binding(std::string_view profile, std::string_view binding);

// The top-level user path of a binding ("/user/hand/left"), or empty.
std::string_view user_path_of(std::string_view binding);

}  // namespace oxtr
