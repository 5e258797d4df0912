// What start-up hands to the setup step of the main window.
#pragma once

#include <string>

namespace quvel {

struct SetupEnv {
  std::string title;      // the main window's title
  std::string start_url;  // the address the main window is made for; never changed afterwards
};

}  // namespace quvel
