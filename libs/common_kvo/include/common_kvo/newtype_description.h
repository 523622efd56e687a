#pragma once

// The description of a variant that holds one unnamed value, written as the value itself:
//   template <> struct json::Describe<Alt> : common_kvo::NewtypeDescription<&Alt::member> {};

#include <tuple>

#include "json/describe.h"

namespace common_kvo {

template <auto Member>
struct NewtypeDescription {
  static constexpr json::Shape shape = json::Shape::Newtype;
  static constexpr auto fields = std::tuple{json::element(Member)};
};

}  // namespace common_kvo
