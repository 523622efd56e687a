#pragma once

// The test display as a window manager sees it: top-level windows found by title, and the
// close request a window manager sends when the user closes one.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tarn::runner {

class XDisplay {
 public:
  XDisplay();
  ~XDisplay();
  explicit operator bool() const;

  // A mapped top-level window with this title.
  std::optional<std::uint64_t> find(const std::string& title);
  void request_close(std::uint64_t window);

 private:
  struct Connection;
  std::unique_ptr<Connection> connection_;
};

}  // namespace tarn::runner
