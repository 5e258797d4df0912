// The self-updater fed by the page: begin a download, append base64 chunks, start the installer.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "pello/common/result.h"
#include "src/update/progress_event.h"

namespace quvel {

inline constexpr std::string_view kUpdateFolderName = "quvel-update";
inline constexpr std::string_view kNoDownloadInProgress = "no download in progress";
inline constexpr std::string_view kBadBase64 = "bad base64";
inline constexpr std::string_view kIncompleteDownload = "incomplete download";
inline constexpr std::string_view kSizeMismatch = "size mismatch";
inline constexpr std::string_view kFailedToStartInstaller = "Failed to start installer: ";
inline constexpr std::chrono::milliseconds kExitDelayAfterInstall{900};

struct PendingDownload {
  std::filesystem::path path;
  std::uint64_t total = 0;
  std::uint64_t received = 0;
};

// The updater's only state: registered empty at setup, filled by the first begin, then replaced
// by every later begin and never emptied.
struct UpdateSlot {
  UpdateSlot() = default;
  // Moving hands over the download; the lock is never shared (the slot is moved only before use).
  UpdateSlot(UpdateSlot&& other) noexcept : download(std::move(other.download)) {}

  std::mutex lock;
  std::optional<PendingDownload> download;
};

// How the application is ended after an install; bound to the shell by the dispatcher.
struct AppExit {
  // Asks the event loop to end the application with a code; false when it can't be reached.
  std::function<bool(int code)> request_exit;
  std::function<void()> cleanup_before_exit;
  std::function<void(int code)> exit_process;
};

// The update folder: "quvel-update" in TMPDIR (taken as it stands), else in "/tmp".
std::filesystem::path update_folder();

// "quvel_update_begin": creates (or empties) the download file and resets the slot to it.
// Gives the file's path as text.
pello::Result<std::string> quvel_update_begin(UpdateSlot& slot, std::string_view filename,
                                              std::optional<std::uint64_t> total);

// "quvel_update_chunk": decodes `data`, appends it and emits the progress event. Gives the bytes
// received since begin.
pello::Result<std::uint64_t> quvel_update_chunk(UpdateSlot& slot, std::string_view data, const EventEmitter& emit);

// "quvel_update_install": checks the file against the counts, starts its installer and schedules
// the application's end. Gives the file's path as text.
pello::Result<std::string> quvel_update_install(UpdateSlot& slot, const AppExit& app_exit);

// Waits `delay`, then asks the loop to end with 0; when that can't be delivered, cleans up and ends
// the process with 0.
void exit_after_install(const AppExit& app_exit, std::chrono::milliseconds delay = kExitDelayAfterInstall);

}  // namespace quvel
