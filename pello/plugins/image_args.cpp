#include "pello/plugins/image_args.h"

#include <string>
#include <utility>

#include "pello/plugins/image_rgba.h"

namespace pello {
namespace {

Result<std::uint64_t> required_u64(const Invoke& invoke, std::string_view key) {
  auto value = arg_optional_u64(invoke, key);
  if (!value) return Err{value.take_error()};
  if (!*value) return Err{invalid_args_text(key, invoke.name, missing_key_text(invoke.name, key))};
  return **value;
}

// A JSON array of integers from 0 to 255; `expected_size` when given must match before anything
// is copied.
Result<std::vector<std::uint8_t>> byte_array_arg(const Invoke& invoke, std::string_view key,
                                                 std::optional<std::uint64_t> expected_size) {
  auto found = arg_value(invoke, key);
  if (!found) return Err{found.take_error()};
  const nlohmann::json* array = *found;
  if (!array) return Err{invalid_args_text(key, invoke.name, missing_key_text(invoke.name, key))};
  if (!array->is_array()) return Err{arg_type_mismatch_text(invoke, key, *array, "a sequence of u8")};
  if (expected_size && array->size() != *expected_size)
    return Err{invalid_args_text(
        key, invoke.name,
        "expected " + std::to_string(*expected_size) + " bytes of RGBA, got " + std::to_string(array->size()))};
  std::vector<std::uint8_t> bytes;
  bytes.reserve(array->size());
  for (const auto& item : *array) {
    if (!item.is_number_integer() || item.get<std::int64_t>() < 0 || item.get<std::int64_t>() > 255)
      return Err{arg_type_mismatch_text(invoke, key, item, "u8")};
    bytes.push_back(static_cast<std::uint8_t>(item.get<std::int64_t>()));
  }
  return bytes;
}

std::vector<std::uint8_t>* raw_payload(Invoke& invoke) { return std::get_if<std::vector<std::uint8_t>>(&invoke.args); }

}  // namespace


Result<Image> new_image_arg(Invoke& invoke) {
  if (auto* raw = raw_payload(invoke)) return image_from_sized_rgba(std::exchange(*raw, {}));
  auto width = required_u64(invoke, "width");
  if (!width) return Err{width.take_error()};
  auto height = required_u64(invoke, "height");
  if (!height) return Err{height.take_error()};
  auto size = check_image_size(*width, *height);
  if (!size) return Err{size.take_error()};
  auto rgba = byte_array_arg(invoke, "rgba", *width * *height * 4);
  if (!rgba) return Err{rgba.take_error()};
  return image_from_rgba(std::move(*rgba), *width, *height);
}

Result<std::vector<std::uint8_t>> encoded_bytes_arg(Invoke& invoke) {
  if (auto* raw = raw_payload(invoke)) return std::exchange(*raw, {});
  return byte_array_arg(invoke, "bytes", std::nullopt);
}

Result<std::shared_ptr<Image>> image_of_rid_arg(const Invoke& invoke) {
  auto rid = required_u64(invoke, "rid");
  if (!rid) return Err{rid.take_error()};
  std::shared_ptr<Image> image;
  if (*rid <= UINT32_MAX)
    image = find_resource_as<Image>(invoke.webview_label, static_cast<ResourceId>(*rid), kImageResource);
  if (!image) return Err{resource_not_found_text(*rid)};
  return image;
}

}  // namespace pello
