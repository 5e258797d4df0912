// Judging a lock file abandoned and removing it (private to the library).
#pragma once

#include <string>

#include <sys/stat.h>

namespace shared_signin {

// Older than abandoned_lock_age by the wall clock; a modification time in the future is not.
bool is_abandoned(const struct stat& file);

enum class TakeOver {
  retry_now,  // the file judged abandoned is gone: removed here, or by another waiter before
  wait,       // it could not be removed, or the removal could not be made safe
};

// Removes path when it still names judged (same device and inode) and that file is still
// abandoned. The waiters of our processes and threads do this one at a time, each under flock()
// on a descriptor of dir of its own, so that none removes a file that another has just created.
TakeOver take_over_abandoned(const std::string& dir, const std::string& path, const struct stat& judged);

}  // namespace shared_signin
