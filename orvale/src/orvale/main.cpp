#include <cstdio>

#include "orvale/engine_main.h"
#include "orvale/panic_report.h"

int main(int argc, char** argv) {
  orvale::install_panic_report();
  // Whole lines reach the UI host at once, also through a pipe.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  return orvale::engine_main(argc, argv);
}
