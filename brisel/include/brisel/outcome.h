#pragma once

#include <expected>
#include <string>

namespace brisel {

// A call's value, or the error text it answers with.
template <class T>
using Outcome = std::expected<T, std::string>;

}  // namespace brisel
