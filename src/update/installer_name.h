// The installer's file name, as the page gives it, made safe for the update folder.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "pello/common/result.h"

namespace quvel {

inline constexpr std::array<std::string_view, 4> installer_suffixes = {".exe", ".msi", ".appimage", ".deb"};
inline constexpr std::size_t kMaxInstallerNameLength = 128;

inline constexpr std::string_view kBadInstallerName = "bad installer name";
inline constexpr std::string_view kUnsupportedInstallerKind = "unsupported installer kind";

// The part after the last "/" or "\", kept to ASCII letters, digits, "-", "." and "_", without
// dots at either end; it must be 1 to 128 characters long and end with an installer suffix (in
// any case). Letter case is kept.
pello::Result<std::string> clean_installer_name(std::string_view filename);

}  // namespace quvel
