/*
 * Keeps a set of OpenXR extension names as one bit for each name in the OpenXR registry plus a
 * list of strings for the rest. from_names sorts names into the two parts and names() turns them
 * back into NUL-terminated registry names followed by the others. The set operations work on the
 * bits with bitwise logic and on the strings through common_others.
 */
#include "openxr_binding/extensions.h"

#include <algorithm>
#include <array>
#include <optional>
#include <unordered_set>

#include <openxr/openxr_reflection.h>

#include "log_target.h"
#include "utf8/utf8.h"

namespace openxr_binding {
namespace {

// Turns each registry entry into its name as text, without a NUL. The position in the array is
// also the bit number in flags_, so both follow the order of the registry list.
#define TARN_XR_EXTENSION_NAME(name, number) std::string_view{#name},
constexpr std::array registry_names{XR_LIST_EXTENSIONS(TARN_XR_EXTENSION_NAME)};
#undef TARN_XR_EXTENSION_NAME
// names() indexes the array with every number below registry_size, so the two sizes must agree.
static_assert(registry_names.size() == OxrExtensionSet::registry_size);

std::optional<std::size_t> registry_index(std::string_view name) {
  const auto found = std::ranges::find(registry_names, name);
  if (found == registry_names.end()) return std::nullopt;
  return static_cast<std::size_t>(found - registry_names.begin());
}

// The names of `names` that occur in `among`, once each.
std::vector<std::string> common_others(const std::vector<std::string>& names,
                                       const std::vector<std::string>& among, bool in_among) {
  const std::unordered_set<std::string> lookup(among.begin(), among.end());
  std::unordered_set<std::string> seen;
  std::vector<std::string> result;
  for (const auto& name : names) {
    // With names {a, b, a} and among {b}, in_among true gives {b} and false gives {a}; seen drops
    // the second a, and the order of names is kept.
    if (lookup.contains(name) == in_among && seen.insert(name).second) result.push_back(name);
  }
  return result;
}

}  // namespace

std::span<const std::string_view> registry_extension_names() {
  return registry_names;
}

OxrExtensionSet OxrExtensionSet::from_names(std::span<const std::string> names) {
  OxrExtensionSet set;
  for (const auto& name : names) {
    // A registry name counts with or without its NUL, as the runtime and the caller write it.
    const std::string_view bare = !name.empty() && name.back() == '\0'
                                      ? std::string_view(name).substr(0, name.size() - 1)
                                      : std::string_view(name);
    if (const auto index = registry_index(bare)) {
      set.flags_.set(*index);
    } else {
      // An unknown name is stored as it came, including a NUL, so the same text with and without
      // one counts as two different names.
      set.other_.push_back(name);
    }
  }
  return set;
}

OxrExtensionSet OxrExtensionSet::of(std::initializer_list<std::string_view> registry_names) {
  OxrExtensionSet set;
  for (const auto name : registry_names)
    set.enable(name);
  return set;
}

bool OxrExtensionSet::enabled(std::string_view registry_name) const {
  const auto index = registry_index(registry_name);
  return index && flags_.test(*index);
}

void OxrExtensionSet::enable(std::string_view registry_name) {
  // A name outside the registry is ignored here, not added to other_; it must also be given
  // without a NUL to be found.
  if (const auto index = registry_index(registry_name)) flags_.set(*index);
}

std::vector<std::string> OxrExtensionSet::names() const {
  std::vector<std::string> result;
  for (std::size_t i = 0; i < registry_size; ++i) {
    if (flags_.test(i)) result.push_back(std::string(registry_names[i]) + '\0');
  }
  result.insert(result.end(), other_.begin(), other_.end());
  return result;
}

OxrExtensionSet intersection(const OxrExtensionSet& a, const OxrExtensionSet& b) {
  OxrExtensionSet result;
  result.flags_ = a.flags_ & b.flags_;
  result.other_ = common_others(a.other_, b.other_, true);
  return result;
}

OxrExtensionSet union_of(const OxrExtensionSet& a, const OxrExtensionSet& b) {
  auto names = a.names();
  const auto more = b.names();
  // from_names strips the NULs that names() added and folds registry names held by both sides into
  // one bit.
  names.insert(names.end(), more.begin(), more.end());
  return OxrExtensionSet::from_names(names);
}

bool all_available_in(const OxrExtensionSet& s, const OxrExtensionSet& available) {
  // An extension that s has and available lacks leaves a bit standing. An empty s passes both
  // tests.
  if ((s.flags_ & ~available.flags_).any()) return false;
  return common_others(s.other_, available.other_, false).empty();
}

std::vector<std::string> missing_extensions(const OxrExtensionSet& available,
                                            const OxrExtensionSet& required) {
  OxrExtensionSet missing;
  missing.flags_ = required.flags_ & ~available.flags_;
  missing.other_ = common_others(required.other_, available.other_, false);
  std::vector<std::string> result;
  for (const auto& name : missing.names()) {
    const auto nul = name.find('\0');
    // The first NUL must be the last character. For "abc" plus NUL the size is 4 and the NUL is at
    // 3, which passes; in "a", NUL, "b", NUL it is at 1 instead of 3, which is logged as an
    // interior one.
    if (nul != name.size() - 1) {
      oxr_log().error(
          "failed to convert openxr ext name to CStr: {}",
          nul == std::string::npos
              ? std::string("data provided is not nul terminated")
              : fmt::format("data provided contains an interior nul byte at pos {}", nul));
      continue;
    }
    std::string text = name.substr(0, nul);
    if (!utf8::is_valid(text)) {
      oxr_log().error("openxr ext name is not valid utf8: invalid utf-8 in {}",
                      utf8::debug_quoted(text));
      // A name that cannot be turned into text is only logged, so the result may be shorter than
      // the list of what is missing.
      continue;
    }
    result.push_back(std::move(text));
  }
  return result;
}

}  // namespace openxr_binding
