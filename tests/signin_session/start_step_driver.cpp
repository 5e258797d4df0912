// Runs the start step once: start_step_driver <start_url>. Prints the first address and the
// watermark afterwards on standard output; the step's log line goes to standard error.
#include <cstdio>
#include <string>

#include "src/signin/start_step.h"
#include "src/signin/watermark.h"

int main(int argc, char** argv) {
  if (argc != 2) return 64;
  const std::string first = quvel::signin::start_shared_session(argv[1]);
  std::printf("first %s\nwatermark %lld\n", first.c_str(),
              static_cast<long long>(quvel::signin::signed_out_watermark.load()));
  return 0;
}
