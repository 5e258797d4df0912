// The context is built on its own named thread with an 8 MiB stack.
#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/resource.h>

#include <fstream>
#include <string>

#include "config/app/build_app_context.h"
#include "config/app/embedded_assets.h"

namespace {

TEST(ContextThread, IsNamedAndHasAnEightMebibyteStack) {
  std::string name;
  size_t stack = 0;
  bool other_thread = false;
  const pthread_t caller = pthread_self();
  quvel::config::run_on_context_thread([&] {
    char buffer[32] = {};
    pthread_getname_np(pthread_self(), buffer, sizeof buffer);
    name = buffer;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
      pthread_attr_getstacksize(&attr, &stack);
      pthread_attr_destroy(&attr);
    }
    other_thread = !pthread_equal(caller, pthread_self());
  });
  EXPECT_TRUE(other_thread);
  EXPECT_EQ(name, "generated pello");
  EXPECT_EQ(std::string(quvel::config::context_thread_name).substr(0, 15), name);
  EXPECT_GE(stack, 8u * 1024 * 1024);
  EXPECT_LT(stack, 9u * 1024 * 1024);
}

TEST(ContextThread, GivesBackTheWholeContext) {
  const pello::AppContext context =
      quvel::config::build_app_context_on_context_thread(quvel::config::make_asset_table());
  EXPECT_EQ(context.app_config.identifier, "io.quvel.desktop.ostrel");
  EXPECT_EQ(context.access_authority.command_grants.size(), 112u);
  EXPECT_TRUE(context.asset_table.asset_get("/index.html").has_value());
}

#if !defined(__SANITIZE_ADDRESS__)
// The address space is capped just above what the process uses, so the stack cannot be mapped.
void create_with_capped_address_space() {
  std::ifstream statm("/proc/self/statm");
  unsigned long pages = 0;
  statm >> pages;
  const rlim_t used = static_cast<rlim_t>(pages) * 4096;
  const rlimit cap{used + (2u << 20), used + (2u << 20)};
  setrlimit(RLIMIT_AS, &cap);
  quvel::config::run_on_context_thread([] {});
}

TEST(ContextThreadDeathTest, ReportsWhenTheThreadCannotBeMade) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(create_with_capped_address_space(),
               "^unable to create thread with 8MiB stack: Resource temporarily unavailable\n");
}
#endif

}  // namespace
