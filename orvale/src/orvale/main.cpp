#include <malloc.h>

#include <cstdio>

#include "data/panic_report.h"
#include "orvale/engine_main.h"

int main(int argc, char** argv) {
  // A software renderer frees and takes back megabytes every frame: handing them back to the
  // system each time spent a third of its busiest thread on page faults.
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  orvale::install_panic_report();
  // Whole lines reach the UI host at once, also through a pipe.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  return orvale::engine_main(argc, argv);
}
