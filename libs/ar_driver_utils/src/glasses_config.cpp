/*
 * Reads the glasses options from JSON text, passing reader errors through.
 */
#include "ar_driver_utils/glasses_config.h"

namespace ar_driver_utils {

json::Result<GlassesConfig> parse_glasses_config(std::string_view text) {
  return json::from_json<GlassesConfig>(text);
}

}  // namespace ar_driver_utils
