// "device.lock": the file whose exclusive creation makes sign-in operations of all processes of
// the user take turns.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "shared_signin/result.h"

namespace shared_signin {

struct LockError {
  enum class Kind { busy, io };
  Kind kind = Kind::busy;
  std::string text;  // the file-system error for io; shown nowhere
};

// Keeps the file of a held lock fresh (private to the library).
struct LockRefresher;
struct LockRefresherStop {
  void operator()(LockRefresher* refresher) const;
};

// Guard of a taken lock. While it lives, its refresher touches the file so that no waiter takes
// it for abandoned; when it ends, the refresher stops and the file is removed.
class DeviceLock {
 public:
  DeviceLock(std::string path, std::unique_ptr<LockRefresher, LockRefresherStop> refresher);
  DeviceLock(DeviceLock&& other) noexcept;
  DeviceLock& operator=(DeviceLock&& other) noexcept;
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;
  ~DeviceLock() { release_device_lock(); }

  // Stops the refresher and removes the file (by name) once; later calls do nothing.
  void release_device_lock();
  bool held() const { return held_; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::unique_ptr<LockRefresher, LockRefresherStop> refresher_;
  bool held_ = false;
};

// Lock files older than this are taken over.
inline constexpr std::chrono::seconds abandoned_lock_age{20};
// A holder touches its file this often, well inside the abandonment age.
inline constexpr std::chrono::seconds lock_refresh_period{5};
// Pause between attempts while another holder's file stands.
inline constexpr std::chrono::milliseconds lock_retry_pause{40};

// Creates dir (0777 less umask), sets it to 0700, checks it is private, then creates
// dir/"device.lock" exclusively, waiting up to timeout while a fresh file of another holder stands.
// A file older than abandoned_lock_age is removed and the create tried again at once; only a
// waiter that removed the very file it judged abandoned goes on to create.
Result<DeviceLock, LockError> acquire_device_lock(const std::string& dir, std::chrono::milliseconds timeout);

}  // namespace shared_signin
