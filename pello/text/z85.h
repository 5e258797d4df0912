// Z85: the ZeroMQ base-85 text encoding of binary data (RFC 32/Z85).
#pragma once

#include <string>
#include <string_view>

#include "pello/common/result.h"

namespace pello::text {

// Encodes `bytes`, whose length must be a multiple of 4; every 4 bytes become 5 characters.
pello::Result<std::string> z85_encode(std::string_view bytes);

// Decodes Z85 text, whose length must be a multiple of 5; fails on a character outside the
// alphabet or a group whose value does not fit in 32 bits.
pello::Result<std::string> z85_decode(std::string_view text);

}  // namespace pello::text
