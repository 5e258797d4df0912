// The arguments of the image commands: byte arrays in JSON or the raw-bytes payload, and ids.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "pello/common/result.h"
#include "pello/ipc/command.h"
#include "pello/plugins/image.h"
#include "pello/plugins/resources.h"

namespace pello {

// The image of "new": {"rgba": [bytes], "width", "height"}, or a raw-bytes payload in the form of
// image_from_sized_rgba. The size is checked before the bytes are read.
Result<Image> new_image_arg(Invoke& invoke);

// The encoded bytes of "from_bytes": {"bytes": [bytes]} or the raw-bytes payload, taken out of the
// call.
Result<std::vector<std::uint8_t>> encoded_bytes_arg(Invoke& invoke);

// The image named by "rid" in the calling webview's table, or "resource <rid> not found".
Result<std::shared_ptr<Image>> image_of_rid_arg(const Invoke& invoke);


}  // namespace pello
