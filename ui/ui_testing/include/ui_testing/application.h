#pragma once

// The one application object of a test program, named "tarnxr" as the program's own is. Tests
// that need no platform (no window, no fonts) take a core application; the others a widgets one,
// as the program has (the tray icon's menu is a widget).

namespace tarn::ui_testing {

enum class ApplicationKind { Core, Gui };

// Creates the application on the first call; later calls keep the one there is.
void ensure_application(ApplicationKind kind = ApplicationKind::Gui);

}  // namespace tarn::ui_testing
