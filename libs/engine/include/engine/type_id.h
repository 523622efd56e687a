#pragma once

// Runtime identities and readable names of C++ types, used to key resources, components and
// message queues and to name systems and parameters in logs.

#include <cstdint>
#include <string_view>

// Outside namespace engine: GCC leaves out the namespace of the enclosing function when it
// names the arguments, and "engine::" belongs in these names.
namespace engine_signatures {
template <class T>
constexpr std::string_view of_type() {
  return __PRETTY_FUNCTION__;
}
template <auto F>
constexpr std::string_view of_function() {
  return __PRETTY_FUNCTION__;
}
}  // namespace engine_signatures

namespace engine {

// A small dense number per type, the same in every world of the process.
using TypeId = std::uint32_t;

namespace detail {
TypeId next_type_id();

// The text between "<key> = " and the end of the template argument in a GCC function signature.
constexpr std::string_view signature_argument(std::string_view signature, std::string_view key) {
  const std::size_t start = signature.find(key) + key.size();
  std::size_t end = signature.find(';', start);
  if (end == std::string_view::npos) end = signature.rfind(']');
  return signature.substr(start, end - start);
}
}  // namespace detail

template <class T>
TypeId type_id() {
  static const TypeId id = detail::next_type_id();
  return id;
}

// The full name of T with its namespaces, for example "orvale::AppState".
template <class T>
constexpr std::string_view type_name() {
  return detail::signature_argument(engine_signatures::of_type<T>(), "T = ");
}

// The full name of the function F, for example "orvale::plugins::setup::track_monitors".
template <auto F>
constexpr std::string_view function_name() {
  return detail::signature_argument(engine_signatures::of_function<F>(), "F = ");
}

}  // namespace engine
