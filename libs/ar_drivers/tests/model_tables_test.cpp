/*
 * Pins the pitch adjustment and name tables, including what they give for a missing model and for
 * numbers without an entry of their own.
 */
#include <gtest/gtest.h>

#include "ar_drivers/model_tables.h"

namespace ar_drivers {
namespace {

using ar_driver_utils::VitureModel;
using ar_driver_utils::XrealOneModel;

TEST(ModelTablesTest, PitchAdjustments) {
  EXPECT_EQ(xreal_one_pitch_adjustment(XrealOneModel::OnePro), -35.0f);
  // These models have no adjustment at all, which is nullopt and not the 0.0f that the Luma Ultra
  // gets below.
  for (auto model : {XrealOneModel::One, XrealOneModel::OneS, XrealOneModel::R1}) {
    EXPECT_EQ(xreal_one_pitch_adjustment(model), std::nullopt);
  }
  // VitureDevice::pitch_adjustment holds the same values in a switch of its own, so a change to
  // one table does not reach the other.
  const std::pair<VitureModel, float> viture[] = {
      {VitureModel::One, 6.0f},        {VitureModel::OneLite, 6.0f},
      {VitureModel::Pro, 3.0f},        {VitureModel::Pro2, 3.0f},
      {VitureModel::Luma, -8.5f},      {VitureModel::LumaPro, -8.5f},
      {VitureModel::LumaCyber, -8.5f}, {VitureModel::LumaUltra, 0.0f},
      {VitureModel::Beast, -8.5f},
  };
  for (const auto& [model, pitch] : viture)
    EXPECT_EQ(viture_pitch_adjustment(model), pitch);
  EXPECT_EQ(viture_pitch_adjustment(std::nullopt), std::nullopt);
  EXPECT_EQ(rayneo_pitch_adjustment(14), 50.0f);
  EXPECT_EQ(rayneo_pitch_adjustment(13), 15.0f);
  EXPECT_EQ(rayneo_pitch_adjustment(0), 15.0f);
}

TEST(ModelTablesTest, Names) {
  EXPECT_EQ(rayneo_model_name(0), "RayNeo");
  EXPECT_EQ(rayneo_model_name(7), "RayNeo Air 3s Pro");
  EXPECT_EQ(rayneo_model_name(13), "RayNeo GT");
  EXPECT_EQ(rayneo_model_name(14), "RayNeo GT MAX");
  // A number without its own name gives the bare brand, here as for 0 above.
  EXPECT_EQ(rayneo_model_name(200), "RayNeo");
  EXPECT_EQ(rokid_model_name(0), "Rokid Air");
  EXPECT_EQ(rokid_model_name(1), "Rokid Max");
  EXPECT_EQ(rokid_model_name(2), "Rokid");
}

}  // namespace
}  // namespace ar_drivers
