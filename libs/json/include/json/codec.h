/*
 * Converts C++ values to and from JSON and prints them for debugging, picking the code for each
 * type at compile time. A read peeks at the first character to check the kind of value, then lets
 * the Reader consume it, and containers and records call the Codec of their parts in turn. Records
 * and enumerations are driven by the tables in Describe, which supply names, member pointers and
 * defaults. The first error is passed up unchanged through every level. Values are read in place,
 * so after an error the target may be partly filled and should not be used.
 */
#pragma once

// Readers, writers and debug texts of every kind of value: primitives, texts, optionals, lists,
// fixed arrays, tuples, maps, and the described records and enumerations (describe.h).
//
// Codec<T> offers
//   static Result<void> read(Reader&, T&);
//   static void write(Writer&, const T&);
//   static void debug(std::string&, const T&);
// A type with a form of its own specialises Codec directly.

#include <array>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "json/debug_text.h"
#include "json/describe.h"
#include "json/error.h"
#include "json/number_format.h"
#include "json/reader.h"
#include "json/writer.h"

namespace json {

// Declared without a body, so using a type that no specialisation covers fails to compile instead
// of falling back to some default form.
template <class T, class Enable = void>
struct Codec;

namespace detail {

// Turns the end of the input into an error, so callers may dereference the result once they have
// tested it. The character is not consumed and the following read call sees it again.
[[gnu::always_inline]] inline Result<char> peek_value(Reader& r) {
  auto c = r.peek();
  if (!c) return fail(r.error_at_peek("EOF while parsing a value"));
  return *c;
}

// Names are short: their bytes are compared in place rather than through a call.
[[gnu::always_inline]] inline bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// Looks at the first character only. A lone minus sign passes here, and it is left to read_number
// to judge the rest.
inline bool starts_number(char c) {
  return c == '-' || (c >= '0' && c <= '9');
}

std::string unknown_variant_message(std::string_view found,
                                    std::span<const std::string_view> names);
std::string invalid_length_message(std::size_t count, std::string_view expected);
std::string invalid_value_integer(const Number& n, std::string_view expected);
std::string invalid_type_float(double value, std::string_view expected);
std::string invalid_value_float(double value, std::string_view expected);
double number_as_double(const Number& n);

// "struct R", "struct variant E::V", "tuple variant E::V", and with " with N elements".
struct Label {
  // The label holds views, not copies, so the names must outlive it; the callers here pass
  // literals and names from Describe. The message text is put together only when a read fails.
  std::string_view kind;
  std::string_view enum_name;  // empty for records
  std::string_view name;
  std::size_t count = 0;

  std::string text() const;
  std::string with_count() const;
};

template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};

template <class Fields>
inline constexpr std::size_t field_count = std::tuple_size_v<std::remove_cvref_t<Fields>>;

// Fields reach this as decltype of a const reference, so the reference and const have to be
// stripped before member_type can be named.
template <class F>
using member_t = typename std::remove_cvref_t<F>::member_type;

// ---- reading the members of a record or struct variant

template <std::size_t I, class T, class Fields>
Result<void> read_field(Reader& r, T& out, const Fields& fields, std::string_view name,
                        std::array<bool, field_count<Fields>>& seen) {
  const auto& f = std::get<I>(fields);
  // A record refuses a repeated key, even if both values are equal. The test comes before the
  // colon is read, so the second value is never parsed and the first is not overwritten.
  if (seen[I]) return fail(r.error_here("duplicate field `" + std::string(name) + "`"));
  seen[I] = true;
  if (auto c = r.colon(); !c) return c;
  return Codec<member_t<decltype(f)>>::read(r, out.*f.member);
}

// The member of the first field named `name`; a name no field has is skipped with its value.
template <class T, class Fields>
Result<void> read_named_member(Reader& r, T& out, const Fields& fields, std::string_view name,
                               std::array<bool, field_count<Fields>>& seen) {
  return [&]<std::size_t... I>(std::index_sequence<I...>)->Result<void> {
    // A record without fields would need an empty table of functions, which C++ does not allow.
    // The lookup is therefore compiled out and each key goes straight to the skipping below.
    if constexpr (sizeof...(I) > 0) {
      std::size_t index = 0;
      // The fold stops at the first equal name and records its index. The table then turns this
      // run-time index into a call of read_field for that position: the third name gives index 2
      // and calls read_field<2>.
      if (((same_name(std::get<I>(fields).name, name) ? (index = I, true) : false) || ...)) {
        using ReadField = Result<void> (*)(Reader&, T&, const Fields&, std::string_view,
                                           std::array<bool, field_count<Fields>>&);
        static constexpr ReadField read_fields[] = {&read_field<I, T, Fields>...};
        return read_fields[index](r, out, fields, name, seen);
      }
    }
    // The colon and the value of an unknown key must still be consumed, or the next call of
    // next_member would start in the middle of this member.
    if (auto c = r.colon(); !c) return c;
    return r.skip_value();
  }
  (std::make_index_sequence<field_count<Fields>>{});
}

// A field that did not occur: its default, absent, or the error in `result`.
template <std::size_t I, class T, class Fields>
bool fill_missing_member(Reader& r, T& out, const Fields& fields, Result<void>& result) {
  const auto& f = std::get<I>(fields);
  using F = std::remove_cvref_t<decltype(f)>;
  // A default takes precedence over being optional: an absent optional field that has a default
  // gets the default, not an empty value. The field is written in both cases, so nothing is left
  // over from an earlier use of out.
  if constexpr (F::has_default) {
    out.*f.member = f.default_value();
  } else if constexpr (is_optional<member_t<F>>::value) {
    (out.*f.member).reset();
  } else {
    result = fail(r.error_here("missing field `" + std::string(f.name) + "`"));
    return false;
  }
  return true;
}

// The fields that did not occur, in declaration order up to the first one that is required.
template <class T, class Fields>
Result<void> fill_missing_members(Reader& r, T& out, const Fields& fields,
                                  const std::array<bool, field_count<Fields>>& seen) {
  return [&]<std::size_t... I>(std::index_sequence<I...>) {
    // Starts as success and is replaced only by a required field that is missing. That field
    // returns false, which ends the fold, so one missing field is reported even if there are
    // several.
    Result<void> result;
    ((seen[I] || fill_missing_member<I>(r, out, fields, result)) && ...);
    return result;
  }
  (std::make_index_sequence<field_count<Fields>>{});
}

template <class T, class Fields>
Result<void> read_members_from_object(Reader& r, T& out, const Fields& fields) {
  std::array<bool, field_count<Fields>> seen{};
  std::string scratch;
  std::string_view key;
  bool first = true;
  for (;;) {
    // The same scratch is handed over on each round and key is only a view, so key has to be used
    // up before the next call.
    auto more = r.next_member(first, scratch, key);
    if (!more) return fail(std::move(more.error()));
    if (!*more) break;
    if (auto step = read_named_member(r, out, fields, key, seen); !step) return step;
  }
  if (auto end = r.end_object(); !end) return end;
  // Members may come in any order, so what is missing is known only after the closing brace.
  return fill_missing_members(r, out, fields, seen);
}

template <std::size_t I, class T, class Fields>
Result<void> read_members_in_order(Reader& r, T& out, const Fields& fields, bool& first,
                                   bool& ended, const Label& label) {
  if constexpr (I == field_count<Fields>) {
    return {};
  } else {
    const auto& f = std::get<I>(fields);
    using F = std::remove_cvref_t<decltype(f)>;
    // Once the array has run out, next_element is not called again, and each remaining field goes
    // directly to its default.
    if (!ended) {
      auto more = r.next_element(first);
      if (!more) return fail(std::move(more.error()));
      if (*more) {
        if (auto v = Codec<member_t<F>>::read(r, out.*f.member); !v) return v;
      } else {
        ended = true;
      }
    }
    if (ended) {
      // The array form is stricter than the object form: an optional field without a default is
      // not set to empty here but is an error. For two fields without defaults, the text [1] fails
      // at I = 1, and 1 is the length reported.
      if constexpr (F::has_default) {
        out.*f.member = f.default_value();
      } else {
        return fail(r.error_here(invalid_length_message(I, label.with_count())));
      }
    }
    return read_members_in_order<I + 1>(r, out, fields, first, ended, label);
  }
}

template <class T, class Fields>
Result<void> read_members_from_array(Reader& r, T& out, const Fields& fields, const Label& label) {
  bool first = true;
  bool ended = false;
  if (auto v = read_members_in_order<0>(r, out, fields, first, ended, label); !v) return v;
  // Needed whether the array ended early or all fields were read, since next_element only tells
  // whether another element follows. Extra elements also come to light here.
  return r.end_array();
}

// A record or struct variant: an object of its members, or an array of their values.
template <class T, class Fields>
Result<void> read_struct(Reader& r, T& out, const Fields& fields, const Label& label) {
  auto c = peek_value(r);
  if (!c) return fail(std::move(c.error()));
  if (*c != '{' && *c != '[') return fail(r.invalid_type(label.text()));
  if (auto e = r.enter(); !e) return e;
  // c still holds the character peeked before enter moved past the bracket, so it can tell the two
  // forms apart.
  auto result = *c == '{' ? read_members_from_object(r, out, fields)
                          : read_members_from_array(r, out, fields, label);
  r.leave();
  return result;
}

// A tuple variant: an array of its values.
template <class T, class Fields>
Result<void> read_tuple(Reader& r, T& out, const Fields& fields, const Label& label) {
  auto c = peek_value(r);
  if (!c) return fail(std::move(c.error()));
  // Unlike a struct, a tuple variant has no form with keys, so an object is refused.
  if (*c != '[') return fail(r.invalid_type(label.text()));
  if (auto e = r.enter(); !e) return e;
  auto result = read_members_from_array(r, out, fields, label);
  r.leave();
  return result;
}

// ---- writing and debug text of members

template <class T, class Fields>
void write_members_as_object(Writer& w, const T& value, const Fields& fields) {
  w.begin_object();
  // The fold runs from left to right, so members appear in the order of the fields tuple. None is
  // left out: an empty optional is written as null.
  std::apply(
      [&](const auto&... f) {
        ((w.key(f.name), Codec<member_t<decltype(f)>>::write(w, value.*f.member)), ...);
      },
      fields);
  w.end_object();
}

template <class T, class Fields>
void write_members_as_array(Writer& w, const T& value, const Fields& fields) {
  w.begin_array();
  std::apply(
      [&](const auto&... f) { (Codec<member_t<decltype(f)>>::write(w, value.*f.member), ...); },
      fields);
  w.end_array();
}

// "Name { a: 1, b: 2 }", or "Name" without members.
template <class T, class Fields>
void debug_named_members(std::string& out, std::string_view name, const T& value,
                         const Fields& fields) {
  out += name;
  // The compiler reads this as field_count<Fields> > 0, because the first half of >> closes the
  // template argument list. Without fields only the name is printed, with no braces.
  if constexpr (field_count < Fields >> 0) {
    out += " { ";
    bool first = true;
    std::apply(
        [&](const auto&... f) {
          ((out += first ? "" : ", ", first = false, out += f.name, out += ": ",
            Codec<member_t<decltype(f)>>::debug(out, value.*f.member)),
           ...);
        },
        fields);
    out += " }";
  }
}

// "Name(1, 2)".
template <class T, class Fields>
void debug_unnamed_members(std::string& out, std::string_view name, const T& value,
                           const Fields& fields) {
  out += name;
  out += '(';
  bool first = true;
  std::apply(
      [&](const auto&... f) {
        ((out += first ? "" : ", ", first = false,
          Codec<member_t<decltype(f)>>::debug(out, value.*f.member)),
         ...);
      },
      fields);
  out += ')';
}

// ---- enumerations

// The value of a unit variant written as an object member: null.
inline Result<void> read_unit_value(Reader& r) {
  auto c = peek_value(r);
  if (!c) return fail(std::move(c.error()));
  // No other JSON value begins with n, so one character is enough to choose, and read_null checks
  // the remaining letters.
  if (*c == 'n') return r.read_null();
  return fail(r.invalid_type("unit"));
}

// The position returned is used as the enumerator value or the variant index, so the order of
// names carries meaning. Should a name occur twice, the first one is found.
inline std::optional<std::size_t> find_name(std::span<const std::string_view> names,
                                            std::string_view name) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (same_name(names[i], name)) return i;
  }
  return std::nullopt;
}

// Reads the variant name of an enumeration (a string, or the one member of an object) and hands
// its data to read_data(index, object_form).
template <class ReadData>
Result<void> read_enumeration(Reader& r, std::span<const std::string_view> names,
                              ReadData&& read_data) {
  // Accepts "Name" and {"Name": data}. The callback gets the index and which form was used,
  // because only it knows whether that variant carries data.
  auto c = peek_value(r);
  if (!c) return fail(std::move(c.error()));
  std::string scratch;
  std::string_view name;
  if (*c == '"') {
    if (auto v = r.read_string(scratch, name); !v) return v;
    auto index = find_name(names, name);
    if (!index) return fail(r.error_here(unknown_variant_message(name, names)));
    // No data follows a bare string. A unit variant is complete here, while a variant with data
    // reports an error from the callback.
    return read_data(*index, false);
  }
  if (*c != '{') return fail(r.error_at_peek("expected value"));
  if (auto e = r.enter(); !e) return e;
  // The key is checked by hand so that the end of the input, an empty object and a key that is not
  // a string each give a message of their own.
  auto key_start = r.peek();
  if (!key_start) return fail(r.error_at_peek("EOF while parsing an object"));
  if (*key_start == '}') return fail(r.error_at_peek("expected value"));
  if (*key_start != '"') return fail(r.error_at_peek("key must be a string"));
  if (auto v = r.read_string(scratch, name); !v) return v;
  auto index = find_name(names, name);
  if (!index) return fail(r.error_here(unknown_variant_message(name, names)));
  if (auto colon = r.colon(); !colon) return colon;
  if (auto data = read_data(*index, true); !data) return data;
  // leave undoes the enter above but does not consume the closing brace, which is why the brace is
  // still peeked at and taken below.
  r.leave();
  auto close = r.peek();
  if (!close) return fail(r.error_here("EOF while parsing an object"));
  // Exactly one member is allowed: in {"A": null, "B": null} the comma is found where the brace
  // should be, and the text is refused.
  if (*close != '}') return fail(r.error_here("expected value"));
  r.take();
  return {};
}

// The span points at the static table in Describe, so it may be kept and passed around without
// copying any names.
template <class E>
constexpr std::span<const std::string_view> variant_names() {
  return std::span<const std::string_view>(Describe<E>::variants.data(),
                                           Describe<E>::variants.size());
}

// Named by size and sign rather than by the C++ type, so long and long long give the same name
// where both have 8 bytes.
template <class T>
constexpr std::string_view integer_name() {
  constexpr bool s = std::is_signed_v<T>;
  switch (sizeof(T)) {
    case 1:
      return s ? "i8" : "u8";
    case 2:
      return s ? "i16" : "u16";
    case 4:
      return s ? "i32" : "u32";
    default:
      return s ? "i64" : "u64";
  }
}

}  // namespace detail

// ---- primitives

template <>
struct Codec<bool> {
  static Result<void> read(Reader& r, bool& out) {
    auto c = detail::peek_value(r);
    if (!c) return fail(std::move(c.error()));
    // Only the first letter is tested here to give a type error for other values. A misspelt word
    // such as trux gets past this and is left to read_bool.
    if (*c != 't' && *c != 'f') return fail(r.invalid_type("a boolean"));
    auto v = r.read_bool();
    if (!v) return fail(std::move(v.error()));
    out = *v;
    return {};
  }
  static void write(Writer& w, bool v) { w.boolean(v); }
  static void debug(std::string& out, bool v) { out += v ? "true" : "false"; }
};

template <std::integral T>
requires(!std::is_same_v<T, bool> && !std::is_same_v<T, char>) struct Codec<T> {
  static Result<void> read(Reader& r, T& out) {
    constexpr std::string_view name = detail::integer_name<T>();
    auto c = detail::peek_value(r);
    if (!c) return fail(std::move(c.error()));
    if (!detail::starts_number(*c)) return fail(r.invalid_type(name));
    Number n;
    if (auto v = r.read_number(n); !v) return v;
    switch (n.kind) {
      case Number::Kind::Unsigned:
        // For an 8-bit unsigned member, 255 is stored, while 256 leaves the switch and is reported
        // as an invalid value. The comparison is made in 64 bits, before the cast could cut the
        // number down.
        if (n.u > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) break;
        out = static_cast<T>(n.u);
        return {};
      case Number::Kind::Signed:
        if constexpr (std::is_signed_v<T>) {
          // Only the lower bound is tested, which is enough as long as the Signed kind is used for
          // negative numbers alone. An unsigned member refuses this kind altogether.
          if (n.i < static_cast<std::int64_t>(std::numeric_limits<T>::min())) break;
          out = static_cast<T>(n.i);
          return {};
        }
        break;
      case Number::Kind::Float:
        // A number of the Float kind is refused even if its value is whole; it is never rounded or
        // truncated to fit.
        return fail(r.error_here(detail::invalid_type_float(n.f, name)));
    }
    return fail(r.error_here(detail::invalid_value_integer(n, name)));
  }
  static void write(Writer& w, T v) {
    if constexpr (std::is_signed_v<T>) {
      w.integer(v);
    } else {
      w.unsigned_integer(v);
    }
  }
  static void debug(std::string& out, T v) { out += std::to_string(v); }
};

template <std::floating_point T>
struct Codec<T> {
  static constexpr std::string_view name = sizeof(T) == 4 ? "f32" : "f64";

  static Result<void> read(Reader& r, T& out) {
    auto c = detail::peek_value(r);
    if (!c) return fail(std::move(c.error()));
    if (!detail::starts_number(*c)) return fail(r.invalid_type(name));
    Number n;
    if (auto v = r.read_number(n); !v) return v;
    // Integers are welcome in a floating-point member, so 3 reads as 3.0. The wide value is kept
    // because the error message should show the number before narrowing.
    const double wide = detail::number_as_double(n);
    const T value = static_cast<T>(wide);
    // A finite number too large for the member would be stored as null and could not be read
    // back, so it is refused here.
    if (!std::isfinite(value)) return fail(r.error_here(detail::invalid_value_float(wide, name)));
    out = value;
    return {};
  }
  static void write(Writer& w, T v) {
    if constexpr (sizeof(T) == 4) {
      w.f32(v);
    } else {
      w.f64(v);
    }
  }
  static void debug(std::string& out, T v) { append_debug_float(out, v); }
};

template <>
struct Codec<std::string> {
  static Result<void> read(Reader& r, std::string& out) {
    auto c = detail::peek_value(r);
    if (!c) return fail(std::move(c.error()));
    if (*c != '"') return fail(r.invalid_type("a string"));
    std::string scratch;
    std::string_view s;
    if (auto v = r.read_string(scratch, s); !v) return v;
    // The view may point into scratch, which dies with this call, so the text is copied into out.
    out.assign(s.data(), s.size());
    return {};
  }
  static void write(Writer& w, const std::string& v) { w.string(v); }
  static void debug(std::string& out, const std::string& v) { append_debug_string(out, v); }
};

// ---- containers

template <class T>
struct Codec<std::optional<T>> {
  static Result<void> read(Reader& r, std::optional<T>& out) {
    auto c = detail::peek_value(r);
    if (!c) return fail(std::move(c.error()));
    if (*c == 'n') {
      // Cleared before the word is checked, so out is empty even when read_null then fails.
      out.reset();
      return r.read_null();
    }
    // The inner value is default-constructed and read in place, so T must have a default
    // constructor. If the read fails, the optional stays engaged with whatever was read.
    out.emplace();
    return Codec<T>::read(r, *out);
  }
  static void write(Writer& w, const std::optional<T>& v) {
    if (v) {
      Codec<T>::write(w, *v);
    } else {
      w.null();
    }
  }
  static void debug(std::string& out, const std::optional<T>& v) {
    if (!v) {
      out += "None";
      return;
    }
    out += "Some(";
    Codec<T>::debug(out, *v);
    out += ')';
  }
};

namespace detail {

// Reads a JSON array element by element into read_element(index).
template <class ReadElement>
Result<void> read_array(Reader& r, std::string_view expected, ReadElement&& read_element) {
  auto c = peek_value(r);
  if (!c) return fail(std::move(c.error()));
  if (*c != '[') return fail(r.invalid_type(expected));
  if (auto e = r.enter(); !e) return e;
  bool first = true;
  // Loops until next_element reports the end, so an empty array never calls read_element.
  for (std::size_t index = 0;; ++index) {
    auto more = r.next_element(first);
    if (!more) return fail(std::move(more.error()));
    if (!*more) break;
    if (auto v = read_element(index); !v) return v;
  }
  auto end = r.end_array();
  // Called before end is returned, so enter and leave stay paired even if the closing bracket was
  // not found.
  r.leave();
  return end;
}

template <class Range>
void debug_list(std::string& out, const Range& items) {
  out += '[';
  bool first = true;
  for (const auto& item : items) {
    if (!first) out += ", ";
    first = false;
    Codec<std::remove_cvref_t<decltype(item)>>::debug(out, item);
  }
  out += ']';
}

// A fixed number of values in an array: fewer is an invalid length, more are trailing.
template <std::size_t N, class ReadElement>
Result<void> read_fixed_array(Reader& r, const std::string& expected, ReadElement&& read_element) {
  auto c = peek_value(r);
  if (!c) return fail(std::move(c.error()));
  if (*c != '[') return fail(r.invalid_type(expected));
  if (auto e = r.enter(); !e) return e;
  bool first = true;
  for (std::size_t index = 0; index < N; ++index) {
    auto more = r.next_element(first);
    if (!more) return fail(std::move(more.error()));
    // index equals the number of elements read so far: [1, 2] for an array of three stops at index
    // 2 and reports a length of 2.
    if (!*more) return fail(r.error_here(invalid_length_message(index, expected)));
    if (auto v = read_element(index); !v) return v;
  }
  // The loop asks for N elements and no more, so a surplus one is noticed here, where the closing
  // bracket must come next.
  auto end = r.end_array();
  r.leave();
  return end;
}

}  // namespace detail

template <class T>
struct Codec<std::vector<T>> {
  static Result<void> read(Reader& r, std::vector<T>& out) {
    // Elements from an earlier use are dropped, so a read replaces the list instead of appending
    // to it.
    out.clear();
    return detail::read_array(r, "a sequence", [&](std::size_t) {
      // The element is made first and then filled through back(), which avoids a temporary and a
      // move. Nothing else grows the vector during that read, so the reference stays valid.
      out.emplace_back();
      return Codec<T>::read(r, out.back());
    });
  }
  static void write(Writer& w, const std::vector<T>& v) {
    w.begin_array();
    for (const auto& item : v)
      Codec<T>::write(w, item);
    w.end_array();
  }
  static void debug(std::string& out, const std::vector<T>& v) { detail::debug_list(out, v); }
};

template <class T, std::size_t N>
struct Codec<std::array<T, N>> {
  // Elements are overwritten in place. If the fifth fails, the first four already hold new values
  // and the others their old ones.
  static Result<void> read(Reader& r, std::array<T, N>& out) {
    return detail::read_fixed_array<N>(r, "an array of length " + std::to_string(N),
                                       [&](std::size_t i) { return Codec<T>::read(r, out[i]); });
  }
  static void write(Writer& w, const std::array<T, N>& v) {
    w.begin_array();
    for (const auto& item : v)
      Codec<T>::write(w, item);
    w.end_array();
  }
  static void debug(std::string& out, const std::array<T, N>& v) { detail::debug_list(out, v); }
};

template <class... Ts>
struct Codec<std::tuple<Ts...>> {
  using Tuple = std::tuple<Ts...>;
  static constexpr std::size_t N = sizeof...(Ts);

  static Result<void> read(Reader& r, Tuple& out) {
    return detail::read_fixed_array<N>(r, "a tuple of size " + std::to_string(N),
                                       [&](std::size_t i) { return read_at(r, out, i); });
  }
  static void write(Writer& w, const Tuple& v) {
    w.begin_array();
    // Ts and item are expanded together, so each element is written by the Codec of its own type,
    // from left to right.
    std::apply([&](const auto&... item) { (Codec<Ts>::write(w, item), ...); }, v);
    w.end_array();
  }
  static void debug(std::string& out, const Tuple& v) {
    out += '(';
    bool first = true;
    std::apply(
        [&](const auto&... item) {
          ((out += first ? "" : ", ", first = false, Codec<Ts>::debug(out, item)), ...);
        },
        v);
    out += ')';
  }

 private:
  static Result<void> read_at(Reader& r, Tuple& out, std::size_t index) {
    // Element types differ, so a run-time index cannot be used with std::get directly. The fold
    // compares it with each constant position, and only the matching one reads: index 1 runs
    // std::get<1> and leaves the rest alone.
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
      Result<void> result;
      ((index == I ? void(result = Codec<std::tuple_element_t<I, Tuple>>::read(r, std::get<I>(out)))
                   : void()),
       ...);
      return result;
    }
    (std::index_sequence_for<Ts...>{});
  }
};

// Has the same JSON form as a tuple of two, such as [1, "a"], and not an object with first and
// second.
template <class A, class B>
struct Codec<std::pair<A, B>> {
  static Result<void> read(Reader& r, std::pair<A, B>& out) {
    return detail::read_fixed_array<2>(r, "a tuple of size 2", [&](std::size_t i) {
      return i == 0 ? Codec<A>::read(r, out.first) : Codec<B>::read(r, out.second);
    });
  }
  static void write(Writer& w, const std::pair<A, B>& v) {
    w.begin_array();
    Codec<A>::write(w, v.first);
    Codec<B>::write(w, v.second);
    w.end_array();
  }
  static void debug(std::string& out, const std::pair<A, B>& v) {
    out += '(';
    Codec<A>::debug(out, v.first);
    out += ", ";
    Codec<B>::debug(out, v.second);
    out += ')';
  }
};

// Map keys: texts, and enumerations without data by their variant names.
template <class K, class Enable = void>
struct KeyCodec;

template <>
struct KeyCodec<std::string> {
  static Result<void> from_key(Reader&, std::string_view key, std::string& out) {
    // The key is a view into storage that the next member may reuse, so the map needs its own
    // copy.
    out.assign(key.data(), key.size());
    return {};
  }
  // Returns a view of k, so the string must stay alive while the view is used; write passes it on
  // at once.
  static std::string_view to_key(const std::string& k) { return k; }
};

template <DescribedUnitEnum E>
struct KeyCodec<E> {
  static Result<void> from_key(Reader& r, std::string_view key, E& out) {
    auto index = detail::find_name(detail::variant_names<E>(), key);
    if (!index)
      return fail(r.error_here(detail::unknown_variant_message(key, detail::variant_names<E>())));
    // The cast is right only if the enumerators count up from 0 in the order of variants. The same
    // rule lets to_key index the table with the enumerator.
    out = static_cast<E>(*index);
    return {};
  }
  static std::string_view to_key(E k) { return Describe<E>::variants[static_cast<std::size_t>(k)]; }
};

namespace detail {

template <class Map>
struct MapCodec {
  using K = typename Map::key_type;
  using V = typename Map::mapped_type;

  static Result<void> read(Reader& r, Map& out) {
    // Cleared before the kind is checked, so even a value that is no object leaves the map empty.
    out.clear();
    auto c = peek_value(r);
    if (!c) return fail(std::move(c.error()));
    if (*c != '{') return fail(r.invalid_type("a map"));
    if (auto e = r.enter(); !e) return e;
    std::string scratch;
    std::string_view key_text;
    bool first = true;
    for (;;) {
      auto more = r.next_member(first, scratch, key_text);
      if (!more) return fail(std::move(more.error()));
      if (!*more) break;
      // The key is converted before the colon and the value are read, while key_text is still
      // current. An unknown enumerator name therefore fails before its value is parsed.
      K key{};
      if (auto k = KeyCodec<K>::from_key(r, key_text, key); !k) return k;
      if (auto colon = r.colon(); !colon) return colon;
      V value{};
      if (auto v = Codec<V>::read(r, value); !v) return v;
      // Unlike records, maps accept repeated keys: {"a": 1, "a": 2} gives 2. The value is built
      // afresh each round, so nothing of the earlier one is merged in.
      out.insert_or_assign(std::move(key), std::move(value));  // a later duplicate wins
    }
    auto end = r.end_object();
    r.leave();
    return end;
  }
  static void write(Writer& w, const Map& m) {
    w.begin_object();
    // Members follow the iteration order of the map: sorted for std::map, unspecified for
    // std::unordered_map, so equal unordered maps may give different texts.
    for (const auto& [k, v] : m) {
      w.key(KeyCodec<K>::to_key(k));
      Codec<V>::write(w, v);
    }
    w.end_object();
  }
  static void debug(std::string& out, const Map& m) {
    out += '{';
    bool first = true;
    for (const auto& [k, v] : m) {
      if (!first) out += ", ";
      first = false;
      Codec<K>::debug(out, k);
      out += ": ";
      Codec<V>::debug(out, v);
    }
    out += '}';
  }
};

}  // namespace detail

// Hash, equality and allocator are template parameters here, so maps with custom ones are covered
// too.
template <class K, class V, class H, class Eq, class A>
struct Codec<std::unordered_map<K, V, H, Eq, A>>
    : detail::MapCodec<std::unordered_map<K, V, H, Eq, A>> {};

template <class K, class V, class Less, class A>
struct Codec<std::map<K, V, Less, A>> : detail::MapCodec<std::map<K, V, Less, A>> {};

// ---- described records and enumerations

template <DescribedRecord T>
struct Codec<T> {
  using D = Describe<T>;
  // The enumeration name is left empty, which marks the label as that of a record.
  static detail::Label label() {
    return {"struct", {}, D::name, detail::field_count<decltype(D::fields)>};
  }
  // Accepts an object or an array of the values in field order, although write produces only the
  // object form.
  static Result<void> read(Reader& r, T& out) {
    return detail::read_struct(r, out, D::fields, label());
  }
  static void write(Writer& w, const T& v) { detail::write_members_as_object(w, v, D::fields); }
  static void debug(std::string& out, const T& v) {
    detail::debug_named_members(out, D::name, v, D::fields);
  }
};

template <DescribedUnitEnum E>
struct Codec<E> {
  static Result<void> read(Reader& r, E& out) {
    return detail::read_enumeration(r, detail::variant_names<E>(),
                                    [&](std::size_t index, bool object_form) -> Result<void> {
                                      // Set before the data is checked, so {"A": 5} fails but
                                      // leaves out at A. Both "A" and {"A": null} are accepted,
                                      // and write uses the first.
                                      out = static_cast<E>(index);
                                      if (object_form) return detail::read_unit_value(r);
                                      return {};
                                    });
  }
  static void write(Writer& w, E v) { w.string(name(v)); }
  static void debug(std::string& out, E v) { out += name(v); }
  // v must be one of the declared enumerators; the table is indexed without a bounds check.
  static std::string_view name(E v) { return Describe<E>::variants[static_cast<std::size_t>(v)]; }
};

template <DescribedDataEnum T>
struct Codec<T> {
  using D = Describe<T>;
  using Variant = variant_of<T>;
  static constexpr std::size_t N = std::variant_size_v<Variant>;
  static_assert(D::variants.size() == N, "one name per alternative, in order");

  static Result<void> read(Reader& r, T& out) {
    // A reference to the variant inside out, so replacing the alternative through v changes out
    // itself.
    Variant& v = detail::as_variant(out);
    return detail::read_enumeration(
        r, detail::variant_names<T>(), [&](std::size_t index, bool object_form) {
          return read_alternative(r, v, index, object_form, std::make_index_sequence<N>{});
        });
  }

  static void write(Writer& w, const T& value) {
    const Variant& v = detail::as_variant(value);
    std::visit(
        [&]<class Alt>(const Alt& alt) {
          // The name goes by position rather than by type, so two alternatives of the same type
          // can still have different names.
          const std::string_view name = D::variants[v.index()];
          constexpr Shape shape = shape_of<Alt>();
          // The shape decides the form: a unit gives "A", a newtype {"A": 1}, a tuple {"A": [1,
          // 2]} and a struct {"A": {"x": 1}}. The branches are chosen at compile time, so fields
          // is not looked up for a unit.
          if constexpr (shape == Shape::Unit) {
            w.string(name);
          } else {
            w.begin_object();
            w.key(name);
            const auto& fields = Describe<Alt>::fields;
            if constexpr (shape == Shape::Newtype) {
              const auto& f = std::get<0>(fields);
              Codec<detail::member_t<decltype(f)>>::write(w, alt.*f.member);
            } else if constexpr (shape == Shape::Tuple) {
              detail::write_members_as_array(w, alt, fields);
            } else {
              detail::write_members_as_object(w, alt, fields);
            }
            w.end_object();
          }
        },
        v);
  }

  static void debug(std::string& out, const T& value) {
    const Variant& v = detail::as_variant(value);
    std::visit(
        [&]<class Alt>(const Alt& alt) {
          const std::string_view name = D::variants[v.index()];
          constexpr Shape shape = shape_of<Alt>();
          if constexpr (shape == Shape::Unit) {
            out += name;
          } else if constexpr (shape == Shape::Struct) {
            detail::debug_named_members(out, name, alt, Describe<Alt>::fields);
          } else {
            // Newtypes and tuples look alike in debug text, as in A(1) and A(1, 2), though their
            // JSON differs.
            detail::debug_unnamed_members(out, name, alt, Describe<Alt>::fields);
          }
        },
        v);
  }

  static std::string_view variant_name(const T& value) {
    return D::variants[detail::as_variant(value).index()];
  }

 private:
  template <std::size_t... I>
  static Result<void> read_alternative(Reader& r, Variant& v, std::size_t index, bool object_form,
                                       std::index_sequence<I...>) {
    // The index comes from find_name over N names, so exactly one position matches and sets the
    // result.
    Result<void> result;
    ((index == I ? void(result = read_alternative_at<I>(r, v, object_form)) : void()), ...);
    return result;
  }

  template <std::size_t I>
  static Result<void> read_alternative_at(Reader& r, Variant& v, bool object_form) {
    using Alt = std::variant_alternative_t<I, Variant>;
    constexpr Shape shape = shape_of<Alt>();
    // The previous alternative is destroyed and a default one takes its place before any data is
    // read. A failed read therefore does not keep the old value.
    Alt& alt = v.template emplace<I>();
    if constexpr (shape == Shape::Unit) {
      if (object_form) return detail::read_unit_value(r);
      return {};
    } else {
      // Indexed by the numeric value of Shape, so the order must match its first three
      // enumerators. Unit never gets here, and an index beyond the table would not compile because
      // kind is constexpr.
      constexpr std::string_view kinds[] = {"struct variant", "tuple variant", "newtype variant"};
      constexpr std::string_view kind = kinds[static_cast<int>(shape)];
      // The bare string form carries no data, so it cannot fill a variant that has members, even
      // if all of them have defaults.
      if (!object_form)
        return fail(r.error_here("invalid type: unit variant, expected " + std::string(kind)));
      const auto& fields = Describe<Alt>::fields;
      const detail::Label label{kind, D::name, D::variants[I],
                                detail::field_count<decltype(fields)>};
      if constexpr (shape == Shape::Newtype) {
        const auto& f = std::get<0>(fields);
        // The single value stands directly after the colon, without an array around it, so its own
        // Codec reads it and reports any wrong type.
        return Codec<detail::member_t<decltype(f)>>::read(r, alt.*f.member);
      } else if constexpr (shape == Shape::Tuple) {
        return detail::read_tuple(r, alt, fields, label);
      } else {
        return detail::read_struct(r, alt, fields, label);
      }
    }
  }
};

}  // namespace json
