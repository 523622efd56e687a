#pragma once

// The program's installed form and its updates:
//
//   <root>/tarnxr                   the launcher, which runs current/tarnxr
//   <root>/current -> versions/<v>  the version that runs
//   <root>/versions/<v>/            one whole program folder per version (tarnxr, its libraries,
//                                   brisel, binaries/orvale, data)
//   <root>/update-state.json        while an installed update has not yet started healthily
//   <root>/launcher.log             what the launcher did
//
// An update is unpacked next to the running version, checked, and `current` is switched by the
// rename of a new link. Until the new program reports a healthy start, the state file names the
// version to go back to. The launcher watches the first starts of the new version: when it ends
// in failure before reporting, or has not reported within `kHealthyStartDeadline` of its first
// start, the launcher goes back to the previous version.

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace installed_layout {

// How long a new version has to report a healthy start.
inline constexpr std::chrono::seconds kHealthyStartDeadline{60};

// What the state file holds while an update is unconfirmed.
struct UpdateState {
  std::string previous;
  std::string installed;
  // Seconds since the epoch of the launcher's first start of `installed`; none before it.
  std::optional<std::int64_t> started_at;

  bool operator==(const UpdateState&) const = default;
};

struct InstallLimits {
  std::uint64_t max_unpacked_bytes = std::uint64_t{4} << 30;
  std::size_t max_entries = 100'000;
  // How long the new program may take to answer `--version`.
  std::chrono::milliseconds version_check_timeout{20'000};
};

// The name of a package's top folder.
inline constexpr const char* kPackageFolder = "tarnxr";

class InstalledLayout {
 public:
  // The layout whose `current` version is the folder `program_folder`; none for any other folder
  // (a build tree, a copy run from elsewhere).
  static std::optional<InstalledLayout> of_program_folder(const std::filesystem::path& folder);
  // The layout under `root` when it has a `current` link into its versions.
  static std::optional<InstalledLayout> at(const std::filesystem::path& root);

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path versions() const { return root_ / "versions"; }
  std::filesystem::path current_link() const { return root_ / "current"; }
  std::filesystem::path state_file() const { return root_ / "update-state.json"; }
  std::filesystem::path log_file() const { return root_ / "launcher.log"; }
  std::filesystem::path version_folder(const std::string& version) const {
    return versions() / version;
  }

  // The version `current` names.
  std::expected<std::string, std::string> current_version() const;
  std::expected<std::optional<UpdateState>, std::string> state() const;

  // Unpacks the tar package (top folder "tarnxr/") into a new folder beside the running version,
  // checks that its "tarnxr --version" answers `version`, moves it to versions/<version>, records
  // the state and switches `current` to it; then removes every version folder but the new one and
  // the one it replaces. On failure nothing is switched, the new folder is gone and the running
  // version is as it was.
  std::expected<void, std::string> install(const std::filesystem::path& package,
                                           const std::string& version,
                                           const InstallLimits& limits = {}) const;

  // The launcher's step before it runs `current`: records the first start of a new version, or
  // goes back to the previous one when the new one has not reported a healthy start within the
  // deadline.
  struct LaunchPlan {
    // What happened, for the log.
    std::optional<std::string> note;
    // The version that runs has not yet reported a healthy start: watch it.
    bool watch = false;
  };
  std::expected<LaunchPlan, std::string> before_launch(
      std::chrono::system_clock::time_point now) const;

  // The unconfirmed version `version` failed to start (`why`): back to the previous version.
  // The text says so, for the log; none when `version` was confirmed meanwhile.
  std::expected<std::optional<std::string>, std::string> give_up_on(const std::string& version,
                                                                    const std::string& why) const;
  // Whether an update to `version` still waits for its healthy start.
  bool unconfirmed(const std::string& version) const;

  // Called by a program that started healthily: an unconfirmed update to `version` is confirmed.
  std::expected<void, std::string> report_healthy_start(const std::string& version) const;

 private:
  explicit InstalledLayout(std::filesystem::path root) : root_(std::move(root)) {}

  std::expected<void, std::string> switch_current(const std::string& version) const;
  std::expected<void, std::string> write_state(const UpdateState& state) const;
  std::expected<void, std::string> remove_state() const;
  void remove_other_versions(const std::string& keep, const std::string& keep_too) const;

  std::filesystem::path root_;
};

// A version name that can name a folder: letters, digits and ".+-_", not "." or "..".
bool is_version_name(const std::string& version);

// Runs `program --version` with no shell and returns what it printed, trimmed; an error when it
// cannot start, fails, or takes longer than `timeout` (it is killed then).
std::expected<std::string, std::string> program_version(const std::filesystem::path& program,
                                                        std::chrono::milliseconds timeout);

}  // namespace installed_layout
