#pragma once

// Persistent<R>: one settings record held in memory and tied to one file. It loads the file (or
// writes the default when there is none), saves, reverts to the default and reloads on request;
// every file operation logs its outcome under "persistent_resources::persistent" and returns it.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "persistent_resources/log_targets.h"
#include "persistent_resources/storage.h"
#include "platform/atomic_file.h"

namespace persistent_resources {

namespace detail {
// Ends the program with the message on standard error.
[[noreturn]] void stop(std::string_view message);
}  // namespace detail

template <class R>
class PersistentBuilder;

template <class R>
class Persistent {
 public:
  static PersistentBuilder<R> builder();

  // Only the builder calls this (build_persistent). With `loaded` the value is read from the file
  // or, when there is no file, is a copy of the default written there; with `revertible` the
  // default is kept for later reverts.
  static Persisted<Persistent> create(std::string_view name, StorageFormat format, Storage storage,
                                      bool loaded, R default_value, bool revertible,
                                      bool revert_to_default_on_deserialization_errors);

  const std::string& name() const { return name_; }
  StorageFormat format() const { return format_; }
  const Storage& storage() const { return storage_; }
  bool is_loaded() const { return value_.has_value(); }
  bool is_revertible() const { return default_ != nullptr; }

  const R& get() const {
    if (!value_) detail::stop(fmt::format("tried to get unloaded {}", name_));
    return *value_;
  }
  // Changes reach the file only through persist().
  R& get_mut() {
    if (!value_) detail::stop(fmt::format("tried to get unloaded {} mutably", name_));
    return *value_;
  }

  // Runs change(value&) and saves; a failed save keeps the change in memory.
  template <class Change>
  Persisted<void> update(Change&& change) {
    if (!value_) detail::stop(fmt::format("tried to update unloaded {}", name_));
    std::forward<Change>(change)(*value_);
    return persist();
  }

  // Replaces the value and saves it.
  Persisted<void> set(R value) {
    value_ = std::move(value);
    return persist();
  }

  Persisted<void> persist();
  // Writes the default to the file and, when a value is held, replaces it by a copy.
  Persisted<void> revert_to_default();
  Persisted<void> revert_to_default_in_memory();
  // Reads the file again; on failure the value stays as it was.
  Persisted<void> reload();

 private:
  Persistent(std::string name, StorageFormat format, Storage storage, bool revert_on_errors)
      : name_(std::move(name)),
        format_(format),
        storage_(std::move(storage)),
        revert_on_errors_(revert_on_errors) {}

  void require_revertible() const {
    if (!default_) detail::stop(fmt::format("tried to revert non-revertible {}", name_));
  }
  // Exactly what reading a file written from the default gives.
  Persisted<R> copy_of_default() const {
    return deserialize<R>(format_, name_, serialize(format_, *default_));
  }

  std::string name_;
  StorageFormat format_;
  Storage storage_;
  std::optional<R> value_;
  std::unique_ptr<R> default_;
  bool revert_on_errors_;
};

// Collects a resource's settings; name, format, path and default are required.
template <class R>
class PersistentBuilder {
 public:
  PersistentBuilder name(std::string_view name) && {
    name_ = std::string(name);
    return std::move(*this);
  }
  PersistentBuilder format(StorageFormat format) && {
    format_ = format;
    return std::move(*this);
  }
  PersistentBuilder path(std::filesystem::path path) && {
    path_ = std::move(path);
    return std::move(*this);
  }
  PersistentBuilder default_value(R value) && {
    default_ = std::move(value);
    return std::move(*this);
  }
  PersistentBuilder loaded(bool loaded) && {
    loaded_ = loaded;
    return std::move(*this);
  }
  PersistentBuilder revertible(bool revertible) && {
    revertible_ = revertible;
    return std::move(*this);
  }
  PersistentBuilder revert_to_default_on_deserialization_errors(bool revert) && {
    revert_on_errors_ = revert;
    return std::move(*this);
  }

  // Checks the required settings, resolves the path to its canonical form when the file exists
  // already, and creates the resource.
  Persisted<Persistent<R>> build_persistent() && {
    if (!name_) detail::stop("persistent resource name is not set");
    if (!format_) detail::stop("persistent resource format is not set");
    if (!path_) detail::stop("persistent resource path is not set");
    if (!default_) detail::stop("persistent resource default is not set");
    std::error_code error;
    if (auto canonical = std::filesystem::canonical(*path_, error); !error) path_ = canonical;
    return Persistent<R>::create(*name_, *format_, Storage{std::move(*path_)}, loaded_,
                                 std::move(*default_), revertible_, revert_on_errors_);
  }

 private:
  std::optional<std::string> name_;
  std::optional<StorageFormat> format_;
  std::optional<std::filesystem::path> path_;
  std::optional<R> default_;
  bool loaded_ = true;
  bool revertible_ = false;
  bool revert_on_errors_ = false;
};

template <class R>
PersistentBuilder<R> Persistent<R>::builder() {
  return PersistentBuilder<R>();
}

template <class R>
Persisted<Persistent<R>> Persistent<R>::create(std::string_view name, StorageFormat format,
                                               Storage storage, bool loaded, R default_value,
                                               bool revertible, bool revert_on_errors) {
  if (revert_on_errors && !revertible) {
    detail::stop(
        "revert to default on deserialization errors is set for a non-revertible persistent "
        "resource");
  }
  Persistent resource(std::string(name), format, std::move(storage), revert_on_errors);
  const std::string& id = resource.name_;
  const std::string where = resource.storage_.text();
  auto& log = persistent_log();

  if (const std::size_t removed = platform::remove_leftover_temporaries(resource.storage_.path)) {
    log.info("removed {} unfinished save(s) of {} beside {}", removed, id, where);
  }
  if (!resource.storage_.path_exists()) {
    if (auto made = resource.storage_.create_parent_dir(); !made) {
      log.error("failed to create the parent directory for {} at {}: {}", id, where, made.error());
      return std::unexpected(std::move(made.error()));
    }
    if (auto written = resource.storage_.write(format, default_value); !written) {
      log.error("failed to save default {} to {}: {}", id, where, written.error());
      return std::unexpected(std::move(written.error()));
    }
    log.info("saved default {} to {}", id, where);
    resource.default_ = std::make_unique<R>(std::move(default_value));
    if (loaded) {
      auto copy = resource.copy_of_default();
      if (!copy) {
        log.error("failed to clone default {} due to a deserialization error", id);
        return std::unexpected(std::move(copy.error()));
      }
      resource.value_ = std::move(*copy);
    }
    if (!revertible) resource.default_.reset();
    return resource;
  }

  if (revertible) resource.default_ = std::make_unique<R>(std::move(default_value));
  if (!loaded) return resource;
  auto value = resource.storage_.template read<R>(id, format);
  if (value) {
    log.info("loaded {} from {}", id, where);
    resource.value_ = std::move(*value);
    return resource;
  }
  if (value.error().is_filesystem()) {
    log.error("failed to load {} from {}: {}", id, where, value.error());
    return std::unexpected(std::move(value.error()));
  }
  log.error("failed to load {} from {} due to a deserialization error", id, where);
  if (!revert_on_errors) return std::unexpected(std::move(value.error()));
  if (const auto aside = resource.storage_.move_aside_if_oversized())
    log.warn("kept the oversized {} as {}", id, aside->string());
  log.info("attempting to revert {} to default in {} automatically", id, where);
  if (!resource.revert_to_default()) return std::unexpected(std::move(value.error()));
  if (!resource.revert_to_default_in_memory()) return std::unexpected(std::move(value.error()));
  return resource;
}

template <class R>
Persisted<void> Persistent<R>::persist() {
  if (!value_) detail::stop(fmt::format("tried to save unloaded {}", name_));
  if (auto written = storage_.write(format_, *value_); !written) {
    persistent_log().error("failed to save new {} to {}: {}", name_, storage_.text(),
                           written.error());
    return written;
  }
  persistent_log().info("saved new {} to {}", name_, storage_.text());
  return {};
}

template <class R>
Persisted<void> Persistent<R>::revert_to_default() {
  require_revertible();
  if (auto written = storage_.write(format_, *default_); !written) {
    persistent_log().error("failed to revert {} to default in {}: {}", name_, storage_.text(),
                           written.error());
    return written;
  }
  persistent_log().info("reverted {} to default in {}", name_, storage_.text());
  if (value_) return revert_to_default_in_memory();
  return {};
}

template <class R>
Persisted<void> Persistent<R>::revert_to_default_in_memory() {
  require_revertible();
  auto copy = copy_of_default();
  if (!copy) {
    persistent_log().error(
        "failed to revert {} to default in memory due to a deserialization error", name_);
    return std::unexpected(std::move(copy.error()));
  }
  value_ = std::move(*copy);
  persistent_log().info("reverted {} to default in memory", name_);
  return {};
}

template <class R>
Persisted<void> Persistent<R>::reload() {
  auto value = storage_.template read<R>(name_, format_);
  if (value) {
    value_ = std::move(*value);
    persistent_log().info("reloaded {} from {}", name_, storage_.text());
    return {};
  }
  if (value.error().is_filesystem()) {
    persistent_log().error("failed to reload {} from {}: {}", name_, storage_.text(),
                           value.error());
    return std::unexpected(std::move(value.error()));
  }
  persistent_log().error("failed to reload {} from {} due to a deserialization error", name_,
                         storage_.text());
  if (!revert_on_errors_) return std::unexpected(std::move(value.error()));
  persistent_log().info("attempting to revert {} to default in {} automatically", name_,
                        storage_.text());
  if (!revert_to_default()) return std::unexpected(std::move(value.error()));
  return {};
}

}  // namespace persistent_resources
