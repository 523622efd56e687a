#pragma once

// Virtual displays are not built yet: the service has its place in the start-up order, and no
// virtual display can exist, so closing the window has nothing to remove.

#include "app/services/pending_services.h"

namespace tarn::app {

class VirtualDisplayService : public PendingService {
  Q_OBJECT

 public:
  explicit VirtualDisplayService(QObject* parent = nullptr)
      : PendingService(QStringLiteral("VirtualDisplayService"), parent) {}
};

}  // namespace tarn::app
