#include <tuple>
#include <type_traits>

#include "native_wire/codec.h"
#include "native_wire/functions.h"

namespace tarn::native {
namespace {

template <class W>
void signature(std::string& out);

template <class Fields>
void field_signatures(std::string& out, const Fields& fields) {
  out += '{';
  std::apply(
      [&](const auto&... f) {
        ((out += f.name, out += ':', signature<typename std::decay_t<decltype(f)>::wire_type>(out),
          out += ';'),
         ...);
      },
      fields);
  out += '}';
}

template <class U, std::size_t... I>
void variant_signatures(std::string& out, std::index_sequence<I...>) {
  ((out += Describe<U>::variants[I],
    field_signatures(out, fields_of<std::variant_alternative_t<I, variant_of<U>>>()), out += '|'),
   ...);
}

template <class W>
void signature(std::string& out) {
  using namespace wire::detail;
  if constexpr (std::is_same_v<W, bool>) {
    out += "bool";
  } else if constexpr (std::is_same_v<W, std::uint8_t>) {
    out += "u8";
  } else if constexpr (std::is_same_v<W, std::uint16_t>) {
    out += "u16";
  } else if constexpr (std::is_same_v<W, std::int16_t>) {
    out += "i16";
  } else if constexpr (std::is_same_v<W, std::uint32_t>) {
    out += "u32";
  } else if constexpr (std::is_same_v<W, std::int32_t>) {
    out += "i32";
  } else if constexpr (std::is_same_v<W, wire::F32>) {
    out += "f32";
  } else if constexpr (std::is_same_v<W, double>) {
    out += "f64";
  } else if constexpr (std::is_same_v<W, std::string>) {
    out += "String";
  } else if constexpr (std::is_same_v<W, wire::Unit>) {
    out += "unit";
  } else if constexpr (std::is_same_v<W, wire::StreamSink>) {
    out += "sink";
  } else if constexpr (IsVector<W>::value) {
    out += "List<";
    signature<typename Element<W>::type>(out);
    out += '>';
  } else if constexpr (IsOptional<W>::value) {
    out += "Option<";
    signature<typename Element<W>::type>(out);
    out += '>';
  } else if constexpr (IsPair<W>::value) {
    out += '(';
    signature<typename W::first_type>(out);
    out += ',';
    signature<typename W::second_type>(out);
    out += ')';
  } else if constexpr (IsHandle<W>::value) {
    out += "Handle<";
    out += IsHandle<W>::tag::name;
    out += '>';
  } else if constexpr (Enumeration<W>) {
    out += Describe<W>::name;
    out += '[';
    for (auto member : Describe<W>::members)
      (out += member, out += ',');
    out += ']';
  } else if constexpr (Record<W>) {
    out += Describe<W>::name;
    field_signatures(out, Describe<W>::fields);
  } else {
    static_assert(Union<W>);
    out += Describe<W>::name;
    out += '<';
    variant_signatures<W>(out, std::make_index_sequence<std::variant_size_v<variant_of<W>>>());
    out += '>';
  }
}

template <class Fn>
void function_line(std::string& out) {
  out += std::to_string(Fn::id) + ' ';
  out += Fn::name;
  out += Fn::kind == fn::Kind::Async  ? " async "
         : Fn::kind == fn::Kind::Sync ? " sync "
                                      : " stream ";
  out += Fn::fallible ? "text " : "none ";
  std::apply([&](auto... argument) { ((signature<decltype(argument)>(out), out += ' '), ...); },
             typename Fn::arguments{});
  out += "-> ";
  signature<typename Fn::result>(out);
  out += '\n';
}

}  // namespace

std::string interface_text() {
  std::string out;
  std::apply([&](auto... function) { (function_line<decltype(function)>(out), ...); }, fn::All{});
  return out;
}

std::int32_t content_hash() {
  static const std::int32_t hash = [] {
    std::uint32_t value = 2166136261u;  // FNV-1a
    for (unsigned char c : interface_text())
      value = (value ^ c) * 16777619u;
    return static_cast<std::int32_t>(value);
  }();
  return hash;
}

}  // namespace tarn::native
