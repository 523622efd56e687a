#include "monitors/monitor_facts.h"

#include <X11/extensions/randr.h>

#include <charconv>
#include <cmath>

namespace desktop::monitor_facts {

namespace {

constexpr std::string_view edid_header("\x00\xff\xff\xff\xff\xff\xff\x00", 8);
constexpr std::size_t edid_block_size = 128;
constexpr std::size_t descriptor_size = 18;
constexpr unsigned char monitor_name_tag = 0xfc;

std::string_view trim_blanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
    text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<std::string> edid_monitor_name(std::string_view edid) {
  if (edid.size() < edid_block_size || !edid.starts_with(edid_header)) return std::nullopt;
  for (std::size_t offset = 54; offset + descriptor_size <= 126; offset += descriptor_size) {
    auto descriptor = edid.substr(offset, descriptor_size);
    bool is_display_descriptor = descriptor[0] == 0 && descriptor[1] == 0 && descriptor[2] == 0;
    if (!is_display_descriptor || static_cast<unsigned char>(descriptor[3]) != monitor_name_tag) {
      continue;
    }
    std::string name;
    for (char c : descriptor.substr(5)) {
      if (c == '\n') break;
      if (c >= 0x20 && c < 0x7f) name += c;
    }
    auto trimmed = trim_blanks(name);
    if (!trimmed.empty()) return std::string(trimmed);
  }
  return std::nullopt;
}

float scale_from_resources(std::string_view resources) {
  constexpr std::string_view key = "Xft.dpi:";
  while (!resources.empty()) {
    auto end = resources.find('\n');
    auto line = resources.substr(0, end);
    resources = end == std::string_view::npos ? std::string_view() : resources.substr(end + 1);
    if (!line.starts_with(key)) continue;
    auto value = trim_blanks(line.substr(key.size()));
    float dpi = 0.0f;
    auto [rest, error] = std::from_chars(value.data(), value.data() + value.size(), dpi);
    if (error != std::errc() || rest != value.data() + value.size()) return 1.0f;
    if (!(dpi >= 24.0f && dpi <= 960.0f)) return 1.0f;
    return dpi / 96.0f;
  }
  return 1.0f;
}

float refresh_rate(std::uint64_t dot_clock, std::uint32_t h_total, std::uint32_t v_total,
                   std::uint64_t mode_flags) {
  double lines = v_total;
  if (mode_flags & RR_DoubleScan) lines *= 2.0;
  if (mode_flags & RR_Interlace) lines /= 2.0;
  if (h_total == 0 || lines == 0.0) return 0.0f;
  return static_cast<float>(std::round(static_cast<double>(dot_clock) / (h_total * lines)));
}

float rotation_degrees(std::uint16_t rotation) {
  switch (rotation & (RR_Rotate_0 | RR_Rotate_90 | RR_Rotate_180 | RR_Rotate_270)) {
    case RR_Rotate_90:
      return 90.0f;
    case RR_Rotate_180:
      return 180.0f;
    case RR_Rotate_270:
      return 270.0f;
    default:
      return 0.0f;
  }
}

std::uint32_t monitor_id(std::string_view output_name) {
  std::uint32_t hash = 2166136261u;  // 32-bit FNV-1a
  for (unsigned char c : output_name) {
    hash ^= c;
    hash *= 16777619u;
  }
  return 0x80000000u | (hash & 0x7fffffffu);
}

}  // namespace desktop::monitor_facts
