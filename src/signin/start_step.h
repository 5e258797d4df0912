// The start step: chooses the main window's first address from the shared sign-in.
#pragma once

#include <string>
#include <string_view>

namespace quvel::signin {

// Why the start step fell back to start_url.
enum class StartReason { no_record, refused, offline, busy, no_vault };

// "no-record", "refused", "offline", "busy" or "no-vault".
std::string_view start_reason_word(StartReason reason);

// The hand-off address when a stored shared record can be turned into a ticket, else a copy of
// start_url. Seeds signed_out_watermark from the sign-out stamp, refreshes and rotates the stored
// record under the device lock, and logs exactly one "start: ..." line. Blocks (lock wait and two
// HTTPS exchanges at most); never fails.
std::string start_shared_session(std::string_view start_url);

}  // namespace quvel::signin
