#pragma once

// The blocking progress indicator of the display flows, which go on without it when no screen
// can show it.

#include "tarn_common/log.h"
#include "tarn_common/ui.h"

namespace tarn::app {

inline common::DialogPtr show_progress_or_log(common::Ui& ui, const QString& text = {}) {
  auto indicator = ui.show_progress_indicator(text);
  if (indicator) return *indicator;
  log::error(QStringLiteral("The progress indicator cannot be shown: ") + indicator.error());
  return nullptr;
}

inline void close_progress(const common::DialogPtr& indicator) {
  if (indicator) indicator->close();
}

}  // namespace tarn::app
