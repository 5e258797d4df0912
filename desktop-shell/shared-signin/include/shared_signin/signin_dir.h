// The directory that the sibling applications of one user share for the lock and the stamp.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace shared_signin {

// 32-bit FNV-1a style hash of the bytes of HOME (the empty text when HOME is unset or not UTF-8).
std::uint32_t home_hash(std::string_view home_bytes);

// QUVEL_SIGNIN_DIR when set and not empty; else XDG_RUNTIME_DIR (or TMPDIR, or /tmp) joined with
// "quvel-signin-" and home_hash in 8 lower-case hex digits. Reads the environment at every call and
// creates nothing.
std::string signin_dir();

// base + "/" + name, without doubling a closing slash; an empty base gives name alone.
std::string path_join(std::string_view base, std::string_view name);

// After the directory was made: a real directory (no link), owned by this user, no group or other
// permission bits. The lock, the stamp writer and the stamp reader refuse a directory that fails.
bool is_private_dir(const std::string& dir);

// Sets an existing directory (never a link) to 0700, ignoring a failure, then checks it as
// is_private_dir does, on the same open directory.
bool make_dir_private(const std::string& dir);

}  // namespace shared_signin
