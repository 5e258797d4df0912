// The own-page test on labels and addresses.
#include "src/signin/own_page.h"

#include <gtest/gtest.h>

namespace quvel::signin {
namespace {

TEST(OwnMainPage, HttpsOnThePanelHostInTheMainWindowOnly) {
  struct Case {
    const char* label;
    const char* address;  // null: the address cannot be had (the window is gone)
    bool own;
  };
  for (const Case& c : {
           Case{"main", "https://app.quvel.io/app/ostrel?standalone=1", true},
           Case{"main", "https://app.quvel.io:8443/elsewhere#x", true},  // port and path are not compared
           Case{"main", "HTTPS://APP.QUVEL.IO/", true},                  // the parser lower-cases both
           Case{"main", "http://app.quvel.io/", false},
           Case{"main", "https://www.quvel.io/", false},
           Case{"main", "https://a.app.quvel.io/", false},
           Case{"main", "https://app.quvel.io.evil.example/", false},
           Case{"main", "pello://localhost/index.html", false},
           Case{"main", "", false},
           Case{"main", "not an address", false},
           Case{"main", nullptr, false},
           Case{"quvel-battle-1", "https://app.quvel.io/", false},
           Case{"Main", "https://app.quvel.io/", false},
           Case{"main ", "https://app.quvel.io/", false},
       }) {
    pello::Result<std::string> address = c.address ? pello::Result<std::string>(std::string(c.address))
                                                   : pello::Err{std::string("window `main` not found")};
    EXPECT_EQ(is_own_main_page_at(c.label, address), c.own) << c.label << " " << (c.address ? c.address : "(gone)");
  }
}

}  // namespace
}  // namespace quvel::signin
