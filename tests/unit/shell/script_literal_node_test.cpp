// The script literals of the fuzz corpus evaluated by node: a string literal gives back its text
// (ill-formed UTF-8 as U+FFFD), and a JSON value expression gives what JSON.parse gives for that
// text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "pello/ipc/script_literal.h"
#include "pello/text/utf8.h"
#include "tests/unit/main/node_eval.h"

namespace {

// The comma form of eval runs the text in the global scope, where it cannot see c or expected. The
// expression's value and JSON.parse's are compared as stringified text, and a failure becomes the
// word "throws" on both sides, so a file that is not JSON must give an expression that throws too.
constexpr std::string_view kProgram = R"JS(
const cases = JSON.parse(require('fs').readFileSync(process.argv[2], 'utf8'));
const results = cases.map((c) => {
  const expected = Buffer.from(c.valid, 'hex').toString('utf8');
  const value = (0, eval)(c.lit);
  let json;
  try { json = JSON.stringify((0, eval)(c.expr)); } catch (e) { json = 'throws'; }
  let wanted;
  try { wanted = JSON.stringify(JSON.parse(expected)); } catch (e) { wanted = 'throws'; }
  return { text: value === expected, json: json === wanted, got: json, wanted };
});
console.log(JSON.stringify(results));
)JS";

// Read in binary mode, so ill-formed bytes reach the functions unchanged. The file name is kept
// for the failure message.
std::vector<std::pair<std::string, std::string>> corpus() {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& entry : std::filesystem::directory_iterator(QUVEL_SCRIPT_LITERAL_CORPUS)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    files.emplace_back(entry.path().filename().string(), bytes.str());
  }
  return files;
}

TEST(ScriptLiteralNode, CorpusEvaluatesToItsText) {
  if (!quvel::test::node_available()) GTEST_SKIP() << "no node";
  const auto files = corpus();
  // Without this an empty corpus directory would pass with nothing tested.
  ASSERT_FALSE(files.empty());
  nlohmann::json cases = nlohmann::json::array();
  for (const auto& [name, bytes] : files)
    cases.push_back({{"lit", pello::script_string_literal(bytes)},
                     {"expr", pello::script_json_value(bytes)},
                     {"valid", quvel::test::hex_of(pello::text::to_valid_utf8(bytes))}});
  // dump() throws on ill-formed UTF-8, so both literals must be valid UTF-8 even when the corpus
  // file is not.
  const auto out = quvel::test::run_node(kProgram, cases.dump());
  ASSERT_TRUE(out.has_value());
  const auto results = nlohmann::json::parse(*out);
  // Results carry no names and are matched to the files by position, so the counts must agree
  // before the loop indexes them.
  ASSERT_EQ(results.size(), files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    EXPECT_TRUE(results[i]["text"].get<bool>()) << files[i].first;
    EXPECT_TRUE(results[i]["json"].get<bool>())
        << files[i].first << ": " << results[i]["got"] << " vs " << results[i]["wanted"];
  }
}

}  // namespace
