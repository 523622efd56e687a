#include "platform/proc_figures.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace platform {
namespace {

std::optional<std::string> read_proc_file(const char* path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return text;
}

// The blank-separated numbers of `text`; absent at the first word that is not one.
std::optional<std::vector<std::uint64_t>> numbers(std::string_view text) {
  std::vector<std::uint64_t> found;
  std::size_t at = 0;
  while (true) {
    at = text.find_first_not_of(" \t", at);
    if (at == std::string_view::npos) break;
    const std::size_t end = std::min(text.find_first_of(" \t", at), text.size());
    std::uint64_t value = 0;
    const auto [stop, error] = std::from_chars(text.data() + at, text.data() + end, value);
    if (error != std::errc{} || stop != text.data() + end) return std::nullopt;
    found.push_back(value);
    at = end;
  }
  return found;
}

std::string_view first_line(std::string_view text) {
  return text.substr(0, text.find('\n'));
}

}  // namespace

std::optional<SystemCpuTicks> parse_proc_stat(std::string_view text) {
  const std::string_view line = first_line(text);
  if (!line.starts_with("cpu ")) return std::nullopt;
  const auto fields = numbers(line.substr(4));
  // user nice system idle iowait irq softirq steal (guest time is within user)
  if (!fields || fields->size() < 4) return std::nullopt;
  SystemCpuTicks ticks;
  for (std::size_t i = 0; i < std::min<std::size_t>(fields->size(), 8); ++i)
    ticks.total += (*fields)[i];
  ticks.idle = (*fields)[3] + (fields->size() > 4 ? (*fields)[4] : 0);
  return ticks;
}

std::optional<SystemCpuTicks> read_system_cpu_ticks() {
  const auto text = read_proc_file("/proc/stat");
  return text ? parse_proc_stat(*text) : std::nullopt;
}

std::optional<SystemMemory> parse_proc_meminfo(std::string_view text) {
  std::optional<std::uint64_t> total, available;
  while (!text.empty()) {
    std::string_view line = first_line(text);
    text.remove_prefix(std::min(text.size(), line.size() + 1));
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, colon);
    std::optional<std::uint64_t>* slot = key == "MemTotal"       ? &total
                                         : key == "MemAvailable" ? &available
                                                                 : nullptr;
    if (slot == nullptr) continue;
    std::string_view value = line.substr(colon + 1);
    if (value.ends_with(" kB")) value.remove_suffix(3);
    const auto fields = numbers(value);
    if (!fields || fields->size() != 1) return std::nullopt;
    *slot = fields->front() * 1024;
  }
  if (!total || !available) return std::nullopt;
  return SystemMemory{*total, *available};
}

std::optional<SystemMemory> read_system_memory() {
  const auto text = read_proc_file("/proc/meminfo");
  return text ? parse_proc_meminfo(*text) : std::nullopt;
}

std::optional<std::uint64_t> parse_process_cpu_ticks(std::string_view stat_text) {
  // The command name in parentheses may hold blanks and parentheses: fields follow the last ')'.
  const std::size_t close = stat_text.rfind(')');
  if (close == std::string_view::npos) return std::nullopt;
  std::string_view rest = first_line(stat_text.substr(close + 1));
  // state ppid pgrp session tty_nr tpgid flags minflt cminflt majflt cmajflt utime stime
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (words.size() < 13) {
    at = rest.find_first_not_of(' ', at);
    if (at == std::string_view::npos) return std::nullopt;
    const std::size_t end = std::min(rest.find(' ', at), rest.size());
    words.push_back(rest.substr(at, end - at));
    at = end;
  }
  std::uint64_t ticks = 0;
  for (std::string_view word : {words[11], words[12]}) {
    const auto value = numbers(word);
    if (!value || value->size() != 1) return std::nullopt;
    ticks += value->front();
  }
  return ticks;
}

std::optional<std::uint64_t> read_process_cpu_ticks() {
  const auto text = read_proc_file("/proc/self/stat");
  return text ? parse_process_cpu_ticks(*text) : std::nullopt;
}

std::optional<std::uint64_t> read_process_resident_bytes() {
  const auto text = read_proc_file("/proc/self/statm");
  if (!text) return std::nullopt;
  const auto fields = numbers(first_line(*text));
  if (!fields || fields->size() < 2) return std::nullopt;
  return (*fields)[1] * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace platform
