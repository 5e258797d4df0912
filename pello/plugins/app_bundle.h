// How the running program was installed, told from where its file is.
#pragma once

#include <optional>
#include <string>

namespace pello::app_bundle {

enum class BundleType { unknown, appimage, deb };

struct BundleFacts {
  std::string exe;                          // the program's file (/proc/self/exe)
  std::optional<std::string> appimage_env;  // $APPIMAGE
  std::string dpkg_info_dir;                // where dpkg keeps the "<package>.list" file lists
};

// An AppImage when $APPIMAGE names an existing file or the program's file lies in an AppImage
// mount (a ".mount_*" folder); a Debian package when a dpkg file list holds the program's file
// (on a merged /usr, "/usr/bin/x" may be listed as "/bin/x"); else unknown. May read every file
// list: slow.
BundleType detect_bundle_type(const BundleFacts& facts);

// This process's bundle type, decided at the first call (which may be slow: not on the main loop).
BundleType process_bundle_type();

// "appimage", "deb", or nothing for unknown.
std::optional<std::string> bundle_type_name(BundleType type);

}  // namespace pello::app_bundle
