// The process entry: takes no arguments and reads no command line.
#include "log/log.h"

int main() {
  tarnway::log::Printf("Server started, logging using UTC timezone.");
  return 0;
}
