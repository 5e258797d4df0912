#include "src/update/installer_launch.h"

#include "pello/text/case.h"
#include "src/update/installer_name.h"
#include "src/update/path_text.h"

namespace quvel {

InstallerLaunch installer_launch(const std::filesystem::path& download) {
  std::string ending = pello::text::ascii_lowercase(path_answer_text(download.filename()));
  if (ending.ends_with(".exe") || ending.ends_with(".msi")) {
    return {{download.native(), "/S", "/UPDATE", "/R"}, false};
  }
  if (ending.ends_with(".appimage")) return {{download.native()}, true};
  return {{"xdg-open", download.native()}, false};
}

}  // namespace quvel
