/*
 * Reads processor and memory figures for the system and this process from /proc. Each read
 * function fills a stack buffer through read_proc_file and passes a view of it to a parser, which
 * returns plain numbers, so no view outlives its buffer. The parsers for stat and meminfo text
 * take a string and touch no file, which lets them run on made-up input. A file that cannot be
 * read, or text of another shape, gives an absent result instead of a zero.
 */
#include "platform/proc_figures.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <span>

#include "platform/unique_fd.h"

namespace platform {
namespace {

// Room for the whole of each file read here; a /proc read allocates nothing.
using ProcText = std::array<char, 4096>;

// The file's first bytes, up to the buffer's size, in `buffer`.
std::optional<std::string_view> read_proc_file(const char* path, ProcText& buffer) {
  const UniqueFd file(::open(path, O_RDONLY | O_CLOEXEC));
  if (!file) return std::nullopt;
  std::size_t filled = 0;
  // One read may return less than the file holds, so reading goes on until the end or a full
  // buffer. Text beyond the buffer is dropped without an error.
  while (filled < buffer.size()) {
    const ssize_t got = ::read(file.get(), buffer.data() + filled, buffer.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  return std::string_view(buffer.data(), filled);
}

// How many blank-separated numbers `text` holds, the first of them in `values`; absent at the
// first word that is not one.
std::optional<std::size_t> numbers(std::string_view text, std::span<std::uint64_t> values) {
  std::size_t count = 0;
  std::size_t at = 0;
  while (true) {
    at = text.find_first_not_of(" \t", at);
    if (at == std::string_view::npos) break;
    const std::size_t end = std::min(text.find_first_of(" \t", at), text.size());
    std::uint64_t value = 0;
    const auto [stop, error] = std::from_chars(text.data() + at, text.data() + end, value);
    // The whole word must be a number that fits 64 bits: "12kB" stops at the k, and "-1" is
    // refused because the type is unsigned.
    if (error != std::errc{} || stop != text.data() + end) return std::nullopt;
    // Counting goes on past the room in values. That is how single_number notices a second number
    // while holding only one.
    if (count < values.size()) values[count] = value;
    ++count;
    at = end;
  }
  return count;
}

// The one number `text` holds; absent unless it holds exactly one.
std::optional<std::uint64_t> single_number(std::string_view text) {
  std::uint64_t value = 0;
  const auto count = numbers(text, std::span(&value, 1));
  if (!count || *count != 1) return std::nullopt;
  return value;
}

std::string_view first_line(std::string_view text) {
  return text.substr(0, text.find('\n'));
}

}  // namespace

std::optional<SystemCpuTicks> parse_proc_stat(std::string_view text) {
  const std::string_view line = first_line(text);
  // The blank matters: it tells the line for all processors from those of single ones, such as
  // "cpu0".
  if (!line.starts_with("cpu ")) return std::nullopt;
  // user nice system idle iowait irq softirq steal (guest time is within user)
  std::array<std::uint64_t, 8> fields{};
  const auto count = numbers(line.substr(4), fields);
  // The fourth number, idle, is the last one required; later ones that are missing stay 0.
  if (!count || *count < 4) return std::nullopt;
  SystemCpuTicks ticks;
  for (std::size_t i = 0; i < std::min(*count, fields.size()); ++i)
    ticks.total += fields[i];
  // Waiting for input or output counts as idle. For "cpu  10 0 5 80 5" the total is 100 and idle
  // is 80 + 5 = 85.
  ticks.idle = fields[3] + (*count > 4 ? fields[4] : 0);
  return ticks;
}

std::optional<SystemCpuTicks> read_system_cpu_ticks() {
  ProcText buffer;
  // A text cut at the buffer's end does no harm here, as the parser looks at the first line alone.
  const auto text = read_proc_file("/proc/stat", buffer);
  return text ? parse_proc_stat(*text) : std::nullopt;
}

std::optional<SystemMemory> parse_proc_meminfo(std::string_view text) {
  std::optional<std::uint64_t> total, available;
  while (!text.empty()) {
    std::string_view line = first_line(text);
    // Drops the line with its line feed; min covers a last line that has none.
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
    const auto number = single_number(value);
    // "MemTotal:  2048 kB" leaves "  2048" here and is stored as 2048 * 1024 = 2097152 bytes. A
    // bad number under one of the two keys makes the whole result absent, while other lines are
    // not parsed.
    if (!number) return std::nullopt;
    *slot = *number * 1024;
  }
  if (!total || !available) return std::nullopt;
  return SystemMemory{*total, *available};
}

std::optional<SystemMemory> read_system_memory() {
  ProcText buffer;
  const auto text = read_proc_file("/proc/meminfo", buffer);
  return text ? parse_proc_meminfo(*text) : std::nullopt;
}

std::optional<std::uint64_t> parse_process_cpu_ticks(std::string_view stat_text) {
  // The command name in parentheses may hold blanks and parentheses: fields follow the last ')'.
  const std::size_t close = stat_text.rfind(')');
  if (close == std::string_view::npos) return std::nullopt;
  std::string_view rest = first_line(stat_text.substr(close + 1));
  // state ppid pgrp session tty_nr tpgid flags minflt cminflt majflt cmajflt utime stime
  std::array<std::string_view, 13> words;
  std::size_t at = 0;
  for (std::string_view& word : words) {
    at = rest.find_first_not_of(' ', at);
    if (at == std::string_view::npos) return std::nullopt;
    const std::size_t end = std::min(rest.find(' ', at), rest.size());
    word = rest.substr(at, end - at);
    at = end;
  }
  std::uint64_t ticks = 0;
  // utime and stime. In "7 (a) b) S 1 7 7 0 -1 4 10 0 2 0 30 12" the words after the last
  // parenthesis put 30 and 12 at indices 11 and 12, so the result is 42.
  for (std::string_view word : {words[11], words[12]}) {
    const auto value = single_number(word);
    if (!value) return std::nullopt;
    ticks += *value;
  }
  return ticks;
}

std::optional<std::uint64_t> read_process_cpu_ticks() {
  ProcText buffer;
  const auto text = read_proc_file("/proc/self/stat", buffer);
  return text ? parse_process_cpu_ticks(*text) : std::nullopt;
}

std::optional<std::uint64_t> read_process_resident_bytes() {
  ProcText buffer;
  const auto text = read_proc_file("/proc/self/statm", buffer);
  if (!text) return std::nullopt;
  std::array<std::uint64_t, 2> fields{};
  const auto count = numbers(first_line(*text), fields);
  if (!count || *count < 2) return std::nullopt;
  // The second field is the resident size in pages: 300 pages of 4096 bytes give 1228800.
  return fields[1] * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace platform
