// The base directories from the environment and from user-dirs.dirs.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "pello/plugins/path_dirs.h"
#include "tests/support/env_guard.h"

namespace pello::path_dirs {
namespace {

// SetUp unsets these, so that the settings of the machine running the tests cannot change the
// expected paths. A variable that base_directory starts to read belongs in this list too.
constexpr const char* kXdgVariables[] = {"XDG_DATA_HOME",   "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                                         "XDG_RUNTIME_DIR", "XDG_BIN_HOME",    "TMPDIR"};

// A fresh folder for one test, removed afterwards; HOME points into it and every XDG variable is
// unset.
class BaseDirectories : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "pello-path-XXXXXX";
    // mkdtemp replaces the X's in place, so it needs a writable buffer, and pattern holds the real
    // folder name afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    home_ = root_ + "/home";
    // The home folder is named here but not created. Most answers below are built from the
    // variables alone and must not depend on the folder being there.
    env_.set("HOME", home_.c_str());
    for (const char* name : kXdgVariables) env_.set(name, nullptr);
  }
  void TearDown() override {
    std::error_code ec;
    // The overload with an error_code is used so that a failed removal does not throw out of
    // TearDown.
    std::filesystem::remove_all(root_, ec);
  }

  // Folds a result into one string, so a table can list paths and "error: ..." texts side by side.
  std::string dir(std::string_view name, std::string_view identifier = "org.example.app") {
    auto found = base_directory(name, identifier);
    return found ? *found : "error: " + found.error();
  }

  void write_user_dirs(const std::string& config, const std::string& text) {
    std::filesystem::create_directories(config);
    // The stream is a temporary, destroyed at the end of this statement, so the text is flushed
    // and the file closed before a test asks for a directory.
    std::ofstream(config + "/user-dirs.dirs", std::ios::binary) << text;
  }

  test_support::EnvGuard env_;
  std::string root_;
  std::string home_;
};

TEST_F(BaseDirectories, DefaultsUnderHome) {
  // With no variables and no user-dirs.dirs, each name falls back to a place below HOME, apart
  // from temp, which is /tmp. The app names are the plain directory plus the identifier, and
  // appData and appLocalData are the same folder. runtime has no fallback, so it is an error.
  const std::pair<std::string_view, std::string> cases[] = {
      {"home", home_},
      {"data", home_ + "/.local/share"},
      {"config", home_ + "/.config"},
      {"cache", home_ + "/.cache"},
      {"log", home_ + "/.local/state"},
      {"font", home_ + "/.local/share/fonts"},
      {"executable", home_ + "/.local/bin"},
      {"temp", "/tmp"},
      {"desktop", home_ + "/Desktop"},
      {"documents", home_ + "/Documents"},
      {"downloads", home_ + "/Downloads"},
      {"pictures", home_ + "/Pictures"},
      {"music", home_ + "/Music"},
      {"videos", home_ + "/Videos"},
      {"public", home_ + "/Public"},
      {"templates", home_ + "/Templates"},
      {"appData", home_ + "/.local/share/org.example.app"},
      {"appLocalData", home_ + "/.local/share/org.example.app"},
      {"appConfig", home_ + "/.config/org.example.app"},
      {"appCache", home_ + "/.cache/org.example.app"},
      {"appLog", home_ + "/.local/state/org.example.app"},
      {"runtime", "error: the runtime directory is not known: XDG_RUNTIME_DIR is not set"},
  };
  for (const auto& [name, want] : cases) EXPECT_EQ(dir(name), want) << name;
  // Every listed name is answered (runtime aside, which needs its variable).
  for (std::string_view name : kBaseDirectoryNames) {
    if (name != "runtime") {
      EXPECT_TRUE(base_directory(name, "x").ok()) << name;
    }
  }
}

TEST_F(BaseDirectories, FromXdgVariables) {
  // The values are normalized on the way: the trailing slash here and the doubled slash in
  // "/d//config" are gone from the answers. Derived names follow their base, so font becomes
  // "/d/data/fonts".
  env_.set("XDG_DATA_HOME", "/d/data/");
  env_.set("XDG_CONFIG_HOME", "/d//config");
  env_.set("XDG_CACHE_HOME", "/d/cache");
  env_.set("XDG_STATE_HOME", "/d/state");
  env_.set("XDG_RUNTIME_DIR", "/run/user/1000");
  env_.set("XDG_BIN_HOME", "/d/bin");
  env_.set("TMPDIR", "/d/tmp/");
  const std::pair<std::string_view, std::string> cases[] = {
      {"data", "/d/data"},
      {"config", "/d/config"},
      {"cache", "/d/cache"},
      {"log", "/d/state"},
      {"runtime", "/run/user/1000"},
      {"executable", "/d/bin"},
      {"temp", "/d/tmp"},
      {"font", "/d/data/fonts"},
      {"appData", "/d/data/org.example.app"},
      {"appConfig", "/d/config/org.example.app"},
      {"appCache", "/d/cache/org.example.app"},
      {"appLog", "/d/state/org.example.app"},
      {"home", home_},
      {"desktop", home_ + "/Desktop"},
  };
  for (const auto& [name, want] : cases) EXPECT_EQ(dir(name), want) << name;
}

TEST_F(BaseDirectories, RelativeOrEmptyVariablesAreIgnored) {
  // A relative or empty value counts as unset, and the default applies. For runtime there is no
  // default, so "run" gives the same error as a missing variable.
  env_.set("XDG_DATA_HOME", "relative/data");
  env_.set("XDG_CONFIG_HOME", "");
  env_.set("XDG_RUNTIME_DIR", "run");
  env_.set("TMPDIR", "tmp");
  EXPECT_EQ(dir("data"), home_ + "/.local/share");
  EXPECT_EQ(dir("config"), home_ + "/.config");
  EXPECT_EQ(dir("temp"), "/tmp");
  EXPECT_EQ(dir("runtime"), "error: the runtime directory is not known: XDG_RUNTIME_DIR is not set");
}

TEST_F(BaseDirectories, HomeIsNormalized) {
  // HOME is cleaned before anything is appended, so the names derived from it are clean as well:
  // "/h//user/./" becomes "/h/user".
  env_.set("HOME", "/h//user/./");
  EXPECT_EQ(dir("home"), "/h/user");
  EXPECT_EQ(dir("appData"), "/h/user/.local/share/org.example.app");
}

TEST_F(BaseDirectories, UnknownNamesAndNoIdentifier) {
  // Names are matched by exact case, so "appdata" is not "appData". An empty identifier is an
  // error for appData, which must append it, while "data" never needs it and still answers.
  EXPECT_EQ(dir("appdata"), "error: unknown base directory `appdata`");
  EXPECT_EQ(dir(""), "error: unknown base directory ``");
  EXPECT_EQ(dir("resource"), "error: unknown base directory `resource`");
  EXPECT_EQ(dir("appData", ""), "error: the application has no identifier");
  EXPECT_EQ(dir("data", ""), home_ + "/.local/share");
}

TEST_F(BaseDirectories, UserDirsFileOfTheConfigFolder) {
  const std::string config = root_ + "/cfg";
  env_.set("XDG_CONFIG_HOME", config.c_str());
  // The file mixes good and bad lines. Leading spaces and a trailing slash are accepted, "$HOME"
  // alone means the home folder, and the second XDG_VIDEOS_DIR replaces the first. The unquoted
  // relative value for pictures is dropped, so that name falls back to its default, as does
  // documents, which has no line.
  write_user_dirs(config,
                  "# written by hand\n"
                  "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                  "  XDG_DOWNLOAD_DIR=\"/mnt/big/downloads/\"\n"
                  "XDG_MUSIC_DIR=\"$HOME\"\n"
                  "XDG_PICTURES_DIR=relative\n"
                  "XDG_VIDEOS_DIR=\"$HOME/Old\"\n"
                  "XDG_VIDEOS_DIR=\"$HOME/Filme\"\n");
  EXPECT_EQ(dir("desktop"), home_ + "/Schreibtisch");
  EXPECT_EQ(dir("downloads"), "/mnt/big/downloads");
  EXPECT_EQ(dir("music"), home_);
  EXPECT_EQ(dir("pictures"), home_ + "/Pictures");
  EXPECT_EQ(dir("videos"), home_ + "/Filme");
  EXPECT_EQ(dir("documents"), home_ + "/Documents");

  // The file is looked for under the default config folder too.
  env_.set("XDG_CONFIG_HOME", nullptr);
  // With the variable unset, the config folder is HOME/.config, and this file is read instead of
  // the first one. desktop returns to its default below, so nothing from the earlier file may be
  // remembered.
  write_user_dirs(home_ + "/.config", "XDG_TEMPLATES_DIR=\"$HOME/Vorlagen\"\n");
  EXPECT_EQ(dir("templates"), home_ + "/Vorlagen");
  EXPECT_EQ(dir("desktop"), home_ + "/Desktop");
}

TEST(UserDirs, ParsesQuotedEntries) {
  // Inside the quotes a backslash keeps the next character literal, so the first value ends in a
  // plain "$". "$HOMEX" is not $HOME and "~" is not expanded, so both lines are dropped, as are
  // the ones with a missing closing quote, a lower-case key, a key with nothing between XDG_ and
  // _DIR, or a comment sign. A CRLF line end and a last line without a newline are fine.
  const auto entries = parse_user_dirs(
      "XDG_DESKTOP_DIR=\"$HOME/My \\\"Desk\\\\top\\$\"\n"
      "XDG_DOCUMENTS_DIR=\"$HOME/a/../Docs/\"\r\n"
      "XDG_PUBLICSHARE_DIR=\"/srv//share\"\n"
      "XDG_TEMPLATES_DIR=\"$HOMEX/t\"\n"
      "XDG_MUSIC_DIR=\"$HOME/unterminated\n"
      "xdg_videos_dir=\"$HOME/v\"\n"
      "XDG__DIR=\"$HOME/e\"\n"
      "#XDG_PICTURES_DIR=\"$HOME/p\"\n"
      "XDG_DOWNLOAD_DIR=\"~/dl\"\n"
      "=\"$HOME/x\"\n"
      "no equals sign\n"
      "XDG_PROJECTS_DIR=\"$HOME/Projects\"",
      "/home/u");
  // The whole map is compared, so a line that should have been dropped fails the test too.
  // XDG_PROJECTS_DIR is kept: the parser goes by the shape of a key, not by a list of known ones.
  const std::map<std::string, std::string> want = {
      {"XDG_DESKTOP_DIR", "/home/u/My \"Desk\\top$"},
      {"XDG_DOCUMENTS_DIR", "/home/u/Docs"},
      {"XDG_PUBLICSHARE_DIR", "/srv/share"},
      {"XDG_PROJECTS_DIR", "/home/u/Projects"},
  };
  EXPECT_EQ(entries, want);
  EXPECT_TRUE(parse_user_dirs("", "/home/u").empty());
  using namespace std::string_view_literals;
  // The sv suffix keeps the NUL bytes in the view; as a plain C string this input would be empty
  // and repeat the case above.
  EXPECT_TRUE(parse_user_dirs("\0\0\0\n\"\\"sv, "/home/u").empty());
}

}  // namespace
}  // namespace pello::path_dirs
