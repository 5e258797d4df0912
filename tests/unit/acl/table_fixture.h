// The application's resolved access table, built once for the tests of this folder.
#pragma once

#include <gtest/gtest.h>

#include "config/acl/access_tables.h"

inline const pello::acl::AccessAuthority& app_access_table() {
  static const pello::acl::AccessAuthority authority = [] {
    auto made = quvel::config::make_access_authority();
    if (!made) {
      ADD_FAILURE() << made.error();
      return pello::acl::AccessAuthority{};
    }
    return std::move(made.value());
  }();
  return authority;
}
