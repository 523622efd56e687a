#pragma once

// The GPU check: how many graphics adapters each back end finds, printed as one JSON line.

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <thread>

#include "json/json.h"

namespace orvale::data {

struct GpuCheckReport {
  std::uint32_t dx12_adapters = 0;
  std::uint32_t vulkan_adapters = 0;
};

// {"dx12_adapters":N,"vulkan_adapters":M}
std::string gpu_check_line(const GpuCheckReport& report);

// One count running on a thread of its own, joined when the count goes.
class AdapterCount {
 public:
  // Throws std::system_error when no thread can be started.
  AdapterCount(const char* thread_name, std::function<std::uint32_t()> count);
  AdapterCount(const AdapterCount&) = delete;
  AdapterCount& operator=(const AdapterCount&) = delete;
  ~AdapterCount();

  // The count, or nothing when it is not in within `limit` (counted from this call).
  std::optional<std::uint32_t> wait_for(std::chrono::milliseconds limit);
  bool finished() const;

 private:
  std::shared_future<std::uint32_t> result_;
  std::thread thread_;
};

// Physical devices of a Vulkan instance made for the count; 0 when there is no Vulkan.
std::uint32_t count_vulkan_adapters();

inline constexpr std::chrono::seconds kAdapterCountLimit{2};

// Prints the report on standard output. A count still running after its time limit is 0, and
// the process then ends at once, without waiting for it.
void run_gpu_check();

}  // namespace orvale::data

template <>
struct json::Describe<orvale::data::GpuCheckReport> {
  using T = orvale::data::GpuCheckReport;
  static constexpr std::string_view name = "GpuCheckReport";
  static constexpr auto fields = std::tuple{json::field("dx12_adapters", &T::dx12_adapters),
                                            json::field("vulkan_adapters", &T::vulkan_adapters)};
};
