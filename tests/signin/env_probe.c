/* Preloaded into the program under test: notes every change of the environment and every start of
   GTK or a display connection in the file named by QUVEL_PROBE_LOG, then does what was asked. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* Defines functions under the names of libc, GTK and GDK ones, so that calls in a preloaded
   program arrive here first. Each writes one line through note() and then hands its arguments to
   the next definition, found with dlsym and RTLD_NEXT. Logging only reads the environment, so it
   adds no lines of its own. */
static void note(const char* what, const char* detail) {
  const char* path = getenv("QUVEL_PROBE_LOG");
  if (path == NULL) return;
  /* Opened anew in append mode for each line, so several processes can add to one log. */
  int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  ssize_t ignored = write(fd, what, strlen(what));
  ignored = write(fd, " ", 1);
  ignored = write(fd, detail != NULL ? detail : "", detail != NULL ? strlen(detail) : 0);
  ignored = write(fd, "\n", 1);
  (void)ignored;
  close(fd);
}

int setenv(const char* name, const char* value, int overwrite) {
  note("setenv", name);
  int (*next)(const char*, const char*, int) = (int (*)(const char*, const char*, int))dlsym(RTLD_NEXT, "setenv");
  return next(name, value, overwrite);
}

int putenv(char* entry) {
  /* Logs the whole entry, name and value, where setenv logs the name alone. */
  note("putenv", entry);
  int (*next)(char*) = (int (*)(char*))dlsym(RTLD_NEXT, "putenv");
  return next(entry);
}

int unsetenv(const char* name) {
  note("unsetenv", name);
  int (*next)(const char*) = (int (*)(const char*))dlsym(RTLD_NEXT, "unsetenv");
  return next(name);
}

int clearenv(void) {
  note("clearenv", "");
  int (*next)(void) = (int (*)(void))dlsym(RTLD_NEXT, "clearenv");
  return next();
}

/* The args parameter brings its own parentheses, so "next args" becomes a call. A process without
   GTK has no next definition and gets zero back. */
#define PROBE_GTK(name, ret, params, args)                    \
  ret name params {                                            \
    note(#name, "");                                           \
    ret(*next) params = (ret(*) params)dlsym(RTLD_NEXT, #name); \
    return next != NULL ? next args : (ret)0;                  \
  }

PROBE_GTK(gtk_init_check, int, (int* argc, char*** argv), (argc, argv))
PROBE_GTK(gtk_init_with_args, int, (int* argc, char*** argv, const char* p, void* e, const char* d, void** err),
          (argc, argv, p, e, d, err))
PROBE_GTK(gtk_application_new, void*, (const char* id, int flags), (id, flags))
PROBE_GTK(gdk_display_open, void*, (const char* name), (name))

void gtk_init(int* argc, char*** argv) {
  /* Written out because it returns nothing, while the macro returns a value. */
  note("gtk_init", "");
  void (*next)(int*, char***) = (void (*)(int*, char***))dlsym(RTLD_NEXT, "gtk_init");
  if (next != NULL) next(argc, argv);
}
