/*
 * Gives each model its display name, with "Rokid" also for a value outside the enumerators.
 */
#include "rokid/model.h"

namespace ar_drivers::rokid {

std::string_view model_name(RokidModel model) {
  switch (model) {
    case RokidModel::Air:
      return "Rokid Air";
    case RokidModel::Max:
      return "Rokid Max";
    case RokidModel::Other:
      return "Rokid";
  }
  return "Rokid";
}

}  // namespace ar_drivers::rokid
