#include "app/services/preferences_store.h"

#include <fmt/format.h>

#include <cerrno>
#include <system_error>

#include "json/json.h"
#include "platform/atomic_file.h"
#include "platform/os_error.h"
#include "platform/small_file.h"

template <>
struct json::Codec<tarn::app::PreferenceValue> {
  using Value = tarn::app::PreferenceValue;
  using List = std::vector<std::string>;

  static Result<void> read(Reader& reader, Value& value) {
    auto next = reader.peek();
    if (!next) return fail(reader.error_at_peek("EOF while parsing a value"));
    return read_as(reader, value, *next);
  }

  static void write(Writer& writer, const Value& value) {
    std::visit([&](const auto& held) { Codec<std::decay_t<decltype(held)>>::write(writer, held); },
               value);
  }

  static void debug(std::string& out, const Value& value) {
    std::visit([&](const auto& held) { Codec<std::decay_t<decltype(held)>>::debug(out, held); },
               value);
  }

 private:
  template <class T>
  static Result<void> read_into(Reader& reader, Value& value) {
    T held{};
    if (auto read = Codec<T>::read(reader, held); !read) return read;
    value = std::move(held);
    return {};
  }

  static Result<void> read_as(Reader& reader, Value& value, char first) {
    if (first == 't' || first == 'f') return read_into<bool>(reader, value);
    if (first == '"') return read_into<std::string>(reader, value);
    if (first == '[') return read_into<List>(reader, value);
    if (first == '-' || (first >= '0' && first <= '9'))
      return read_into<std::int64_t>(reader, value);
    return fail(reader.invalid_type("a boolean, an integer, a string or a list of strings"));
  }
};

namespace tarn::app {

std::expected<PreferenceValues, std::string> read_preferences(std::string_view text) {
  auto values = json::from_json<PreferenceValues>(text);
  if (!values) return std::unexpected(values.error().text());
  return std::move(*values);
}

std::string preferences_text(const PreferenceValues& values) {
  return json::to_json(values, json::Layout::Pretty) + '\n';
}

PreferencesStore::PreferencesStore(std::filesystem::path file) : file_(std::move(file)) {
  using Kind = platform::SmallFileError::Kind;
  auto text = platform::read_small_file(file_, kLargestFile);
  if (!text) {
    const platform::SmallFileError& error = text.error();
    switch (error.kind) {
      case Kind::Os:
        if (error.os_error == ENOENT) return;
        open_problem_ = platform::os_error_text(error.os_error);
        return;
      case Kind::NotARegularFile:
        open_problem_ = "not a regular file";
        return;
      case Kind::TooLarge:
        open_problem_ =
            fmt::format("the file has {} bytes, more than a preferences file may have", error.size);
        break;
    }
  } else if (auto values = read_preferences(*text)) {
    values_.insert(values->begin(), values->end());
    return;
  } else {
    open_problem_ = values.error();
  }
  std::error_code ignored;
  auto damaged = file_;
  damaged += ".damaged";
  std::filesystem::rename(file_, damaged, ignored);
  if (!ignored) damaged_copy_ = std::move(damaged);
}

const PreferenceValue* PreferencesStore::find(std::string_view key) const {
  auto found = values_.find(key);
  return found == values_.end() ? nullptr : &found->second;
}

void PreferencesStore::set(std::string_view key, PreferenceValue value) {
  auto found = values_.find(key);
  if (found == values_.end()) {
    values_.emplace(std::string(key), std::move(value));
  } else {
    found->second = std::move(value);
  }
  dirty_ = true;
}

void PreferencesStore::remove(std::string_view key) {
  auto found = values_.find(key);
  if (found == values_.end()) return;
  values_.erase(found);
  dirty_ = true;
}

std::expected<void, std::string> PreferencesStore::save() {
  std::error_code error;
  std::filesystem::create_directories(file_.parent_path(), error);
  if (error) {
    return std::unexpected(fmt::format("cannot create {}: {}", file_.parent_path().string(),
                                       platform::os_error_text(error)));
  }
  const std::string text = preferences_text({values_.begin(), values_.end()});
  if (auto written = platform::write_file_atomically(file_, text); !written) {
    return std::unexpected(fmt::format("cannot write {}: {}", file_.string(),
                                       platform::os_error_text(written.error())));
  }
  dirty_ = false;
  return {};
}

}  // namespace tarn::app
