// The progress event of a page-fed installer download.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace quvel {

inline constexpr std::string_view kUpdateProgressEvent = "quvel://update-progress";

struct UpdateProgress {
  std::uint64_t received = 0;
  std::uint64_t total = 0;
  std::int32_t percent = -1;
};

// -1 without a total; else received/total in whole percent, halves away from zero, at most 100.
std::int32_t update_percent(std::uint64_t received, std::uint64_t total);

// {"received":R,"total":T,"percent":P}, compact, keys in this order.
std::string update_progress_payload(const UpdateProgress& progress);

// Broadcasts an event (name, JSON payload text) to the listening pages; its outcome is ignored.
using EventEmitter = std::function<void(std::string_view name, std::string_view payload_json)>;

void emit_update_progress(const EventEmitter& emit, const UpdateProgress& progress);

}  // namespace quvel
