/*
 * Maps each model to its display name and pitch with plain lookups that hold no state.
 */
#include "rayneo/model.h"

namespace ar_drivers::rayneo {

// The switch has no default, so compilers that check enum switches can point out a newly added
// model without a name; the return after it serves values outside the enumerators.
std::string_view model_name(RayNeoModel model) {
  switch (model) {
    case RayNeoModel::Unknown:
      return "RayNeo";
    case RayNeoModel::Air1s:
      return "RayNeo Air 1s";
    case RayNeoModel::AirPlus:
      return "RayNeo Air Plus";
    case RayNeoModel::Aries1_8:
      return "RayNeo Aries 1.8";
    case RayNeoModel::AriesLX:
      return "RayNeo Aries LX";
    case RayNeoModel::Air2:
      return "RayNeo Air 2";
    case RayNeoModel::Air2s:
      return "RayNeo Air 2s";
    case RayNeoModel::Air3sPro:
      return "RayNeo Air 3s Pro";
    case RayNeoModel::Air3s:
      return "RayNeo Air 3s";
    case RayNeoModel::Air3:
      return "RayNeo Air 3";
    case RayNeoModel::Air3Pro:
      return "RayNeo Air 3 Pro";
    case RayNeoModel::Air4:
      return "RayNeo Air 4";
    case RayNeoModel::Air4Pro:
      return "RayNeo Air 4 Pro";
    case RayNeoModel::GT:
      return "RayNeo GT";
    case RayNeoModel::GTMax:
      return "RayNeo GT MAX";
  }
  return "RayNeo";
}

// Unknown glasses get 15 as well, so a pitch is available before any record has arrived.
float model_pitch(RayNeoModel model) {
  return model == RayNeoModel::GTMax ? 50.0f : 15.0f;
}

}  // namespace ar_drivers::rayneo
