/*
 * Fixed steps are paid for from collected time: expend takes one timestep from the overstep,
 * advances the clock by it, and returns false once less than a step is left.
 */
#include "engine/time.h"

namespace engine {

bool FixedTime::set_timestep(std::chrono::nanoseconds timestep) {
  // With a zero timestep expend would succeed without end, and overstep_fraction would divide by
  // zero.
  if (timestep.count() <= 0) return false;
  timestep_ = timestep;
  return true;
}

float FixedTime::overstep_fraction() const {
  return static_cast<float>(static_cast<double>(overstep_.count()) /
                            static_cast<double>(timestep_.count()));
}

bool FixedTime::expend() {
  if (overstep_ < timestep_) return false;
  overstep_ -= timestep_;
  clock_.advance_by(timestep_);
  return true;
}

}  // namespace engine
