// Makes virtual displays on the session's desktop, recorded in the file given, says "made" and
// waits to be killed: the leftovers of a process that never removed them.
//   brisel_virtual_display_maker <record file> <count>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "brisel/displays.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  auto displays = brisel::VirtualDisplays::open(argv[1], brisel::make_session_monitor_maker());
  if (!displays) return 1;
  for (int i = 1; i <= std::atoi(argv[2]); ++i) {
    auto made = (*displays)->add(tarn::native::build_virtual_display_config(
        1280, 720, "Virtual Desktop " + std::to_string(i)));
    if (!made) {
      std::fprintf(stderr, "%s\n", made.error().c_str());
      return 1;
    }
  }
  std::printf("made\n");
  std::fflush(stdout);
  for (;;)
    pause();
}
