#include "text/utf8.h"

#include "utf8/utf8.h"

namespace desktop::text {

namespace {

constexpr std::string_view replacement = "\xef\xbf\xbd";

}  // namespace

std::string valid_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const utf8::Step step = utf8::step_at(bytes, i);
    if (step.valid) {
      out += bytes.substr(i, step.length);
      i += step.length;
    } else {
      out += replacement;
      ++i;  // each byte of a broken sequence is replaced on its own
    }
  }
  return out;
}

std::string latin1_to_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (unsigned char c : bytes)
    utf8::append(out, c);
  return out;
}

}  // namespace desktop::text
