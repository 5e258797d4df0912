// The bundle type from the program's file, $APPIMAGE and a dpkg info folder.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "pello/plugins/app_bundle.h"

namespace pello::app_bundle {
namespace {

class BundleType_ : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "pello-bundle-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    info_ = root_ + "/info";
    std::filesystem::create_directories(info_);
    write(info_ + "/base-files.list", "/.\n/etc\n/etc/issue\n");
    write(info_ + "/coreutils.list", "/.\n/bin\n/bin/ls\n/usr/bin/env\n");
    write(info_ + "/example.list", "/.\n/opt/example/example-viewer\n/opt/example/example-viewer.d/lib.so");
    write(info_ + "/example.md5sums", "0123 /usr/bin/hidden\n");
    appimage_ = root_ + "/Example.AppImage";
    write(appimage_, "not really an image");
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  static void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  BundleType detect(std::string exe, std::optional<std::string> appimage = std::nullopt) {
    return detect_bundle_type(BundleFacts{std::move(exe), std::move(appimage), info_});
  }

  std::string root_, info_, appimage_;
};

TEST_F(BundleType_, AppImageByVariableOrMount) {
  EXPECT_EQ(detect("/usr/bin/anything", appimage_), BundleType::appimage);
  EXPECT_EQ(detect("/tmp/.mount_ExampleXy12/usr/bin/example-viewer"), BundleType::appimage);
  // The variable must name an existing file by an absolute path.
  EXPECT_EQ(detect("/usr/local/bin/x", root_ + "/missing.AppImage"), BundleType::unknown);
  EXPECT_EQ(detect("/usr/local/bin/x", root_), BundleType::unknown);
  EXPECT_EQ(detect("/usr/local/bin/x", ""), BundleType::unknown);
  EXPECT_EQ(detect("/usr/local/bin/x", "Example.AppImage"), BundleType::unknown);
  EXPECT_EQ(detect("/tmp/mount_x/bin/y"), BundleType::unknown);
}

TEST_F(BundleType_, DebianPackageByFileList) {
  EXPECT_EQ(detect("/opt/example/example-viewer"), BundleType::deb);
  EXPECT_EQ(detect("/etc/issue"), BundleType::deb);
  // A merged /usr: the list may name the file without "/usr".
  EXPECT_EQ(detect("/usr/bin/ls"), BundleType::deb);
  EXPECT_EQ(detect("/usr/bin/env"), BundleType::deb);
  // Whole lines only, and only the *.list files.
  EXPECT_EQ(detect("/opt/example/example"), BundleType::unknown);
  EXPECT_EQ(detect("/opt/example/example-viewer.d"), BundleType::unknown);
  EXPECT_EQ(detect("/usr/bin/hidden"), BundleType::unknown);
  EXPECT_EQ(detect("/bin/env"), BundleType::unknown);
  EXPECT_EQ(detect(""), BundleType::unknown);
  EXPECT_EQ(detect_bundle_type(BundleFacts{"/opt/example/example-viewer", std::nullopt, root_ + "/none"}),
            BundleType::unknown);
}

TEST_F(BundleType_, AppImageComesFirst) {
  EXPECT_EQ(detect("/opt/example/example-viewer", appimage_), BundleType::appimage);
}

TEST(BundleTypeName, AnswerTexts) {
  EXPECT_EQ(bundle_type_name(BundleType::appimage), "appimage");
  EXPECT_EQ(bundle_type_name(BundleType::deb), "deb");
  EXPECT_EQ(bundle_type_name(BundleType::unknown), std::nullopt);
}

TEST(ProcessBundleType, TheTestProgramIsNotInstalled) {
  // Unless this run sits in an AppImage, the freshly built test program belongs to no package;
  // the answer stays for the process.
  if (std::getenv("APPIMAGE") != nullptr) GTEST_SKIP() << "APPIMAGE is set";
  EXPECT_EQ(process_bundle_type(), BundleType::unknown);
  ::setenv("APPIMAGE", "/proc/self/exe", 1);
  EXPECT_EQ(process_bundle_type(), BundleType::unknown);
  ::unsetenv("APPIMAGE");
}

}  // namespace
}  // namespace pello::app_bundle
