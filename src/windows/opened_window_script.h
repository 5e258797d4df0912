// The page init script of windows that the page opens: the built-in panel address, then the
// desktop page script. (The same text as src/main's page_init_script(), which this folder may not
// include; a unit test holds the two equal.)
#pragma once

#include <string>

namespace quvel::windows {

std::string opened_window_script();

}  // namespace quvel::windows
