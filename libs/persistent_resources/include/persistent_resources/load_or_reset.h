#pragma once

// The one rule by which the engine creates its settings resources: build the resource from its
// file in the storage folder; when that fails, say so and build once more; when that fails too,
// the program cannot start.

#include <filesystem>
#include <string>
#include <string_view>

#include "persistent_resources/persistent.h"

namespace persistent_resources {

namespace detail {
// Prints "Failed to load persistent data: " and the error on standard output. A file that is not
// a document of its record is deleted ("Deleted Persistent file: " and the path), one over the
// size cap moved aside ("Kept oversized persistent file as: " and its new path); a file the
// system cannot read is kept, so the second attempt meets it again.
void report_load_failure(const std::filesystem::path& path, const PersistenceError& error);
}  // namespace detail

// The file "<name>.json" in the folder, pretty JSON, loaded and revertible. When the file cannot
// be loaded the default replaces it; when even that fails the program stops with "failed to
// initialize persistent data: " and the error.
template <class R>
Persistent<R> load_persistent_or_reset(const std::filesystem::path& storage_dir,
                                       std::string_view name, const R& default_value) {
  const std::filesystem::path path = storage_dir / (std::string(name) + ".json");
  const auto build = [&] {
    return Persistent<R>::builder()
        .name(name)
        .format(StorageFormat::JsonPretty)
        .path(path)
        .default_value(default_value)
        .revertible(true)
        .build_persistent();
  };
  auto first = build();
  if (first) return std::move(*first);
  detail::report_load_failure(path, first.error());
  auto second = build();
  if (second) return std::move(*second);
  detail::stop("failed to initialize persistent data: " + second.error().debug_text());
}

}  // namespace persistent_resources
