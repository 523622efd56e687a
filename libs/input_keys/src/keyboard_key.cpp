#include "input_keys/keyboard_key.h"

#include <algorithm>
#include <array>

#include "variant_form.h"

namespace input_keys {
namespace {

constexpr std::array<std::string_view, kNamedKeyCount + 1> kKeyNames = {
    "Unidentified",
#define INPUT_KEYS_NAME(key) #key,
    INPUT_KEYS_NAMED_KEYS(INPUT_KEYS_NAME)
#undef INPUT_KEYS_NAME
};

// The named keys ordered by name, for lookups by binary search.
constexpr std::array<KeyCode, kNamedKeyCount> kCodesByName = [] {
  std::array<KeyCode, kNamedKeyCount> codes{};
  for (std::size_t i = 0; i < kNamedKeyCount; ++i)
    codes[i] = static_cast<KeyCode>(i + 1);
  std::ranges::sort(codes, {},
                    [](KeyCode code) { return kKeyNames[static_cast<std::size_t>(code)]; });
  return codes;
}();

constexpr std::array<std::string_view, 5> kPlatformNames = {"Unidentified", "Android", "MacOS",
                                                            "Windows", "Xkb"};

using Platform = NativeKeyCode::Platform;

bool has_narrow_code(Platform platform) {
  return platform == Platform::MacOS || platform == Platform::Windows;
}

}  // namespace

std::string_view key_name(KeyCode code) {
  return kKeyNames[static_cast<std::size_t>(code)];
}

std::optional<KeyboardKey> key_from_name(std::string_view name) {
  const auto* found = std::ranges::lower_bound(kCodesByName, name, {}, [](KeyCode code) {
    return kKeyNames[static_cast<std::size_t>(code)];
  });
  if (found == kCodesByName.end() || key_name(*found) != name) return std::nullopt;
  return KeyboardKey(*found);
}

}  // namespace input_keys

namespace json {

using input_keys::KeyboardKey;
using input_keys::KeyCode;
using input_keys::NativeKeyCode;

Result<void> Codec<NativeKeyCode>::read(Reader& reader, NativeKeyCode& out) {
  const auto index = input_keys::detail::read_variant(
      reader, input_keys::kPlatformNames, [](std::size_t i) { return i != 0; },
      [&](std::size_t i) -> Result<void> {
        const auto platform = static_cast<input_keys::Platform>(i);
        if (input_keys::has_narrow_code(platform)) {
          std::uint16_t code = 0;
          if (auto read = Codec<std::uint16_t>::read(reader, code); !read) return read;
          out = platform == input_keys::Platform::MacOS ? NativeKeyCode::mac_os(code)
                                                        : NativeKeyCode::windows(code);
        } else {
          std::uint32_t code = 0;
          if (auto read = Codec<std::uint32_t>::read(reader, code); !read) return read;
          out = platform == input_keys::Platform::Android ? NativeKeyCode::android(code)
                                                          : NativeKeyCode::xkb(code);
        }
        return {};
      });
  if (!index) return fail(std::move(index.error()));
  if (*index == 0) out = NativeKeyCode();
  return {};
}

void Codec<NativeKeyCode>::write(Writer& writer, const NativeKeyCode& native) {
  const auto name = input_keys::kPlatformNames[static_cast<std::size_t>(native.platform())];
  if (native.platform() == input_keys::Platform::Unidentified) {
    writer.string(name);
  } else {
    input_keys::detail::write_newtype(writer, name, native.code());
  }
}

void Codec<NativeKeyCode>::debug(std::string& out, const NativeKeyCode& native) {
  const auto name = input_keys::kPlatformNames[static_cast<std::size_t>(native.platform())];
  if (native.platform() == input_keys::Platform::Unidentified) {
    out += name;
  } else {
    input_keys::detail::debug_newtype(out, name, native.code());
  }
}

Result<void> Codec<KeyboardKey>::read(Reader& reader, KeyboardKey& out) {
  NativeKeyCode native;
  const auto index = input_keys::detail::read_variant(
      reader, input_keys::kKeyNames, [](std::size_t i) { return i == 0; },
      [&](std::size_t) { return Codec<NativeKeyCode>::read(reader, native); });
  if (!index) return fail(std::move(index.error()));
  out = *index == 0 ? KeyboardKey::unidentified(native) : KeyboardKey(static_cast<KeyCode>(*index));
  return {};
}

void Codec<KeyboardKey>::write(Writer& writer, const KeyboardKey& key) {
  if (key.code() == KeyCode::Unidentified) {
    input_keys::detail::write_newtype(writer, input_keys::key_name(key), key.native());
  } else {
    writer.string(input_keys::key_name(key));
  }
}

void Codec<KeyboardKey>::debug(std::string& out, const KeyboardKey& key) {
  if (key.code() == KeyCode::Unidentified) {
    input_keys::detail::debug_newtype(out, input_keys::key_name(key), key.native());
  } else {
    out += input_keys::key_name(key);
  }
}

}  // namespace json
