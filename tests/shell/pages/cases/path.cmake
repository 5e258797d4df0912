foreach(case path.functions path.directories path.app)
  shell_gtk_case(${case} CHECKS --expect-result)
endforeach()
# $APPIMAGE naming an existing file makes the program an AppImage.
shell_gtk_case(path.app_appimage CHECKS --expect-result)
set_tests_properties(shell_path.app_appimage PROPERTIES ENVIRONMENT "APPIMAGE=$<TARGET_FILE:pello_shell_test_app>")
