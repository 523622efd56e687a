#pragma once

// The per-user key-value preferences file: one JSON object of booleans, integers, texts and
// lists of texts. Every key is read into memory when the store opens; writes change the copy at
// once and reach the file on the next `save` (atomically: a new file renamed over the old one).

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tarn::app {

using PreferenceValue = std::variant<bool, std::int64_t, std::string, std::vector<std::string>>;
using PreferenceValues = std::map<std::string, PreferenceValue>;

// The values in the file's bytes, or why they are no store.
std::expected<PreferenceValues, std::string> read_preferences(std::string_view text);
// The file's bytes for the values: keys in order, laid out for reading, a line break at the end.
std::string preferences_text(const PreferenceValues& values);

class PreferencesStore {
 public:
  // Opens the file; a missing file is an empty store. A file that does not read as a store (or is
  // larger than kLargestFile) is kept beside it as "<name>.damaged"; one that cannot be read at
  // all (no access, a folder, a FIFO) stays where it is. Either way the store starts empty and
  // `open_problem` says why.
  explicit PreferencesStore(std::filesystem::path file);

  // Preferences are small: a larger file is damaged, and reading it would hold the UI.
  static constexpr std::size_t kLargestFile = 16 * 1024 * 1024;

  const std::optional<std::string>& open_problem() const { return open_problem_; }
  // Where a damaged file was kept.
  const std::optional<std::filesystem::path>& damaged_copy() const { return damaged_copy_; }
  const std::filesystem::path& file() const { return file_; }

  const PreferenceValue* find(std::string_view key) const;
  void set(std::string_view key, PreferenceValue value);
  void remove(std::string_view key);
  bool dirty() const { return dirty_; }

  std::expected<void, std::string> save();

 private:
  std::filesystem::path file_;
  std::map<std::string, PreferenceValue, std::less<>> values_;
  std::optional<std::string> open_problem_;
  std::optional<std::filesystem::path> damaged_copy_;
  bool dirty_ = false;
};

}  // namespace tarn::app
