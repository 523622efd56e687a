#pragma once

// The RayNeo models, named by the information record's model byte or, without a record, by the
// glasses' vendor id, with their names and display tilts.

#include <cstdint>
#include <string_view>

namespace ar_drivers::rayneo {

enum class RayNeoModel : std::uint8_t {
  Unknown,
  Air1s,
  AirPlus,
  Aries1_8,
  AriesLX,
  Air2,
  Air2s,
  Air3sPro,
  Air3s,
  Air3,
  Air3Pro,
  Air4,
  Air4Pro,
  GT,
  GTMax
};

// "RayNeo GT MAX"; "RayNeo" for unknown glasses.
std::string_view model_name(RayNeoModel model);

// Degrees about the pitch axis: 50 for the GT MAX, 15 for every other model.
float model_pitch(RayNeoModel model);

}  // namespace ar_drivers::rayneo
