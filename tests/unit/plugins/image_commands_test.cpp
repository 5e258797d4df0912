// The image plugin's commands over the real resource table: ids per webview, closing, page loads,
// argument failures, and the decoding commands that answer from the main loop.
#include <gtest/gtest.h>

#include <glib.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <thread>

#include "pello/core/main_thread.h"
#include "pello/ipc/command.h"
#include "pello/plugins/builtin.h"
#include "pello/plugins/resources.h"
#include "tests/support/temp_dir.h"
#include "tests/unit/plugins/image_fixtures.h"

namespace pello {
namespace {

using image_test::Bytes;
using nlohmann::json;

// Drives the plugin commands as the router would, but without a webview: start builds the Invoke
// and call also turns the main loop until the answer is there. The resource table is shared by the
// whole process, so tests use only the labels "main" and "peer", which TearDown empties.
class ImageCommands : public ::testing::Test {
 protected:
  // The thread that runs the test takes the part of the main thread, since it is also the one that
  // iterates the main loop in call.
  void SetUp() override { mark_main_thread(); }
  void TearDown() override {
    drop_webview_resources("main");
    drop_webview_resources("peer");
  }

  // Starts a command; the answer lands in the returned slot (now, or when the main loop runs).
  std::shared_ptr<std::optional<Answer>> start(const std::string& command, InvokeBody args,
                                               const std::string& webview = "main") {
    // The answerer holds its own reference to the slot, so an answer that comes late still has
    // somewhere valid to go, even if the test has let go of its pointer.
    auto slot = std::make_shared<std::optional<Answer>>();
    Invoke invoke;
    invoke.name = (command == "close" ? "plugin:resources|" : "plugin:image|") + command;  // as the router names it
    invoke.args = std::move(args);
    invoke.window_label = invoke.webview_label = webview;
    invoke.answerer = Answerer([slot](Answer a) { *slot = std::move(a); });
    // Images are closed by the general resources plugin, which is why this one command goes
    // elsewhere and has another prefix in its error texts.
    Plugin& plugin = command == "close" ? resources_ : image_;
    plugin.commands.at(command)(invoke);
    return slot;
  }

  // The command's answer, running the main loop (bounded) until it comes.
  Answer call(const std::string& command, InvokeBody args, const std::string& webview = "main") {
    auto slot = start(command, std::move(args), webview);
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!slot->has_value() && std::chrono::steady_clock::now() < end) {
      // The iteration doesn't block, so the deadline is checked again at least once per
      // millisecond or so of idle time. A blocking one could wait forever for an answer that never
      // comes.
      if (!g_main_context_iteration(nullptr, FALSE)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A timeout becomes an ordinary error answer, so the caller's comparison fails with a readable
    // text instead of hanging the run.
    if (!slot->has_value()) return Answer{Answer::Kind::error, "<no answer in 10 s>"};
    return **slot;
  }

  // A success gives a fixed text that matches no expected error, so a command that wrongly
  // succeeds fails the comparison.
  static std::string error_of(const Answer& a) { return a.kind == Answer::Kind::error ? a.body : "<not an error>"; }

  // The id of a fresh image, or 0.
  std::uint64_t rid_of(const Answer& a) {
    // ASSERT macros can't be used in a function that returns a value. The failure is recorded here
    // and 0 returned, an id that the tests below expect never to be found.
    EXPECT_EQ(a.kind, Answer::Kind::json) << a.body;
    if (a.kind != Answer::Kind::json) return 0;
    auto v = json::parse(a.body);
    EXPECT_TRUE(v.is_number_unsigned()) << a.body;
    return v.is_number_unsigned() ? v.get<std::uint64_t>() : 0;
  }

  std::uint64_t new_image(const Image& image, const std::string& webview = "main") {
    return rid_of(call("new", json{{"rgba", image.rgba}, {"width", image.width}, {"height", image.height}}, webview));
  }

  // {"width","height"} and the bytes of an image, or the error texts.
  std::pair<std::string, std::string> read_back(std::uint64_t rid, const std::string& webview = "main") {
    // Both commands are asked with the same id, so an id that isn't found gives its error text
    // twice, once in each half of the pair.
    Answer size = call("size", json{{"rid", rid}}, webview);
    Answer rgba = call("rgba", json{{"rid", rid}}, webview);
    // The prefix keeps pixel data apart from an error text, whatever the bytes are. bytes_text
    // builds the expected side in the same form.
    return {size.body, rgba.kind == Answer::Kind::bytes ? "bytes:" + rgba.body : rgba.body};
  }

  static std::string bytes_text(const Image& image) {
    return "bytes:" + std::string(image.rgba.begin(), image.rgba.end());
  }

  Plugin image_ = image_plugin();
  Plugin resources_ = resources_plugin();
};

TEST_F(ImageCommands, NewImagesRoundTripThroughSizeAndRgba) {
  const Image image = image_test::pattern(3, 2);
  std::uint64_t from_json = new_image(image);
  ASSERT_NE(from_json, 0u);
  // The keys are expected in alphabetical order, height before width, as the answer is compared as
  // text.
  EXPECT_EQ(read_back(from_json), std::make_pair(std::string(R"({"height":2,"width":3})"), bytes_text(image)));

  // The raw form starts with width and then height, each a 32-bit big-endian number: 0 0 0 3 is 3
  // and 0 0 0 2 is 2. The RGBA bytes follow directly, 3 x 2 x 4 = 24 of them.
  Bytes raw = {0, 0, 0, 3, 0, 0, 0, 2};
  raw.insert(raw.end(), image.rgba.begin(), image.rgba.end());
  std::uint64_t from_raw = rid_of(call("new", raw));
  ASSERT_NE(from_raw, 0u);
  EXPECT_NE(from_raw, from_json);
  EXPECT_EQ(read_back(from_raw), read_back(from_json));

  // A plugin that holds an image by id (a menu icon) sees the same record.
  auto held = find_resource_as<Image>("main", static_cast<ResourceId>(from_raw), kImageResource);
  // The test passes a kind along with the id, so the pointer is only found if the record was
  // stored as an image.
  ASSERT_TRUE(held);
  EXPECT_EQ(held->rgba, image.rgba);
}

TEST_F(ImageCommands, NewRefusesBadArguments) {
  const std::string prefix = "invalid args `";
  struct Case {
    json args;
    std::string error;
  };
  // An argument of the wrong type or range is reported under its key, with the offending value in
  // the text. The size errors have no such prefix and come before the length check: 100000 x
  // 100000 x 4 is 40,000,000,000 bytes, and the empty list given with it isn't reported. A 0x1
  // image would need 0 bytes and gets 0, so it takes a check of its own to refuse it.
  for (const Case& c : {
           Case{json{{"rgba", json::array()}, {"height", 1}},
                "invalid args `width` for command `plugin:image|new`: command plugin:image|new missing required key "
                "width"},
           Case{json{{"rgba", json::array()}, {"width", -1}, {"height", 1}},
                "invalid args `width` for command `plugin:image|new`: invalid type: integer `-1`, expected u64"},
           Case{json{{"width", 1}, {"height", 1}},
                "invalid args `rgba` for command `plugin:image|new`: command plugin:image|new missing required key "
                "rgba"},
           Case{json{{"rgba", "AAAA"}, {"width", 1}, {"height", 1}},
                "invalid args `rgba` for command `plugin:image|new`: invalid type: string \"AAAA\", expected a "
                "sequence of u8"},
           Case{json{{"rgba", {1, 2, 3, 256}}, {"width", 1}, {"height", 1}},
                "invalid args `rgba` for command `plugin:image|new`: invalid type: integer `256`, expected u8"},
           Case{json{{"rgba", {1, 2, 3, -4}}, {"width", 1}, {"height", 1}},
                "invalid args `rgba` for command `plugin:image|new`: invalid type: integer `-4`, expected u8"},
           Case{json{{"rgba", {1, 2, 3, 0.5}}, {"width", 1}, {"height", 1}},
                "invalid args `rgba` for command `plugin:image|new`: invalid type: floating point `0.5`, expected u8"},
           Case{json{{"rgba", {1, 2, 3}}, {"width", 1}, {"height", 1}},
                "invalid args `rgba` for command `plugin:image|new`: expected 4 bytes of RGBA, got 3"},
           Case{json{{"rgba", json::array()}, {"width", 0}, {"height", 1}}, "image size 0x1 has no pixels"},
           Case{json{{"rgba", json::array()}, {"width", 100000}, {"height", 100000}},
                "image size 100000x100000 is too large (more than 268435456 bytes of RGBA)"},
           Case{json{{"rgba", json::array()}, {"width", UINT64_MAX}, {"height", 2}},
                "image size 18446744073709551615x2 is too large (more than 268435456 bytes of RGBA)"},
       }) {
    EXPECT_EQ(error_of(call("new", c.args)), c.error) << c.args.dump();
  }
  // Four bytes are less than the header, so there is no size to report yet.
  EXPECT_EQ(error_of(call("new", Bytes{0, 0, 0, 1})),
            "raw RGBA lacks its 8-byte header (width and height, 32-bit big-endian)");
  // Here the header is complete and says 1x1, but one byte follows where a pixel needs four.
  EXPECT_EQ(error_of(call("new", Bytes{0, 0, 0, 1, 0, 0, 0, 1, 9})), "RGBA of a 1x1 image is 4 bytes, not 1");
}

TEST_F(ImageCommands, IdsNameImagesOfTheCallingWebviewOnly) {
  const Image image = image_test::pattern(1, 1);
  std::uint64_t mine = new_image(image);
  std::uint64_t peers = new_image(image, "peer");
  ASSERT_NE(mine, 0u);
  ASSERT_NE(peers, 0u);
  // A live resource of another kind in the same webview. Its id exists, yet the image commands
  // must answer as if it didn't.
  ResourceId menu = add_resource("main", "menu", std::make_shared<int>(1));
  auto not_found = [](std::string rid) { return "resource " + rid + " not found"; };
  const std::pair<std::string, std::string> gone = {not_found(std::to_string(peers)), not_found(std::to_string(peers))};
  EXPECT_EQ(read_back(peers), gone) << "another webview's image";
  EXPECT_EQ(read_back(mine, "peer"), std::make_pair(not_found(std::to_string(mine)), not_found(std::to_string(mine))));
  EXPECT_EQ(read_back(peers, "peer").second, bytes_text(image));
  // 4294967296 is 2 to the power of 32, so adding it to a live id keeps the low 32 bits. A lookup
  // that cut the number to 32 bits would find the image, while the right answer names the full
  // number as not found.
  for (std::uint64_t rid : {std::uint64_t{menu}, std::uint64_t{0}, std::uint64_t{999999999},
                            std::uint64_t{4294967296} + mine, UINT64_MAX}) {
    EXPECT_EQ(error_of(call("size", json{{"rid", rid}})), not_found(std::to_string(rid))) << rid;
    EXPECT_EQ(error_of(call("rgba", json{{"rid", rid}})), not_found(std::to_string(rid))) << rid;
  }
  EXPECT_EQ(error_of(call("size", json::object())),
            "invalid args `rid` for command `plugin:image|size`: command plugin:image|size missing required key rid");
  EXPECT_EQ(error_of(call("rgba", json{{"rid", "1"}})),
            "invalid args `rid` for command `plugin:image|rgba`: invalid type: string \"1\", expected u64");
  // A raw payload has no keys, so rid can't be read from it and the error says so instead of
  // calling the key missing.
  EXPECT_EQ(error_of(call("rgba", Bytes{1})),
            "invalid args `rid` for command `plugin:image|rgba`: command plugin:image|rgba expected a value for key "
            "rid but the IPC call used "
            "a bytes payload");
}

TEST_F(ImageCommands, ClosingAndPageLoadsFreeImages) {
  const Image image = image_test::pattern(2, 2);
  std::uint64_t rid = new_image(image);
  std::uint64_t kept = new_image(image);
  // The test needs a weak pointer to see the image being freed. The shared one has to be reset
  // first, or the test itself would keep the image alive past the close.
  auto held = find_resource_as<Image>("main", static_cast<ResourceId>(rid), kImageResource);
  std::weak_ptr<Image> watch = held;
  held.reset();
  EXPECT_EQ(call("close", json{{"rid", rid}}).body, "null");
  EXPECT_TRUE(watch.expired()) << "the image is freed on close";
  const std::string not_found = "resource " + std::to_string(rid) + " not found";
  EXPECT_EQ(read_back(rid), std::make_pair(not_found, not_found));
  EXPECT_EQ(error_of(call("close", json{{"rid", rid}})), not_found) << "a second close";
  EXPECT_EQ(read_back(kept).second, bytes_text(image)) << "the other image stays";

  // The same out-of-range ids as for size and rgba. If close cut 4294967296 + kept to 32 bits, it
  // would free the image that the checks below still need.
  for (std::uint64_t bad : {std::uint64_t{0}, std::uint64_t{4294967296} + kept, UINT64_MAX})
    EXPECT_EQ(error_of(call("close", json{{"rid", bad}})), "resource " + std::to_string(bad) + " not found") << bad;
  EXPECT_EQ(error_of(call("close", json::object())),
            "invalid args `rid` for command `plugin:resources|close`: command plugin:resources|close missing required "
            "key rid");
  // The refused close must also leave the image in place, which the count of 1 for "main"
  // confirms.
  EXPECT_EQ(error_of(call("close", json{{"rid", kept}}, "peer")), "resource " + std::to_string(kept) + " not found")
      << "another webview's id";
  std::uint64_t peers = new_image(image, "peer");
  // Of the two images made for "main" one was closed, so one is left, and the peer's image is
  // counted under its own label.
  EXPECT_EQ(resource_count("main"), 1u);
  EXPECT_EQ(resource_count("peer"), 1u);

  // The shared pointer returned here is a temporary that ends with the statement, so the table is
  // left as the owner that keeps the image alive.
  std::weak_ptr<Image> watch_kept = find_resource_as<Image>("main", static_cast<ResourceId>(kept), kImageResource);
  drop_webview_resources("main");  // the page loaded a new document, or its window closed
  EXPECT_TRUE(watch_kept.expired());
  EXPECT_EQ(resource_count("main"), 0u);
  const std::string kept_gone = "resource " + std::to_string(kept) + " not found";
  EXPECT_EQ(read_back(kept), std::make_pair(kept_gone, kept_gone));
  EXPECT_EQ(read_back(peers, "peer").second, bytes_text(image)) << "another webview keeps its images";
}

TEST_F(ImageCommands, DecodedImagesAnswerFromTheMainLoop) {
  const Image image = image_test::pattern(5, 4);
  const Bytes png = image_test::encode(image, "png");
  auto slot = start("from_bytes", png);
  // The main loop hasn't turned since the start, so the slot has to be empty even if the decoder
  // is already done. That makes this check independent of timing.
  EXPECT_FALSE(slot->has_value()) << "decoding runs off the main thread";
  Answer raw = call("from_bytes", png);
  EXPECT_EQ(read_back(rid_of(raw)), std::make_pair(std::string(R"({"height":4,"width":5})"), bytes_text(image)));
  // The same bytes sent as a JSON list of numbers under the key "bytes" must decode to the same
  // image as the raw payload.
  Answer listed = call("from_bytes", json{{"bytes", png}});
  EXPECT_EQ(read_back(rid_of(listed)).second, bytes_text(image));

  // Half of the file keeps the start of the PNG, so it is recognised and then reported as cut
  // short, not as an unknown format.
  EXPECT_EQ(error_of(call("from_bytes", Bytes(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2)))), "truncated PNG data");
  EXPECT_EQ(error_of(call("from_bytes", Bytes{})), "image data is empty");
  // 70000 x 70000 x 4 is 19,600,000,000 bytes, far over the limit that the error names.
  EXPECT_EQ(error_of(call("from_bytes", image_test::png_header(70000, 70000))),
            "image size 70000x70000 is too large (more than 268435456 bytes of RGBA)");
  EXPECT_EQ(error_of(call("from_bytes", json{{"bytes", {137, 80, 999}}})),
            "invalid args `bytes` for command `plugin:image|from_bytes`: invalid type: integer `999`, expected u8");
  EXPECT_EQ(error_of(call("from_bytes", json::object())),
            "invalid args `bytes` for command `plugin:image|from_bytes`: command plugin:image|from_bytes missing "
            "required key bytes");
  // The one started first has answered meanwhile.
  ASSERT_TRUE(slot->has_value());
  EXPECT_EQ(read_back(rid_of(**slot)).second, bytes_text(image));
}

TEST_F(ImageCommands, FromPathReadsAndDecodesAFile) {
  quvel_test::TempDir dir("pello-image-");
  const Image image = image_test::pattern(3, 3);
  const std::string path = dir.str() + "/icon.ico";
  const Bytes ico = image_test::encode(image, "ico");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before from_path opens it.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(ico.data()), static_cast<std::streamsize>(ico.size()));
  EXPECT_EQ(read_back(rid_of(call("from_path", json{{"path", path}}))).second, bytes_text(image));

  const std::string missing = dir.str() + "/none.png";
  // Only the start is compared, as the rest of the message gives the reason for the failure and
  // its wording isn't fixed here.
  EXPECT_TRUE(
      error_of(call("from_path", json{{"path", missing}})).starts_with("cannot open image file `" + missing + "`: "));
  // As a C string this path would end at the NUL and name the icon.ico that exists. Without the
  // check the command would open a file other than the one it was given.
  EXPECT_EQ(error_of(call("from_path", json{{"path", path + std::string(1, '\0') + ".png"}})),
            "image path contains a NUL character");
  // A directory exists and may even be opened for reading, so it needs an error of its own.
  EXPECT_EQ(error_of(call("from_path", json{{"path", dir.str()}})),
            "image file `" + dir.str() + "` is not a regular file");
  EXPECT_EQ(error_of(call("from_path", json{{"path", 5}})),
            "invalid args `path` for command `plugin:image|from_path`: invalid type: integer `5`, expected a string");
}

TEST_F(ImageCommands, AnImageDecodedForAPageThatWentAwayIsNotKept) {
  const Image image = image_test::pattern(2, 3);
  const Bytes png = image_test::encode(image, "png");
  auto slot = start("from_bytes", png);
  // This comes before the first turn of the main loop, so the page is gone before the answer can
  // be delivered, however fast the decoder is. That is also why the test uses start and its own
  // loop: call would run the main loop straight away.
  drop_webview_resources("main");  // a new document before the decoder is done
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!slot->has_value() && std::chrono::steady_clock::now() < end) {
    if (!g_main_context_iteration(nullptr, FALSE)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The page's absence doesn't silence the command. It still gets an answer, and that answer is an
  // error.
  ASSERT_TRUE(slot->has_value());
  EXPECT_EQ(error_of(**slot), "the page went away while its image was decoded");
  // The next id is the next image's: the dropped one was never added.
  std::uint64_t next = new_image(image);
  // Had the late image been stored, its id would be lower than the one just given out. Checking
  // each id below that finds it without knowing where this test's ids began.
  for (std::uint64_t rid = 1; rid < next; ++rid)
    EXPECT_FALSE(find_resource("main", static_cast<ResourceId>(rid), kImageResource)) << rid;
}

}  // namespace
}  // namespace pello
