// Runs small node programs from the tests; the node binary comes from QUVEL_TEST_NODE.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quvel::test {

// True when the tests can run node.
bool node_available();

// Runs `program` with node, `data` written to a file whose path is process.argv[2]. Gives the
// program's standard output, or nullopt when node could not be run or exited with an error.
std::optional<std::string> run_node(std::string_view program, std::string_view data = {});

// Lower-case hex of the bytes of `text`, as node's Buffer.toString("hex") writes it.
std::string hex_of(std::string_view text);

}  // namespace quvel::test
