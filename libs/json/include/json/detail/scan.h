#pragma once

// Block scanners of the reader (json/reader.h): they find the next byte that ends a plain run of
// string text or of whitespace, 16 bytes at a time with SSE2, 8 at a time in a machine word
// elsewhere, and byte by byte over the last bytes of the text, so that no load reaches past its
// end.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace json::scan {

enum class Width { Byte, Word, Sse2 };

#if defined(__SSE2__)
inline constexpr Width kWidest = Width::Sse2;
#elif defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
inline constexpr Width kWidest = Width::Word;
#else
inline constexpr Width kWidest = Width::Byte;
#endif

// A quote, a backslash, a control byte or the first byte of a multi-byte UTF-8 sequence.
inline bool stops_string(unsigned char c) {
  return c == '"' || c == '\\' || c < 0x20 || c >= 0x80;
}

inline bool is_whitespace(char c) {
  return c == ' ' || c == '\n' || c == '\t' || c == '\r';
}

namespace word {

inline constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
inline constexpr std::uint64_t kLow7 = 0x7f7f7f7f7f7f7f7fULL;
inline constexpr std::uint64_t kHigh = 0x8080808080808080ULL;

inline std::uint64_t load(const char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// The high bit of each byte of w that is not zero; no carry crosses a byte.
inline std::uint64_t nonzero_bytes(std::uint64_t w) {
  return (((w & kLow7) + kLow7) | w) & kHigh;
}

inline std::uint64_t bytes_equal(std::uint64_t w, char c) {
  return ~nonzero_bytes(w ^ (kOnes * static_cast<unsigned char>(c))) & kHigh;
}

inline std::uint64_t string_stops(std::uint64_t w) {
  const std::uint64_t control = ~(((w & kLow7) + kOnes * (0x80 - 0x20)) | w) & kHigh;
  return bytes_equal(w, '"') | bytes_equal(w, '\\') | control | (w & kHigh);
}

inline std::uint64_t non_whitespace(std::uint64_t w) {
  return ~(bytes_equal(w, ' ') | bytes_equal(w, '\n') | bytes_equal(w, '\t') |
           bytes_equal(w, '\r')) &
         kHigh;
}

// The index within the word of its first marked byte (little-endian loads).
inline std::size_t first_marked(std::uint64_t marks) {
  return static_cast<std::size_t>(std::countr_zero(marks)) / 8;
}

}  // namespace word

#if defined(__SSE2__)
namespace sse2 {

inline __m128i load(const char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

inline unsigned string_stops(__m128i v) {
  // A signed compare below 0x20 takes the control bytes and every byte of 0x80 or more.
  const __m128i stops = _mm_or_si128(
      _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\\'))),
      _mm_cmplt_epi8(v, _mm_set1_epi8(0x20)));
  return static_cast<unsigned>(_mm_movemask_epi8(stops));
}

inline unsigned non_whitespace(__m128i v) {
  const __m128i blank = _mm_or_si128(
      _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))),
      _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\t')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))));
  return ~static_cast<unsigned>(_mm_movemask_epi8(blank)) & 0xffffu;
}

}  // namespace sse2
#endif

// The index of the first byte at or after pos that stops a string run; text.size() when none.
template <Width W = kWidest>
[[gnu::always_inline]] inline std::size_t string_stop(std::string_view text, std::size_t pos) {
  const char* data = text.data();
  const std::size_t size = text.size();
#if defined(__SSE2__)
  if constexpr (W == Width::Sse2) {
    for (; pos + 16 <= size; pos += 16) {
      if (const unsigned marks = sse2::string_stops(sse2::load(data + pos)))
        return pos + static_cast<std::size_t>(std::countr_zero(marks));
    }
  }
#endif
  if constexpr (W != Width::Byte) {
    for (; pos + 8 <= size; pos += 8) {
      if (const std::uint64_t marks = word::string_stops(word::load(data + pos)))
        return pos + word::first_marked(marks);
    }
  }
  while (pos < size && !stops_string(static_cast<unsigned char>(data[pos])))
    ++pos;
  return pos;
}

// The index of the first byte at or after pos that is not whitespace; text.size() when none.
template <Width W = kWidest>
[[gnu::always_inline]] inline std::size_t whitespace_end(std::string_view text, std::size_t pos) {
  const char* data = text.data();
  const std::size_t size = text.size();
#if defined(__SSE2__)
  if constexpr (W == Width::Sse2) {
    for (; pos + 16 <= size; pos += 16) {
      if (const unsigned marks = sse2::non_whitespace(sse2::load(data + pos)))
        return pos + static_cast<std::size_t>(std::countr_zero(marks));
    }
  }
#endif
  if constexpr (W != Width::Byte) {
    for (; pos + 8 <= size; pos += 8) {
      if (const std::uint64_t marks = word::non_whitespace(word::load(data + pos)))
        return pos + word::first_marked(marks);
    }
  }
  while (pos < size && is_whitespace(data[pos]))
    ++pos;
  return pos;
}

}  // namespace json::scan
