#pragma once

// Shared by the persistence tests: a private home folder, the captured log records of the
// persistence layer, and a small record to persist.

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "json/json.h"
#include "logging_testing/log_capture.h"
#include "platform_testing/scoped_env.h"
#include "platform_testing/temp_dir.h"

namespace persistent_resources::testing {

// A folder under /tmp that stands in for the user's home: HOME and XDG_CONFIG_HOME point into it
// while it lives, so nothing touches the real home.
class TempHome {
 public:
  TempHome()
      : root_("tarn_persistent"),
        home_("HOME", root().string()),
        config_home_("XDG_CONFIG_HOME", config().string()) {}

  const std::filesystem::path& root() const { return root_.path(); }
  std::filesystem::path config() const { return root() / ".config"; }

 private:
  platform::testing::TempDir root_;
  platform::testing::ScopedEnv home_;
  platform::testing::ScopedEnv config_home_;
};

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void write_file(const std::filesystem::path& path, std::string_view contents) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << contents;
}

using logging::testing::LogCapture;
using logging::testing::LogRecord;

inline LogRecord info(std::string message) {
  return {"persistent_resources::persistent", spdlog::level::info, std::move(message)};
}
inline LogRecord error(std::string message) {
  return {"persistent_resources::persistent", spdlog::level::err, std::move(message)};
}
inline LogRecord format_error(std::string message) {
  return {"persistent_resources::format", spdlog::level::err, std::move(message)};
}

struct Sample {
  std::int32_t count = 0;
  std::string label = "none";
  float ratio = 1.0f;
  friend bool operator==(const Sample&, const Sample&) = default;
};

}  // namespace persistent_resources::testing

template <>
struct json::Describe<persistent_resources::testing::Sample> {
  using Sample = persistent_resources::testing::Sample;
  static constexpr std::string_view name = "Sample";
  static constexpr auto fields =
      std::tuple{json::field("count", &Sample::count),
                 json::field("label", &Sample::label, [] { return std::string("none"); }),
                 json::field("ratio", &Sample::ratio, 1.0f)};
};
