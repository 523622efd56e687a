#include <fmt/format.h>

#include "platform/display_settings.h"

namespace platform {

std::string debug_text(DisplayChangeCode code) {
  return fmt::format("DISP_CHANGE({})", code.value);
}

}  // namespace platform
