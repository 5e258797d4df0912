// How a downloaded installer is started, by the ending of its file name.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quvel {

struct InstallerLaunch {
  std::vector<std::string> argv;
  bool make_executable = false;  // set the file to 0755 first (AppImage)
};

// ".exe" / ".msi": the file itself with "/S" "/UPDATE" "/R"; ".appimage": the file itself, made
// executable; anything else: the desktop's opener "xdg-open" on the file. Endings in any case.
InstallerLaunch installer_launch(const std::filesystem::path& download);

}  // namespace quvel
