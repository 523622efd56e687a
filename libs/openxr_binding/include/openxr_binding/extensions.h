#pragma once

// A set of OpenXR extensions: one flag per name of the registry list the OpenXR headers know,
// and the names outside it, each kept with its terminating NUL as the runtime reports them.

#include <bitset>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace openxr_binding {

// The registry's extension names, in registry order.
std::span<const std::string_view> registry_extension_names();

class OxrExtensionSet {
 public:
  static constexpr std::size_t registry_size = 83;

  OxrExtensionSet() = default;
  // A registry name (without NUL) sets its flag; any other text goes to `other` unchanged.
  static OxrExtensionSet from_names(std::span<const std::string> names);
  static OxrExtensionSet of(std::initializer_list<std::string_view> registry_names);

  bool enabled(std::string_view registry_name) const;
  void enable(std::string_view registry_name);
  const std::vector<std::string>& other() const { return other_; }
  void add_other(std::string name_with_nul) { other_.push_back(std::move(name_with_nul)); }

  // The names of the flags that are on, each with its NUL, in registry order, then `other`.
  std::vector<std::string> names() const;

  bool operator==(const OxrExtensionSet&) const = default;

 private:
  friend OxrExtensionSet intersection(const OxrExtensionSet&, const OxrExtensionSet&);
  friend OxrExtensionSet union_of(const OxrExtensionSet&, const OxrExtensionSet&);
  friend bool all_available_in(const OxrExtensionSet&, const OxrExtensionSet&);
  friend std::vector<std::string> missing_extensions(const OxrExtensionSet&,
                                                     const OxrExtensionSet&);

  std::bitset<registry_size> flags_;
  std::vector<std::string> other_;
};

// Flags on in both; `other` holds the names in both lists, once each, in no fixed order.
OxrExtensionSet intersection(const OxrExtensionSet& a, const OxrExtensionSet& b);
// The names of a then of b: flags on in either, a's other names then b's, repeats kept.
OxrExtensionSet union_of(const OxrExtensionSet& a, const OxrExtensionSet& b);
// Whether every extension of `s` is in `available`.
bool all_available_in(const OxrExtensionSet& s, const OxrExtensionSet& available);
// The names (without NUL) in `required` but not in `available`; a name that is not exactly
// NUL-terminated or not UTF-8 is dropped with an error line.
std::vector<std::string> missing_extensions(const OxrExtensionSet& available,
                                            const OxrExtensionSet& required);

// The extensions enabled for the application: the requested ones that the runtime offers.
struct OxrEnabledExtensions {
  OxrExtensionSet extensions;
};

}  // namespace openxr_binding
