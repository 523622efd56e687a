/*
 * Checks how names are turned into keys and resource names, with non-ASCII text written as UTF-8
 * byte escapes, and that a name cannot lead out of the storage folder.
 */
#include "persistent_resources/file_key.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string_view>
#include <vector>

namespace persistent_resources {
namespace {

TEST(CalibrationKeyTest, Table) {
  // The entry with a nul byte gives its length, 8, because a string_view built from the literal
  // alone would stop at the nul.
  const std::vector<std::pair<std::string_view, std::string_view>> cases = {
      {"XREAL Air 2 Pro", "xreal_air_2_pro"},
      {"A  B", "a__b"},
      {"XREAL One AB12", "xreal_one_ab12"},
      {"a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j"},
      {"tab\there\nnew\x7f", "tabherenew"},
      {std::string_view("nul\0byte", 8), "nulbyte"},
      {"\xc2\x85next line", "next_line"},  // U+0085, a C1 control
      {"..", ".."},
      {"\xc3\x84RGER \xc3\x96L", "\xc3\xa4rger_\xc3\xb6l"},        // ÄRGER ÖL
      {"\xd0\x90\xd0\x91", "\xd0\xb0\xd0\xb1"},                    // АБ
      {"\xc4\xb0", "i\xcc\x87"},                                   // İ
      {"\xce\x9f\xce\xa3 \xce\xa3", "\xce\xbf\xcf\x82_\xcf\x83"},  // ΟΣ Σ
      {"bad\xff", "bad\xef\xbf\xbd"}};
  for (const auto& [text, key] : cases)
    EXPECT_EQ(calibration_key(text), key) << text;
}

TEST(CalibrationKeyTest, GlassesStateNames) {
  EXPECT_EQ(glasses_state_resource_name("XREAL Air 2 Pro"), "glasses_state_xreal_air_2_pro");
  // Names that differ only in case, or in a space against an underscore, share one file.
  EXPECT_EQ(glasses_state_resource_name("XREAL Air"), glasses_state_resource_name("xreal air"));
  EXPECT_EQ(glasses_state_resource_name("XREAL Air"), glasses_state_resource_name("xreal_air"));
}

TEST(CalibrationKeyTest, NamesNeverLeaveTheFolder) {
  const std::filesystem::path folder = "/storage";
  for (std::string_view name : {"../../etc/passwd", "..", "/abs/path", "..\\..\\x", "a/../../b"}) {
    const auto file = folder / (glasses_state_resource_name(name) + ".json");
    EXPECT_EQ(file.parent_path(), folder) << name;
    // Normalising resolves any ".." component. "../../etc/passwd" becomes
    // glasses_state_.._.._etc_passwd.json, a single component, so the parent stays the same.
    EXPECT_EQ(file.lexically_normal().parent_path(), folder) << name;
  }
}

}  // namespace
}  // namespace persistent_resources
