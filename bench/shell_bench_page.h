// The page script that both benchmark programs run: a loop of calls, timed in the page.
#pragma once

#include <cstddef>
#include <string>

namespace shell_bench {

inline constexpr int kSmallRounds = 1000;  // trivial calls per run
inline constexpr int kBigRounds = 200;     // 1 MiB calls per run
inline constexpr int kWarmUp = 20;
inline constexpr std::size_t kBigSize = 1024 * 1024;

// `call` is a script expression that makes one call and gives a promise; `report` is a script
// function body that hands the milliseconds per call (variable `ms`) to the native side.
inline std::string timing_loop(const std::string& setup, const std::string& call, int rounds,
                               const std::string& report) {
  return "(async function(){" + setup + "for(let i=0;i<" + std::to_string(kWarmUp) + ";i++){await " + call +
         ";}const t0=performance.now();for(let i=0;i<" + std::to_string(rounds) + ";i++){await " + call +
         ";}const ms=(performance.now()-t0)/" + std::to_string(rounds) + ";" + report + "})();";
}

// Defines `big`, the 1 MiB argument.
inline const std::string kBigSetup =
    "const big=new Uint8Array(" + std::to_string(kBigSize) + ");for(let i=0;i<big.length;i++)big[i]=i&255;";

}  // namespace shell_bench
