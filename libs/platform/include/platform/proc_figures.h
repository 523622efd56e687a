#pragma once

// The process's and the system's CPU and memory figures as /proc tells them, with the parsers
// of the files' texts. Absent when a file cannot be read or does not parse.

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// Clock ticks summed over all cores since boot ("cpu" line of /proc/stat).
struct SystemCpuTicks {
  std::uint64_t total = 0;
  std::uint64_t idle = 0;  // idle and waiting for I/O
};
std::optional<SystemCpuTicks> parse_proc_stat(std::string_view text);
std::optional<SystemCpuTicks> read_system_cpu_ticks();

// /proc/meminfo's MemTotal and MemAvailable, in bytes.
struct SystemMemory {
  std::uint64_t total_bytes = 0;
  std::uint64_t available_bytes = 0;
};
std::optional<SystemMemory> parse_proc_meminfo(std::string_view text);
std::optional<SystemMemory> read_system_memory();

// The process's user and system clock ticks (/proc/self/stat) and its resident set
// (/proc/self/statm, in bytes).
std::optional<std::uint64_t> parse_process_cpu_ticks(std::string_view stat_text);
std::optional<std::uint64_t> read_process_cpu_ticks();
std::optional<std::uint64_t> read_process_resident_bytes();

}  // namespace platform
