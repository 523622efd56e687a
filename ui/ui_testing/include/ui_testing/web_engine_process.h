#pragma once

// Test programs that run the web engine link `ui_testing_web_engine_main`: its main ends the
// process without static teardown. The engine's threads are only stopped with the application
// object, whose teardown unloads the GL driver; left running, its GPU thread can still be drawing
// while the statics go at exit. Leaks are checked before.

namespace tarn::ui_testing {

// Points XDG_DATA_HOME at a folder of this process's own (made on the first call, removed when
// the tests end), so that each test program keeps its stored profile apart.
void use_private_data_home();

}  // namespace tarn::ui_testing
