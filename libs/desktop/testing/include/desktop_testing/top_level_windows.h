#pragma once

// The test display's top-level windows as a window manager sees them: found by title, and sent
// the close request a window manager sends when the user closes one. Xlib stays out of this
// header: its macros (None, Bool) clash with GoogleTest's names.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace desktop::testing {

class TopLevelWindows {
 public:
  // A connection to `display` (":N"), or to DISPLAY when empty; false when there is none.
  explicit TopLevelWindows(const std::string& display = {});
  ~TopLevelWindows();
  TopLevelWindows(const TopLevelWindows&) = delete;
  TopLevelWindows& operator=(const TopLevelWindows&) = delete;
  explicit operator bool() const;

  // A mapped top-level window with this title.
  std::optional<std::uint64_t> find(const std::string& title);
  // WM_DELETE_WINDOW of WM_PROTOCOLS.
  void request_close(std::uint64_t window);

 private:
  struct Connection;
  std::unique_ptr<Connection> connection_;
};

}  // namespace desktop::testing
