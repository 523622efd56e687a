/*
 * Installs updates beside the running version and goes back when a new one does not start. The
 * shared state lives on disk, in the `current` link and the state file; an object holds just the
 * root path, so launcher and program can each use their own. install() prepares a folder, records
 * the state and then switches the link; before_launch() stamps the first start and enforces the
 * deadline. The state file then goes away through report_healthy_start() or give_up_on(). Steps
 * are ordered so that a process killed between two of them leaves something the next launch can
 * sort out.
 */
#include "installed_layout/installed_layout.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include <nlohmann/json.hpp>
#include <system_error>

#include "archive_utils/folder_install.h"
#include "archive_utils/tar_extract.h"
#include "platform/atomic_file.h"

namespace installed_layout {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The link target is relative to the root, and what follows this prefix is the version:
// "versions/1.5.0" names 1.5.0.
constexpr const char* kVersionsLink = "versions/";

std::string error_text(const std::error_code& error) {
  return fmt::format("{} (os error {})", error.message(), error.value());
}

// A file that cannot be opened gives an empty text, which the caller's JSON check then refuses.
// Reading stops at 64 KiB, or 16 blocks, and the rest is ignored.
std::string read_text(const fs::path& file) {
  std::string text;
  if (FILE* in = std::fopen(file.c_str(), "rb")) {
    char block[4096];
    for (std::size_t read;
         (read = std::fread(block, 1, sizeof block, in)) > 0 && text.size() < 64 * 1024;) {
      text.append(block, read);
    }
    std::fclose(in);
  }
  return text;
}

// A fresh, unused name "<prefix>XXXXXX" in `folder`.
std::expected<fs::path, std::string> fresh_folder(const fs::path& folder,
                                                  const std::string& prefix) {
  std::string name = (folder / (prefix + "XXXXXX")).string();
  // mkdtemp creates the folder and writes the chosen name over the X's, so `name` must be a
  // writable buffer.
  if (mkdtemp(name.data()) == nullptr)
    return std::unexpected(fmt::format("Cannot make a folder in {}: {}", folder.string(),
                                       error_text({errno, std::generic_category()})));
  return fs::path(name);
}

}  // namespace

// Versions come from callers, the link and the state file and become path components, so a "/"
// must not get through. "1.5.0+rc-2" passes; "../x" and an empty name do not.
bool is_version_name(const std::string& version) {
  if (version.empty() || version == "." || version == ".." || version.size() > 64) return false;
  for (char c : version) {
    const bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                       c == '.' || c == '+' || c == '-' || c == '_';
    if (!plain) return false;
  }
  // A leading dot is reserved for the folders of unfinished installs, which install() deletes on
  // sight.
  return version.front() != '.';
}

std::optional<InstalledLayout> InstalledLayout::at(const fs::path& root) {
  std::error_code error;
  // The link is read, not followed, so its text can be checked before any path is built from it. A
  // link to a version folder that is gone gives no layout.
  const fs::path target = fs::read_symlink(root / "current", error);
  if (error || !target.string().starts_with(kVersionsLink)) return std::nullopt;
  const std::string version = target.string().substr(std::string(kVersionsLink).size());
  if (!is_version_name(version) || !fs::is_directory(root / "versions" / version, error))
    return std::nullopt;
  return InstalledLayout(root);
}

std::optional<InstalledLayout> InstalledLayout::of_program_folder(const fs::path& folder) {
  std::error_code error;
  // Resolving links first makes <root>/current and <root>/versions/1.5.0 the same folder, with the
  // root two levels above it. A version folder that `current` does not name gives no layout.
  const fs::path program = fs::canonical(folder, error);
  if (error || program.parent_path().filename() != "versions") return std::nullopt;
  auto layout = at(program.parent_path().parent_path());
  if (!layout) return std::nullopt;
  const fs::path current = fs::canonical(layout->current_link(), error);
  if (error || current != program) return std::nullopt;
  return layout;
}

std::expected<std::string, std::string> InstalledLayout::current_version() const {
  std::error_code error;
  const fs::path target = fs::read_symlink(current_link(), error);
  if (error) {
    return std::unexpected(
        fmt::format("Cannot read {}: {}", current_link().string(), error_text(error)));
  }
  const std::string text = target.string();
  if (!text.starts_with(kVersionsLink) ||
      !is_version_name(text.substr(std::string(kVersionsLink).size())))
    return std::unexpected(fmt::format("{} names no version: {}", current_link().string(), text));
  return text.substr(std::string(kVersionsLink).size());
}

std::expected<std::optional<UpdateState>, std::string> InstalledLayout::state() const {
  std::error_code error;
  // No file means no update is waiting, which is a normal result; a file that cannot be understood
  // is an error.
  if (!fs::exists(state_file(), error)) return std::nullopt;
  // With exceptions off, broken or empty text parses to a discarded value, which is not an object
  // and so ends in the error below.
  const json value = json::parse(read_text(state_file()), nullptr, false);
  if (!value.is_object() || !value.contains("previous") || !value["previous"].is_string() ||
      !value.contains("installed") || !value["installed"].is_string()) {
    return std::unexpected(fmt::format("{} is no update state", state_file().string()));
  }
  UpdateState state{value["previous"], value["installed"], std::nullopt};
  // Without an integer here the update counts as not yet started, and the next launch stamps it.
  if (value.contains("started_at") && value["started_at"].is_number_integer())
    state.started_at = value["started_at"].get<std::int64_t>();
  // Both names are used as folders under versions/ later on, so they are checked before anyone
  // gets them.
  if (!is_version_name(state.previous) || !is_version_name(state.installed))
    return std::unexpected(fmt::format("{} names no version", state_file().string()));
  return state;
}

std::expected<void, std::string> InstalledLayout::write_state(const UpdateState& state) const {
  json value = {{"previous", state.previous}, {"installed", state.installed}};
  // Leaving the key out is how the file says that the launcher has not started this version yet.
  if (state.started_at) value["started_at"] = *state.started_at;
  if (auto written = platform::write_file_atomically(state_file(), value.dump(2) + "\n");
      !written) {
    return std::unexpected(
        fmt::format("Cannot write {}: {}", state_file().string(), error_text(written.error())));
  }
  return {};
}

std::expected<void, std::string> InstalledLayout::remove_state() const {
  std::error_code error;
  // Removing a file that is already gone is no error, so this can be repeated.
  fs::remove(state_file(), error);
  if (error)
    return std::unexpected(
        fmt::format("Cannot remove {}: {}", state_file().string(), error_text(error)));
  return {};
}

// A link cannot be created over an existing one, so the new one is made in a scratch folder and
// renamed over `current`, which therefore exists at every moment. The scratch folder lies in the
// root because a rename works just within one file system.
std::expected<void, std::string> InstalledLayout::switch_current(const std::string& version) const {
  auto link_folder = fresh_folder(root_, ".current-");
  if (!link_folder) return std::unexpected(link_folder.error());
  const fs::path fresh = *link_folder / "current";
  std::error_code error;
  // The relative target does not resolve from the scratch folder; it does once the link stands in
  // the root.
  fs::create_symlink(fs::path(kVersionsLink) / version, fresh, error);
  if (!error) fs::rename(fresh, current_link(), error);
  // A separate code, so that the cleanup cannot overwrite the result of the switch.
  std::error_code ignored;
  fs::remove_all(*link_folder, ignored);
  if (error) {
    return std::unexpected(fmt::format("Cannot switch {} to {}: {}", current_link().string(),
                                       version, error_text(error)));
  }
  // Syncing the folder makes the rename last through a power cut. The switch has already happened
  // by then, so a failure here is not reported.
  if (int folder = open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folder >= 0) {
    fsync(folder);
    close(folder);
  }
  return {};
}

void InstalledLayout::remove_other_versions(const std::string& keep,
                                            const std::string& keep_too) const {
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(versions(), error)) {
    const std::string name = entry.path().filename().string();
    // After an update from 1.4 to 1.5, a leftover 1.3 goes and 1.4 stays as the version to go back
    // to. A folder that cannot be removed does not fail the install.
    if (name == keep || name == keep_too) continue;
    (void)archive_utils::remove_folder_tree(entry.path());
  }
}

std::expected<void, std::string> InstalledLayout::install(const fs::path& package,
                                                          const std::string& version,
                                                          const InstallLimits& limits) const {
  if (!is_version_name(version))
    return std::unexpected(fmt::format("\"{}\" is no version this layout can hold", version));
  auto running = current_version();
  if (!running) return std::unexpected(running.error());
  // This also protects the running program: further down, an existing folder of the same version
  // is deleted.
  if (*running == version)
    return std::unexpected(fmt::format("Version {} is already the one installed", version));

  // Leftovers of an install that was killed half way.
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(versions(), error)) {
    if (entry.path().filename().string().starts_with("."))
      (void)archive_utils::remove_folder_tree(entry.path());
  }
  // The folder is made inside versions/ so that the later move is a plain rename, and its leading
  // dot marks it for the sweep above if this process dies.
  auto fresh = fresh_folder(versions(), "." + version + "-new-");
  if (!fresh) return std::unexpected(fresh.error());
  // Fits the steps up to the rename. After it the files are under versions/<version>, so the later
  // failures delete that folder instead.
  auto fail = [&](std::string why) -> std::expected<void, std::string> {
    (void)archive_utils::remove_folder_tree(*fresh);
    return std::unexpected(std::move(why));
  };

  if (auto unpacked = archive_utils::extract_tar_to_disk(
          package, *fresh, kPackageFolder,
          {.max_entries = limits.max_entries, .max_unpacked_bytes = limits.max_unpacked_bytes});
      !unpacked) {
    return fail(unpacked.error());
  }
  // Running the program from its temporary folder shows that it starts on this machine, while
  // `current` still names the old version.
  auto answered = program_version(*fresh / "tarnxr", limits.version_check_timeout);
  if (!answered) return fail("The new program cannot be checked: " + answered.error());
  if (*answered != version) {
    return fail(fmt::format("The new program says it is version \"{}\", the feed offered {}",
                            *answered, version));
  }
  // A version that was given up on keeps its folder, and a rename onto a folder with content
  // fails, so it has to go before that version can be installed again.
  if (auto removed = archive_utils::remove_folder_tree(version_folder(version)); !removed)
    return fail(removed.error());
  fs::rename(*fresh, version_folder(version), error);
  if (error)
    return fail(fmt::format("Cannot move the new version in place: {}", error_text(error)));

  // The state comes before the switch. If the process dies in between, the next launch sees that
  // `current` is not the installed version and drops the state. The other way round, the new
  // version would run unwatched with no record of what to go back to.
  if (auto recorded = write_state({*running, version, std::nullopt}); !recorded) {
    (void)archive_utils::remove_folder_tree(version_folder(version));
    return recorded;
  }
  if (auto switched = switch_current(version); !switched) {
    (void)remove_state();
    (void)archive_utils::remove_folder_tree(version_folder(version));
    return switched;
  }
  // Old versions go last, when the new one is in place and the fallback is known.
  remove_other_versions(version, *running);
  return {};
}

std::expected<InstalledLayout::LaunchPlan, std::string> InstalledLayout::before_launch(
    std::chrono::system_clock::time_point now) const {
  auto recorded = state();
  // A state file that makes no sense must not keep the program from starting: it is dropped, and
  // `current` runs without being watched.
  if (!recorded) {
    (void)remove_state();
    return LaunchPlan{.note = recorded.error() + ": removed"};
  }
  if (!*recorded) return LaunchPlan{};
  UpdateState update = **recorded;
  auto running = current_version();
  if (!running) return std::unexpected(running.error());
  // The switch never happened, or was undone by hand: nothing to watch.
  if (*running != update.installed) {
    if (auto removed = remove_state(); !removed) return std::unexpected(removed.error());
    return LaunchPlan{};
  }
  // Wall-clock time is used because the first start is compared with later launches, which are
  // other processes.
  const std::int64_t seconds =
      std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
  if (!update.started_at) {
    update.started_at = seconds;
    // The stamp is written before the program runs, so a first start that crashes or hangs still
    // counts towards the deadline.
    if (auto written = write_state(update); !written) return std::unexpected(written.error());
    return LaunchPlan{.note = fmt::format("Starting version {} for the first time after the "
                                          "update from {}",
                                          update.installed, update.previous),
                      .watch = true};
  }
  // With a first start at second 1000, a launch at 1059 is still watched, and one at 1060 goes
  // back.
  if (seconds - *update.started_at < kHealthyStartDeadline.count())
    return LaunchPlan{.watch = true};
  auto back = give_up_on(update.installed,
                         fmt::format("it did not report a healthy start within {} s of its first "
                                     "start",
                                     kHealthyStartDeadline.count()));
  if (!back) return std::unexpected(back.error());
  // `watch` stays false, because the version that now runs has no state file waiting for its
  // report.
  return LaunchPlan{.note = *back};
}

bool InstalledLayout::unconfirmed(const std::string& version) const {
  auto recorded = state();
  // An unreadable state counts as not waiting.
  return recorded && *recorded && (*recorded)->installed == version;
}

std::expected<std::optional<std::string>, std::string> InstalledLayout::give_up_on(
    const std::string& version, const std::string& why) const {
  // The state is read afresh, since the program may have reported its healthy start after the
  // launcher last looked.
  auto recorded = state();
  if (!recorded) return std::unexpected(recorded.error());
  if (!*recorded || (*recorded)->installed != version) return std::nullopt;
  const std::string previous = (*recorded)->previous;
  std::error_code error;
  // Checked before switching, because otherwise `current` would point to a missing folder and
  // nothing could start.
  if (!fs::is_directory(version_folder(previous), error)) {
    return std::unexpected(
        fmt::format("Version {} failed to start ({}), and version {} is no "
                    "longer there to go back to",
                    version, why, previous));
  }
  // The link goes back first and the state is removed after. If the process dies in between, the
  // next launch finds a version other than the installed one running and clears the state itself;
  // in the reverse order the failed version would stay current with no way back.
  if (auto switched = switch_current(previous); !switched) return std::unexpected(switched.error());
  if (auto removed = remove_state(); !removed) return std::unexpected(removed.error());
  return fmt::format("Version {} failed to start: {}. Back to version {}", version, why, previous);
}

std::expected<void, std::string> InstalledLayout::report_healthy_start(
    const std::string& version) const {
  auto recorded = state();
  if (!recorded) return std::unexpected(recorded.error());
  // With no update waiting, or one to another version, there is nothing to confirm and the call
  // succeeds, so a program may report at every start.
  if (!*recorded || (*recorded)->installed != version) return {};
  return remove_state();
}

}  // namespace installed_layout
