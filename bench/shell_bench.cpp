// Benchmarks of the shell against a bare WebKitGTK floor measured in the same run:
//   roundtrip  a trivial command from the page          goal: at most 1.5 times the floor
//   bytes      the hand-over of 1 MiB of raw bytes       goal: at most 1.5 times the floor
//   startup    exec to the local page loaded             goal: at most 1.2 times the floor
// Needs a display; without one it runs itself under xvfb-run. Each program runs in a fresh HOME.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs the two benchmark programs that lie beside this executable, by turns, and reads each one's
// figure from its standard output through a pipe. main takes the median of each side, divides the
// shell's by the floor's and compares the ratio with the goal of the mode. A failed run travels as
// -1 through median to the ratio, where it can end as a missed goal. The exit status is 0 when
// every goal is met, 2 when one is missed, and 1 when there is no display and xvfb-run cannot be
// started.
extern char** environ;

namespace {

struct Run {
  double ms = -1;  // per call (page modes) or exec-to-loaded (startup)
};

Run run_program(const std::string& program, const std::string& mode) {
  char home_template[] = "/tmp/shell-bench-XXXXXX";
  std::string home = mkdtemp(home_template);
  std::vector<std::string> env_text;
  for (char** e = environ; *e; ++e) {
    std::string v = *e;
    // The inherited values go first, since with two entries of one name the child could pick up
    // the old one.
    if (v.rfind("HOME=", 0) == 0 || v.rfind("XDG_DATA_HOME=", 0) == 0 || v.rfind("XDG_CACHE_HOME=", 0) == 0) continue;
    env_text.push_back(v);
  }
  env_text.push_back("HOME=" + home);
  env_text.push_back("XDG_DATA_HOME=" + home + "/data");
  env_text.push_back("XDG_CACHE_HOME=" + home + "/cache");
  // The pointers lead into the strings of env_text, so they are taken only once that vector has
  // stopped growing.
  std::vector<char*> envp;
  for (auto& v : env_text) envp.push_back(v.data());
  envp.push_back(nullptr);

  int out[2];
  if (pipe(out) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::string m = mode;
  char* argv[] = {const_cast<char*>(program.c_str()), m.data(), nullptr};
  // The clock starts before the spawn, so the startup figure includes process creation and exec.
  auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent must give up its write end, or read would never see the end of file after the child
  // exits.
  close(out[1]);
  Run run;
  if (rc == 0) {
    std::string text;
    char buffer[256];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0) {
      text.append(buffer, static_cast<std::size_t>(n));
      // The whole text so far is searched, because one read may end in the middle of the word.
      if (mode == "startup" && text.find("LOADED") != std::string::npos) {
        run.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        break;
      }
    }
    if (mode != "startup") {
      auto at = text.find("MS ");
      if (at != std::string::npos) run.ms = std::atof(text.c_str() + at + 3);
    }
    int status = 0;
    waitpid(pid, &status, 0);
  }
  close(out[0]);
  std::filesystem::remove_all(home);
  return run;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  // An even count gives the upper middle value: {1, 2, 3, 4} takes index 2, so 3.
  return v.empty() ? -1 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("DISPLAY")) {
    // execvp does not return on success. The program then starts again under xvfb-run with DISPLAY
    // set and goes on to the measurements.
    std::vector<char*> args{const_cast<char*>("xvfb-run"), const_cast<char*>("-a"), const_cast<char*>("-s"),
                            const_cast<char*>("-screen 0 1280x1024x24"), argv[0]};
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    execvp("xvfb-run", args.data());
    std::fprintf(stderr, "no display and no xvfb-run: %s\n", std::strerror(errno));
    return 1;
  }
  auto dir = std::filesystem::canonical("/proc/self/exe").parent_path();
  std::string bare = (dir / "shell_bench_bare").string();
  std::string shell = (dir / "shell_bench_pello").string();
  int reps = argc > 1 ? std::atoi(argv[1]) : 5;

  struct Mode {
    const char* name;
    const char* what;
    double goal;
  };
  int failed = 0;
  for (const Mode& m : {Mode{"roundtrip", "trivial command round trip (ms per call)", 1.5},
                        Mode{"bytes", "1 MiB raw bytes hand-over (ms per call)", 1.5},
                        Mode{"startup", "exec to local page loaded (ms)", 1.2}}) {
    std::vector<double> floor, ours;
    for (int i = 0; i < reps; ++i) {
      floor.push_back(run_program(bare, m.name).ms);
      ours.push_back(run_program(shell, m.name).ms);
    }
    double f = median(floor), o = median(ours);
    // Medians of 2.0 and 2.8 give 1.4, which meets a goal of 1.5; a median of -1 on either side
    // gives -1, which fails the test below.
    double ratio = f > 0 && o > 0 ? o / f : -1;
    bool ok = ratio > 0 && ratio <= m.goal;
    if (!ok) ++failed;
    std::printf("%-45s floor %9.3f  shell %9.3f  ratio %5.2f  (goal <= %.1f) %s\n", m.what, f, o, ratio, m.goal,
                ok ? "ok" : "OVER GOAL");
  }
  return failed == 0 ? 0 : 2;
}
