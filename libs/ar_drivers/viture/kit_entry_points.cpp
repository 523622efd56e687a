/*
 * Loads the kit library and resolves its entry points by name; a missing one does not fail the
 * load, only its later calls.
 */
#include "viture/kit_entry_points.h"

namespace ar_drivers::viture {

std::expected<VitureKit, std::string> VitureKit::load(const std::string& library_path) {
  auto library = platform::DynamicLibrary::open(library_path);
  if (!library) return std::unexpected(std::move(library.error()));
  KitEntryPoints entry_points;
  entry_points.for_each([&](auto& entry) { entry.resolve(*library); });
  return VitureKit(std::move(*library), std::move(entry_points));
}

}  // namespace ar_drivers::viture
