#include "src/update/progress_event.h"

#include <algorithm>
#include <cmath>

namespace quvel {

std::int32_t update_percent(std::uint64_t received, std::uint64_t total) {
  if (total == 0) return -1;
  double share = std::round(static_cast<double>(received) / static_cast<double>(total) * 100.0);
  return static_cast<std::int32_t>(std::min(share, 100.0));
}

std::string update_progress_payload(const UpdateProgress& progress) {
  return "{\"received\":" + std::to_string(progress.received) + ",\"total\":" + std::to_string(progress.total) +
         ",\"percent\":" + std::to_string(progress.percent) + "}";
}

void emit_update_progress(const EventEmitter& emit, const UpdateProgress& progress) {
  if (emit) emit(kUpdateProgressEvent, update_progress_payload(progress));
}

}  // namespace quvel
