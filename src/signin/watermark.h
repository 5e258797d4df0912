// The last sign-out stamp this process has acted on (Unix milliseconds), 0 at start.
//
// Read with load(), written with exchange() only: the start step and the forget-here command set it
// to the stamp they read, the sign-out poll raises it. There is deliberately no compare-exchange, so
// two polls at the same moment may both act on one new stamp.
#pragma once

#include <atomic>
#include <cstdint>

namespace quvel::signin {

inline std::atomic<std::int64_t> signed_out_watermark{0};

}  // namespace quvel::signin
