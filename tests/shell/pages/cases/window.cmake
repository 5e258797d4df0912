foreach(case window.queries window.monitors window.other_windows)
  shell_gtk_case(${case} CHECKS --expect-result)
endforeach()
# The maximize toggle takes effect only with a window manager: the X11 agent answers for one.
add_test(NAME shell_window.toggle_maximize
  COMMAND ${runner} --timeout 90 --expect-result
          -- $<TARGET_FILE:pello_x11_agent> --wm-state -- $<TARGET_FILE:pello_shell_test_app> window.toggle_maximize)
set_tests_properties(shell_window.toggle_maximize PROPERTIES LABELS gtk TIMEOUT 120)
