#pragma once

// The UI start-up's two steps with the native library, on the UI's own loop: load and start
// <program folder>/libbrisel.so (the process's NativeLib), then ask it for the log folder. Each
// waits for the library's answer with the loop running, at most kStartUpTimeout.

#include <chrono>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "native_bridge/event_loop.h"

namespace tarn::native {

inline constexpr const char* kLibraryFile = "libbrisel.so";
inline constexpr std::chrono::seconds kStartUpTimeout{10};

// The error's text when the library cannot be loaded, is stale or does not start.
std::expected<void, std::string> start_native_library(const std::filesystem::path& program_folder,
                                                      EventLoop& loop);
// None when the library names none, or cannot answer.
std::optional<std::string> native_log_path(EventLoop& loop);

}  // namespace tarn::native
