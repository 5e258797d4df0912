// The page script that both benchmark programs run: a loop of calls, timed in the page.
#pragma once

#include <string>

namespace shell_bench {

// `call` is a script expression that makes one call and gives a promise; `report` is a script
// function body that hands the milliseconds per call (variable `ms`) to the native side.
inline std::string timing_loop(const std::string& setup, const std::string& call, int rounds,
                               const std::string& report) {
  return "(async function(){" + setup + "for(let i=0;i<20;i++){await " + call + ";}" +
         "const t0=performance.now();for(let i=0;i<" + std::to_string(rounds) + ";i++){await " + call + ";}" +
         "const ms=(performance.now()-t0)/" + std::to_string(rounds) + ";" + report + "})();";
}

inline const char* kBigSetup = "const big=new Uint8Array(1024*1024);for(let i=0;i<big.length;i++)big[i]=i&255;";

}  // namespace shell_bench
