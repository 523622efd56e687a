/*
 * Reports a failed load and gets the file out of the way, by renaming or deleting it. Filesystem
 * errors leave it in place.
 */
#include "persistent_resources/load_or_reset.h"

#include <unistd.h>

#include "logging/print_line.h"

namespace persistent_resources::detail {

void report_load_failure(const std::filesystem::path& path, const PersistenceError& error) {
  logging::print_line("Failed to load persistent data: " + error.text());
  if (error.is_filesystem()) return;
  // Tried before unlink, so an oversized file is renamed and not deleted.
  if (const auto aside = Storage{path}.move_aside_if_oversized()) {
    logging::print_line("Kept oversized persistent file as: " + aside->string());
    return;
  }
  if (::unlink(path.c_str()) == 0) {
    logging::print_line("Deleted Persistent file: " + path.string());
  }
}

}  // namespace persistent_resources::detail
