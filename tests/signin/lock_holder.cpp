// Test helper: takes the device lock of a directory, says "held", keeps it, then ends.
//   signin_lock_holder <dir> <hold-ms>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "shared_signin/device_lock.h"

int main(int argc, char** argv) {
  if (argc != 3) return 64;
  auto lock = shared_signin::acquire_device_lock(argv[1], std::chrono::milliseconds(3000));
  if (!lock.ok()) {
    std::puts("busy");
    return 1;
  }
  std::puts("held");
  std::fflush(stdout);
  std::this_thread::sleep_for(std::chrono::milliseconds(std::atol(argv[2])));
  return 0;
}
