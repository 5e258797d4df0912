// A guard in front of the JSON reader (private to the library).
#pragma once

#include <string_view>

namespace shared_signin {

// True for the texts that the JSON reader would take although they are not JSON: a leading
// byte-order mark (the reader skips it) or a NUL byte anywhere (the reader takes it for the end).
bool json_reader_would_misread(std::string_view text);

}  // namespace shared_signin
