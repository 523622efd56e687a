/*
 * Replaces a file's contents as one step, so that a reader finds either the old bytes or the new
 * ones. The bytes go to a temporary file in the target's own folder, which keeps the rename within
 * one file system; they are flushed and closed before the rename and the folder is flushed after
 * it. A failure at a step before the rename leaves the target alone and lets the temporary's
 * destructor delete its file. Temporaries left by a process that ended midway are found again by
 * their name pattern.
 */
#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/unique_fd.h"

namespace platform {
namespace {

// Must directly follow the failed call, before another call can change errno. In a return
// statement it runs before the local destructors, so their unlink and close cannot disturb it.
std::unexpected<std::error_code> last_error() {
  return std::unexpected(std::error_code(errno, std::generic_category()));
}

// A new file beside the target that is removed again unless it was renamed into place.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::filesystem::path& target)
      : path_template_(
            (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string()),
        fd_(::mkostemp(path_template_.data(), O_CLOEXEC)),
        created_(fd_.get() >= 0) {}
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (created_ && !renamed_) ::unlink(path_template_.c_str());
  }

  UniqueFd& fd() { return fd_; }
  bool rename_to(const std::filesystem::path& target) {
    renamed_ = ::rename(path_template_.c_str(), target.c_str()) == 0;
    return renamed_;
  }

 private:
  // Has to stay declared before fd_: members are initialised in this order, and mkostemp writes
  // the name it chose into this string.
  std::string path_template_;
  UniqueFd fd_;
  bool created_;
  bool renamed_ = false;
};

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// mkostemp's suffix: six letters or digits.
bool is_temporary_suffix(std::string_view suffix) {
  return suffix.size() == 6 && std::ranges::all_of(suffix, [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
         });
}

// The permissions the file already has, or those of a new file.
mode_t permissions_for(const std::filesystem::path& target) {
  // Follows symbolic links and keeps the set-id and sticky bits as well. A failed stat counts as a
  // new file.
  struct stat existing {};
  if (::stat(target.c_str(), &existing) == 0) return existing.st_mode & 07777;
  return 0644;
}

// Best effort: the new contents are in place whether or not the folder's entry reaches the disk.
void sync_folder(const std::filesystem::path& folder) {
  UniqueFd dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
}

}  // namespace

std::expected<void, std::error_code> write_file_atomically(const std::filesystem::path& file,
                                                           std::string_view bytes) {
  TemporaryFile temporary(file);
  if (temporary.fd().get() < 0) return last_error();
  if (!write_all(temporary.fd().get(), bytes)) return last_error();
  // mkostemp creates the file as 0600, so without this step the rename would narrow the target's
  // permissions.
  if (::fchmod(temporary.fd().get(), permissions_for(file)) != 0) return last_error();
  if (::fsync(temporary.fd().get()) != 0) return last_error();
  // Closed by hand because the destructor could not report a late write error.
  if (!temporary.fd().close()) return last_error();
  if (!temporary.rename_to(file)) return last_error();
  sync_folder(file.parent_path());
  return {};
}

std::size_t remove_leftover_temporaries(const std::filesystem::path& file) {
  const std::string prefix = "." + file.filename().string() + ".";
  std::error_code error;
  std::filesystem::directory_iterator entries(
      file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path(), error);
  if (error) return 0;
  std::size_t removed = 0;
  for (const auto& entry : entries) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(prefix) ||
        !is_temporary_suffix(std::string_view(name).substr(prefix.size())))
      continue;
    // is_regular_file follows links, so a link to a regular file needs the second test to be left
    // alone.
    if (!entry.is_regular_file(error) || entry.is_symlink(error)) continue;
    if (::unlink(entry.path().c_str()) == 0) ++removed;
  }
  return removed;
}

}  // namespace platform
