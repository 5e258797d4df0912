// The thread that keeps a held lock file fresh (private to the library).
#pragma once

#include <memory>

#include "shared_signin/device_lock.h"

namespace shared_signin {

// Takes over fd, the open lock file, and sets its modification time to now every
// lock_refresh_period until stopped; stopping joins the thread and closes fd. None when no thread
// can be started; fd is closed then.
std::unique_ptr<LockRefresher, LockRefresherStop> start_lock_refresher(int fd);

}  // namespace shared_signin
