#pragma once

// Moving the system pointer by a number of pixels, as the mouse pose output needs it. The one
// implementation injects relative motion through XTest on its own X connection.

#include <expected>
#include <memory>
#include <string>

namespace orvale::ar_server_plugins {

class RelativePointer {
 public:
  virtual ~RelativePointer() = default;
  virtual std::expected<void, std::string> move_by(int dx, int dy) = 0;
};

// On the display of DISPLAY; the reason when there is none or it has no XTest.
std::expected<std::unique_ptr<RelativePointer>, std::string> open_xtest_pointer();

}  // namespace orvale::ar_server_plugins
