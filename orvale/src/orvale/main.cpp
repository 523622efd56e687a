#include <cstdio>

#include "orvale/engine_main.h"

int main(int argc, char** argv) {
  // Whole lines reach the UI host at once, also through a pipe.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  return orvale::engine_main(argc, argv);
}
