#include "src/update/updater.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <thread>

#include "pello/core/process.h"
#include "src/update/chunk_base64.h"
#include "src/update/installer_launch.h"
#include "src/update/installer_name.h"
#include "src/update/path_text.h"

namespace quvel {
namespace {

namespace fs = std::filesystem;

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  FileDescriptor& operator=(FileDescriptor&&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

pello::Err<std::string> os_error(int error_number) { return pello::Err{pello::os_error_text(error_number)}; }

// The folder is about to hold a program that will be run, and it sits in a directory every user
// can write to: only a real directory of our own will do, and no one else may enter it.
bool is_own_folder(const struct stat& info) { return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid(); }

// Creates the update folder when missing and opens it. A folder of ours that others may enter (as
// an earlier run made it under the usual umask) is made private through the opened descriptor;
// links, files and folders of other users are refused.
pello::Result<FileDescriptor> open_update_folder(const fs::path& folder) {
  if (folder.has_parent_path()) {
    std::error_code error;
    fs::create_directories(folder.parent_path(), error);
    if (error) return os_error(error.value());
  }
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return os_error(errno);
  struct stat seen {};
  if (::lstat(folder.c_str(), &seen) != 0) return os_error(errno);
  if (!is_own_folder(seen)) return os_error(EACCES);
  FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (dir.get() < 0) return os_error(errno == ELOOP || errno == ENOTDIR ? EACCES : errno);
  struct stat opened {};
  if (::fstat(dir.get(), &opened) != 0) return os_error(errno);
  if (opened.st_dev != seen.st_dev || opened.st_ino != seen.st_ino || !is_own_folder(opened)) {
    return os_error(EACCES);
  }
  if ((opened.st_mode & 077) != 0 && ::fchmod(dir.get(), 0700) != 0) return os_error(errno);
  return dir;
}

pello::Result<pello::Ok> write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return os_error(errno);
    }
    if (written == 0) return os_error(EIO);
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return pello::Ok{};
}

void schedule_exit(const AppExit& app_exit) {
  try {
    std::thread([app_exit] { exit_after_install(app_exit); }).detach();
  } catch (const std::system_error&) {
    // The installer is already running and expects us gone: end now rather than never.
    exit_after_install(app_exit, std::chrono::milliseconds(0));
  }
}

}  // namespace

fs::path update_folder() {
  const char* tmpdir = std::getenv("TMPDIR");
  return fs::path(tmpdir != nullptr ? tmpdir : "/tmp") / kUpdateFolderName;
}

pello::Result<std::string> quvel_update_begin(UpdateSlot& slot, std::string_view filename,
                                              std::optional<std::uint64_t> total) {
  auto name = clean_installer_name(filename);
  if (!name) return pello::Err{name.take_error()};
  fs::path folder = update_folder();
  auto dir = open_update_folder(folder);
  if (!dir) return pello::Err{dir.take_error()};
  FileDescriptor file(::openat(dir->get(), name->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666));
  if (file.get() < 0) return os_error(errno);

  fs::path path = folder / *name;
  std::lock_guard guard(slot.lock);
  slot.download = PendingDownload{path, total.value_or(0), 0};
  return path_answer_text(path);
}

pello::Result<std::uint64_t> quvel_update_chunk(UpdateSlot& slot, std::string_view data, const EventEmitter& emit) {
  auto bytes = decode_update_base64(data);
  if (!bytes) return pello::Err{std::string(kBadBase64)};
  UpdateProgress progress;
  {
    std::lock_guard guard(slot.lock);
    if (!slot.download) return pello::Err{std::string(kNoDownloadInProgress)};
    PendingDownload& download = *slot.download;
    FileDescriptor file(::open(download.path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC));
    if (file.get() < 0) return os_error(errno);
    if (auto written = write_all(file.get(), *bytes); !written) {
      return pello::Err{written.take_error()};
    }
    download.received += bytes->size();
    progress = {download.received, download.total, update_percent(download.received, download.total)};
  }
  emit_update_progress(emit, progress);
  return progress.received;
}

pello::Result<std::string> quvel_update_install(UpdateSlot& slot, const AppExit& app_exit) {
  PendingDownload download;
  {
    std::lock_guard guard(slot.lock);
    if (!slot.download) return pello::Err{std::string(kNoDownloadInProgress)};
    download = *slot.download;
  }
  struct stat info {};
  if (::stat(download.path.c_str(), &info) != 0 || info.st_size <= 0 ||
      static_cast<std::uint64_t>(info.st_size) != download.received) {
    return pello::Err{std::string(kIncompleteDownload)};
  }
  if (download.total != 0 && download.total != download.received) {
    return pello::Err{std::string(kSizeMismatch)};
  }
  InstallerLaunch launch = installer_launch(download.path);
  if (launch.make_executable) (void)::chmod(download.path.c_str(), 0755);
  auto started = pello::spawn_process(
      launch.argv, {pello::ChildStream::inherit, pello::ChildStream::discard, pello::ChildStream::discard});
  if (!started) return pello::Err{std::string(kFailedToStartInstaller) + started.error()};
  schedule_exit(app_exit);
  return path_answer_text(download.path);
}

void exit_after_install(const AppExit& app_exit, std::chrono::milliseconds delay) {
  std::this_thread::sleep_for(delay);
  if (app_exit.request_exit && app_exit.request_exit(0)) return;
  if (app_exit.cleanup_before_exit) app_exit.cleanup_before_exit();
  if (app_exit.exit_process) app_exit.exit_process(0);
}

}  // namespace quvel
