// The application's identity and configuration choices, as constants of the program.
#pragma once

#include <array>
#include <string_view>

namespace quvel::config {

// Compile-time texts that build_app_context.cpp copies into the configuration and the package
// information of the application.
inline constexpr std::string_view product_name = "Quvel-ostrel";
// Parsed as a semantic version at startup; a text that does not parse makes build_app_context
// abort.
inline constexpr std::string_view version_text = "2.0.0";
inline constexpr std::string_view identifier = "io.quvel.desktop.ostrel";
inline constexpr std::string_view pages_dir = "../dist-stub";
// The paths are passed on in this order; the written size must match the number of entries.
inline constexpr std::array<std::string_view, 5> icon_files = {"desktop-icons/32x32.png", "desktop-icons/128x128.png",
                                                               "desktop-icons/128x128@2x.png", "desktop-icons/icon.png",
                                                               "desktop-icons/icon.ico"};

inline constexpr std::string_view authors = "Quvel";
inline constexpr std::string_view description = "Quvel desktop standalone \u2014 ostrel";
inline constexpr std::string_view package_name = "quvel_ostrel";

}  // namespace quvel::config
