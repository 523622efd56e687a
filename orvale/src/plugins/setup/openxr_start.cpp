/*
 * Tells an OpenXR start from two independent sources, where a record that names another device
 * kind does not overrule a matching command line.
 */
#include "plugins/setup/openxr_start.h"

#include <algorithm>
#include <cctype>

namespace orvale::plugins::setup {

bool is_openxr_start(const common_kvo::CliArgs& cli, const OrvaleArgs& args) {
  if (cli.ar_device &&
      std::holds_alternative<ar_driver_utils::device_kind::OpenXR>(*cli.ar_device)) {
    return true;
  }
  // Only the argument's characters are lowered, so the literal must stay in lower case.
  return args.ar_device_type &&
         std::ranges::equal(*args.ar_device_type, std::string_view("openxr"), [](char a, char b) {
           // tolower is undefined for negative values, which a plain char can hold; hence the
           // cast.
           return std::tolower(static_cast<unsigned char>(a)) == b;
         });
}

}  // namespace orvale::plugins::setup
