// "device.lock": the file whose exclusive creation makes sign-in operations of all processes of
// the user take turns.
#pragma once

#include <chrono>
#include <string>

#include "shared_signin/result.h"

namespace shared_signin {

struct LockError {
  enum class Kind { busy, io };
  Kind kind = Kind::busy;
  std::string text;  // the file-system error for io; shown nowhere
};

// Guard of a taken lock; removes the lock file when it ends.
class DeviceLock {
 public:
  explicit DeviceLock(std::string path) : path_(std::move(path)), held_(true) {}
  DeviceLock(DeviceLock&& other) noexcept : path_(std::move(other.path_)), held_(other.held_) { other.held_ = false; }
  DeviceLock& operator=(DeviceLock&& other) noexcept;
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;
  ~DeviceLock() { release_device_lock(); }

  // Removes the file (by name) once; later calls do nothing.
  void release_device_lock();
  bool held() const { return held_; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  bool held_ = false;
};

// Lock files older than this are taken over.
inline constexpr std::chrono::seconds abandoned_lock_age{20};
// Pause between attempts while another holder's file stands.
inline constexpr std::chrono::milliseconds lock_retry_pause{40};

// Creates dir (0777 less umask), sets it to 0700, checks it is private, then creates
// dir/"device.lock" exclusively, waiting up to timeout while a fresh file of another holder stands.
Result<DeviceLock, LockError> acquire_device_lock(const std::string& dir, std::chrono::milliseconds timeout);

}  // namespace shared_signin
