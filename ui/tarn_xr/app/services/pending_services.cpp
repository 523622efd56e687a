/*
 * Logs a pending service's status text; initialising does nothing else.
 */
#include "app/services/pending_services.h"

#include "tarn_common/log.h"

namespace tarn::app {

void PendingService::init() const {
  log::info(status());
}

}  // namespace tarn::app
