// The program's entry point.
#pragma once

namespace quvel {

// Runs the program from its command line and environment; ends the process and never returns.
[[noreturn]] void run_app(int argc, char** argv);

}  // namespace quvel
