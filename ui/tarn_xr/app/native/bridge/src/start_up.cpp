#include "native_bridge/start_up.h"

#include "native_bridge/native_lib.h"

namespace tarn::native {

std::expected<void, std::string> start_native_library(const std::filesystem::path& program_folder,
                                                      EventLoop& loop) {
  NativeLib& lib = NativeLib::instance();
  auto started = wait(lib.init(program_folder / kLibraryFile, loop), loop, kStartUpTimeout);
  if (!started) return std::unexpected(started.error().text());
  return {};
}

std::optional<std::string> native_log_path(EventLoop& loop) {
  auto folder = wait(NativeLib::instance().api().getLogPath(), loop, kStartUpTimeout);
  if (!folder) return std::nullopt;
  return *folder;
}

}  // namespace tarn::native
