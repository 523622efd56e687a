/*
 * Holds one table of RayNeo models against their display name and pitch, so a new model is covered
 * once it has a row here.
 */
#include <gtest/gtest.h>

#include "rayneo/model.h"

namespace ar_drivers::rayneo {
namespace {

TEST(RayNeoModelTest, NamesAndDisplayTilts) {
  using enum RayNeoModel;
  const struct {
    RayNeoModel model;
    std::string_view name;
  } cases[] = {
      {Unknown, "RayNeo"},           {Air1s, "RayNeo Air 1s"},
      {AirPlus, "RayNeo Air Plus"},  {Aries1_8, "RayNeo Aries 1.8"},
      {AriesLX, "RayNeo Aries LX"},  {Air2, "RayNeo Air 2"},
      {Air2s, "RayNeo Air 2s"},      {Air3sPro, "RayNeo Air 3s Pro"},
      {Air3s, "RayNeo Air 3s"},      {Air3, "RayNeo Air 3"},
      {Air3Pro, "RayNeo Air 3 Pro"}, {Air4, "RayNeo Air 4"},
      {Air4Pro, "RayNeo Air 4 Pro"}, {GT, "RayNeo GT"},
      {GTMax, "RayNeo GT MAX"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(model_name(c.model), c.name);
    // GTMax alone expects 50, the other fourteen rows 15. The name is streamed because a failed
    // number would not tell which row it came from.
    EXPECT_EQ(model_pitch(c.model), c.model == GTMax ? 50.0f : 15.0f) << c.name;
  }
}

}  // namespace
}  // namespace ar_drivers::rayneo
