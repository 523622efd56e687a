#include <fmt/format.h>

#include "desktop/display_settings.h"

namespace desktop {

std::string debug_text(DisplayChangeCode code) {
  return fmt::format("DISP_CHANGE({})", code.value);
}

}  // namespace desktop
