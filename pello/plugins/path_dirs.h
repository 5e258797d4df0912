// The base directories a page may ask for: the XDG layout of the user's folders and the
// application's own folders under it. Read from the environment at every call.
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>

#include "pello/common/result.h"

namespace pello::path_dirs {

inline constexpr std::array<std::string_view, 22> kBaseDirectoryNames = {
    "data",       "config",   "cache",     "log",      "temp",         "home",      "desktop", "documents",
    "downloads",  "pictures", "music",     "videos",   "public",       "templates", "runtime", "font",
    "executable", "appData",  "appConfig", "appCache", "appLocalData", "appLog"};

// The folder of base directory `name` (one of kBaseDirectoryNames), normalized, without a trailing
// "/". The app's own folders are named by `app_identifier`. Errors: an unknown name, no home
// directory, no runtime directory, an empty identifier.
Result<std::string> base_directory(std::string_view name, std::string_view app_identifier);

// The XDG_*_DIR entries of a user-dirs.dirs text: each a quoted "$HOME/..." or absolute path
// (backslash escapes the next character); other lines are skipped, a later entry wins. Keys as
// written ("XDG_DESKTOP_DIR"), values with "$HOME" replaced by `home` and normalized.
std::map<std::string, std::string> parse_user_dirs(std::string_view text, std::string_view home);

}  // namespace pello::path_dirs
