// The sign-in directory as the library judges it: a directory that is not private to this user is
// refused (the lock fails, the stamp reads 0), which would otherwise turn the shared sign-in off
// without a word.
#pragma once

#include <string>

namespace quvel::signin {

// True when something stands at `dir` (lstat sees it) and the library's is_private_dir refuses it:
// a link, not a directory, another user's, or open to group or others. A missing directory is not
// refused: the lock makes it.
bool signin_dir_refused(const std::string& dir);

// Writes "[quvel-signin] the sign-in directory is not a private directory of this user, so the
// shared sign-in cannot use it: <dir>" the first time in this process that signin_dir_refused(dir)
// holds; afterwards nothing.
void warn_if_signin_dir_refused(const std::string& dir);

}  // namespace quvel::signin
