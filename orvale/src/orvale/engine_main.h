#pragma once

namespace orvale {

// The engine program: parses the command line, then runs the GPU check, the windowed
// application or the server mode. Returns the process's exit code.
int engine_main(int argc, const char* const* argv);

}  // namespace orvale
