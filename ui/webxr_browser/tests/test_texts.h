#pragma once

// The interface texts of one language installed for a test.

#include <QString>

#include <memory>

#include "tarnxr_locale/localisation.h"
#include "ui_testing/application.h"

namespace webxr::testing {

inline void use_language(const QString& code) {
  tarn::ui_testing::ensure_application();
  static auto localisation =
      std::make_unique<tarn::locale::Localisation>([] { return QStringList{"en-US"}; });
  (void)localisation->preheat(code);
}

// A fixture's first member: the application (whose event filter the browser's state installs)
// and the texts before the state.
struct EnglishTexts {
  EnglishTexts() { use_language("en"); }
};

}  // namespace webxr::testing
