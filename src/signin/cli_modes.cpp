/*
 * Answers two command-line questions about the shared sign-in without starting the application.
 * Each mode does its work in a helper that returns plain values, then prints one line and exits.
 * That split matters because std::exit does not unwind the stack: a context still alive in the
 * mode function would never be destroyed.
 */
#include "src/signin/cli_modes.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "shared_signin/signin_context.h"
#include "shared_signin/vault.h"

namespace quvel::signin {
namespace {

void write_line(std::FILE* stream, std::string_view text) {
  std::string line(text);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stream);
  std::fflush(stream);
}

void write_stdout_line(std::string_view text) { write_line(stdout, text); }
void write_stderr_line(std::string_view text) { write_line(stderr, text); }

[[noreturn]] void exit_process(int code) {
  std::fflush(nullptr);
  std::exit(code);
}

// The mode's work, with its context dropped before the process ends.
bool state_is_signed_in() {
  const shared_signin::SigninContext context = shared_signin::new_signin_context();
  auto record = shared_signin::read_shared_record(context.vault);
  // A store that cannot be read counts as signed out, just like an empty one, so the state mode
  // has no failure exit code.
  return record.ok() && record.value().has_value();
}

// When failed is true, word holds the reason and removed means nothing; otherwise removed tells
// whether a record was there and word is empty.
struct SignoutOutcome {
  bool failed = false;
  bool removed = false;
  std::string word;
};

SignoutOutcome run_sign_out() {
  const shared_signin::SigninContext context = shared_signin::new_signin_context();
  auto result = shared_signin::shared_sign_out(context);
  // The word is copied into a string of its own, so it outlives the result and the context.
  if (!result.ok()) return SignoutOutcome{true, false, std::string(result.error().word())};
  return SignoutOutcome{false, result.value(), {}};
}

}  // namespace

void signin_state_mode() {
  const bool signed_in = state_is_signed_in();
  write_stdout_line(signed_in ? "shared sign-in: signed in" : "shared sign-in: signed out");
  exit_process(0);
}

void signout_mode() {
  const SignoutOutcome outcome = run_sign_out();
  if (outcome.failed) {
    write_stderr_line("shared sign-in: sign-out failed (" + outcome.word + ")");
    exit_process(2);
  }
  write_stdout_line(outcome.removed ? "shared sign-in: signed out (record removed)"
                                    : "shared sign-in: signed out (no record)");
  exit_process(0);
}

}  // namespace quvel::signin
