/*
 * Exercises the extension set, which keeps registry names as flags and holds other names as text
 * in a separate list. Sets are built from NUL-terminated names or from plain registry names, then
 * combined by union and intersection or compared through the availability checks. The tests fix
 * the form of a name at each step: the set gives names out with their NUL, while the list of
 * missing extensions gives them without it. Names that cannot be converted are left out of that
 * list and leave a log line.
 */
#include "openxr_binding/extensions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "logging_testing/log_capture.h"

namespace openxr_binding {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// The NUL becomes a counted character of the string, so "XR_X_y" grows from 6 to 7 characters.
// Comparisons see that extra character.
std::string with_nul(std::string_view name) {
  return std::string(name) + '\0';
}

OxrExtensionSet runtime_set(std::vector<std::string> names) {
  return OxrExtensionSet::from_names(names);
}

TEST(ExtensionRegistry, HoldsTheNamesThisSystemUsesInRegistryOrder) {
  const auto names = registry_extension_names();
  ASSERT_EQ(names.size(), OxrExtensionSet::registry_size);
  EXPECT_EQ(names.front(), "XR_KHR_android_thread_settings");
  for (const auto name : {"XR_KHR_vulkan_enable2", "XR_EXT_hand_tracking", "XR_EXTX_overlay"}) {
    EXPECT_NE(std::ranges::find(names, name), names.end()) << name;
  }
}

TEST(ExtensionSet, NamesComeInRegistryOrderThenOthersWithTheirNul) {
  const auto set = runtime_set({with_nul("XR_EXT_hand_tracking"), with_nul("XR_TARN_private"),
                                with_nul("XR_KHR_vulkan_enable2")});
  EXPECT_TRUE(set.enabled("XR_EXT_hand_tracking"));
  // Only the name outside the registry lands here. The two registry names became flags, which is
  // why their input order is lost.
  EXPECT_THAT(set.other(), ElementsAre(with_nul("XR_TARN_private")));
  // The registry lists hand tracking (number 52) before vulkan_enable2 (number 91).
  EXPECT_THAT(set.names(),
              ElementsAre(with_nul("XR_EXT_hand_tracking"), with_nul("XR_KHR_vulkan_enable2"),
                          with_nul("XR_TARN_private")));
}

TEST(ExtensionSet, MissingOfEqualOrEmptyRequiredSetsIsEmpty) {
  const auto available = runtime_set({with_nul("XR_KHR_vulkan_enable2"), with_nul("XR_X_y")});
  EXPECT_THAT(missing_extensions(available, available), IsEmpty());
  // An empty requirement lacks nothing, whatever is available.
  EXPECT_THAT(missing_extensions(available, {}), IsEmpty());
}

TEST(ExtensionSet, HandTrackingMissingIsNamedAndNotEnabled) {
  const auto available = runtime_set({with_nul("XR_KHR_vulkan_enable2")});
  const auto required = OxrExtensionSet::of({"XR_EXT_hand_tracking"});
  // The missing name comes back without its NUL, unlike the entries of names().
  EXPECT_THAT(missing_extensions(available, required), ElementsAre("XR_EXT_hand_tracking"));
  // The two sets share no extension, so the intersection must equal a set built from nothing.
  EXPECT_EQ(intersection(required, available), OxrExtensionSet{});
}

TEST(ExtensionSet, AllAvailableIn) {
  const auto vulkan = OxrExtensionSet::of({"XR_KHR_vulkan_enable2"});
  const auto others = runtime_set({with_nul("XR_EXT_hand_tracking"), with_nul("XR_X_y")});
  // An empty requirement is met by a filled set and by an empty one alike.
  EXPECT_TRUE(all_available_in({}, others));
  EXPECT_TRUE(all_available_in({}, {}));
  EXPECT_FALSE(all_available_in(vulkan, others));
  EXPECT_TRUE(all_available_in(vulkan, union_of(others, vulkan)));
  EXPECT_TRUE(all_available_in(runtime_set({with_nul("XR_X_y")}), others));
  // Names outside the registry are compared by their text: XR_X_z is not covered by XR_X_y.
  EXPECT_FALSE(all_available_in(runtime_set({with_nul("XR_X_z")}), others));
}

TEST(ExtensionSet, UnknownNameCountsOnlyWithItsNul) {
  logging::testing::LogCapture log;
  const auto available = runtime_set({with_nul("XR_TARN_private")});
  EXPECT_TRUE(all_available_in(runtime_set({with_nul("XR_TARN_private")}), available));
  // The same letters without the NUL are a different string, so the availability check fails. The
  // missing list cannot convert the name and drops it, so the two functions disagree about it
  // here.
  const auto without_nul = runtime_set({"XR_TARN_private"});
  EXPECT_FALSE(all_available_in(without_nul, available));
  EXPECT_THAT(missing_extensions(available, without_nul), IsEmpty());
  const auto lines = log.texts("openxr_binding");
  // One line for both calls above: the name is reported once.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].starts_with("failed to convert openxr ext name to CStr: ")) << lines[0];
}

TEST(ExtensionSet, MalformedOtherNamesAreDroppedEachWithItsLine) {
  logging::testing::LogCapture log;
  // The length 7 is passed because a plain literal would end at its first NUL. This name does end
  // in a NUL but has another after XR_A, so it fails the conversion; the \xff name passes that
  // step and fails as UTF-8.
  const auto required = runtime_set({std::string("XR_A\0b\0", 7), with_nul("XR_\xff"),
                                     with_nul("XR_TARN_ok"), with_nul("XR_EXT_hand_tracking")});
  // Nothing is available, so each well-formed name is missing, whether it comes from the registry
  // or not.
  EXPECT_THAT(missing_extensions({}, required),
              UnorderedElementsAre("XR_EXT_hand_tracking", "XR_TARN_ok"));
  const auto lines = log.texts("openxr_binding");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_THAT(lines, UnorderedElementsAre(
                         ::testing::StartsWith("failed to convert openxr ext name to CStr: "),
                         ::testing::StartsWith("openxr ext name is not valid utf8: ")));
}

TEST(ExtensionSet, UnionWithItselfKeepsFlagsAndRepeatsOthers) {
  const auto set = runtime_set({with_nul("XR_EXT_hand_tracking"), with_nul("XR_X_y")});
  const auto twice = union_of(set, set);
  EXPECT_TRUE(twice.enabled("XR_EXT_hand_tracking"));
  // Flags merge, but the other names are joined without removing duplicates, so one entry in each
  // operand gives two.
  EXPECT_THAT(twice.other(), ElementsAre(with_nul("XR_X_y"), with_nul("XR_X_y")));
}

TEST(ExtensionSet, IntersectionIsSymmetricAndKeepsCommonOthersOnce) {
  // XR_X_y stands twice in this set and once in the other, while XR_X_a and XR_X_b each belong to
  // one set only.
  const auto a = runtime_set({with_nul("XR_EXT_hand_tracking"), with_nul("XR_KHR_vulkan_enable2"),
                              with_nul("XR_X_y"), with_nul("XR_X_y"), with_nul("XR_X_a")});
  const auto b =
      runtime_set({with_nul("XR_EXT_hand_tracking"), with_nul("XR_X_y"), with_nul("XR_X_b")});
  // Both argument orders run through the same checks, so the repeated name must collapse to one
  // entry whichever side holds the repeat.
  for (const auto& both : {intersection(a, b), intersection(b, a)}) {
    EXPECT_TRUE(both.enabled("XR_EXT_hand_tracking"));
    EXPECT_FALSE(both.enabled("XR_KHR_vulkan_enable2"));
    EXPECT_THAT(both.other(), UnorderedElementsAre(with_nul("XR_X_y")));
  }
}

}  // namespace
}  // namespace openxr_binding
