// The "image" plugin: images a page makes from RGBA, encoded bytes or a file, kept as resources
// of the calling webview.
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "pello/core/async.h"
#include "pello/core/main_thread.h"
#include "pello/ipc/command.h"
#include "pello/plugins/builtin.h"
#include "pello/plugins/image.h"
#include "pello/plugins/image_args.h"
#include "pello/plugins/image_decode.h"
#include "pello/plugins/image_file.h"
#include "pello/plugins/resources.h"

namespace pello {
namespace {

// Holds an id in the webview's table while an image decodes: a page load drops it with the rest,
// and the finished image is then not kept for a page that cannot know its id.
constexpr std::string_view kDecodingImage = "image being decoded";

void keep_image(Invoke& invoke, Image image) {
  ResourceId rid =
      add_resource(invoke.webview_label, std::string(kImageResource), std::make_shared<Image>(std::move(image)));
  resolve_command(invoke, rid);
}

void finish_decoding(Invoke& invoke, ResourceId placeholder, Result<Image>& image) {
  if (!find_resource(invoke.webview_label, placeholder, kDecodingImage))
    return (void)reject_command(invoke, "the page went away while its image was decoded");
  (void)close_resource(invoke.webview_label, placeholder);
  if (reject_if_failed(invoke, image)) return;
  keep_image(invoke, std::move(*image));
}

// Runs `make` on the blocking pool and keeps its image on the main thread.
template <class Make>
void decode_off_main(Invoke& invoke, Make make) {
  ResourceId placeholder = add_resource(invoke.webview_label, std::string(kDecodingImage), std::make_shared<bool>());
  (void)spawn_blocking([invoke, placeholder, make = std::move(make)]() mutable {
    auto image = std::make_shared<Result<Image>>(Err{std::string("out of memory while decoding the image")});
    try {
      *image = make();
    } catch (const std::bad_alloc&) {}
    (void)post_to_main([invoke, placeholder, image]() mutable { finish_decoding(invoke, placeholder, *image); });
  });
}

void new_image(Invoke& invoke) {
  auto image = new_image_arg(invoke);
  if (reject_if_failed(invoke, image)) return;
  keep_image(invoke, std::move(*image));
}

void from_bytes(Invoke& invoke) {
  auto bytes = encoded_bytes_arg(invoke);
  if (reject_if_failed(invoke, bytes)) return;
  invoke.args = nlohmann::json::object();  // the worker's copy of the call needs no arguments
  decode_off_main(invoke, [bytes = std::move(*bytes)] { return decode_image(bytes); });
}

void from_path(Invoke& invoke) {
  auto path = arg_required_string(invoke, "path");
  if (reject_if_failed(invoke, path)) return;
  decode_off_main(invoke, [path = std::move(*path)]() -> Result<Image> {
    auto bytes = read_image_file(path);
    if (!bytes) return Err{bytes.take_error()};
    return decode_image(*bytes);
  });
}

void rgba(Invoke& invoke) {
  auto image = image_of_rid_arg(invoke);
  if (reject_if_failed(invoke, image)) return;
  resolve_command_bytes(invoke, (*image)->rgba);
}

void size(Invoke& invoke) {
  auto image = image_of_rid_arg(invoke);
  if (reject_if_failed(invoke, image)) return;
  resolve_command(invoke, {{"width", (*image)->width}, {"height", (*image)->height}});
}

}  // namespace

Plugin image_plugin() {
  Plugin p;
  p.name = "image";
  (void)p.add("new", new_image);
  (void)p.add("from_bytes", from_bytes);
  (void)p.add("from_path", from_path);
  (void)p.add("rgba", rgba);
  (void)p.add("size", size);
  return p;
}

}  // namespace pello
