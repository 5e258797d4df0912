# Drags of files onto the test application's windows, by the X11 agent that starts it.
set(drag_agent $<TARGET_FILE:pello_x11_agent>)
set(drag_app $<TARGET_FILE:pello_shell_test_app>)
add_test(NAME shell_drag.peer_drop
  COMMAND ${runner} --timeout 90 --expect-result -- ${drag_agent} --drag-to "" -- ${drag_app} drag.peer_drop)
add_test(NAME shell_drag.peer_leave
  COMMAND ${runner} --timeout 90 --expect-result -- ${drag_agent} --drag-to "" --leave -- ${drag_app} drag.peer_leave)
add_test(NAME shell_drag.main_off
  COMMAND ${runner} --timeout 90 --expect-result
          -- ${drag_agent} --drag-to "shell test" --ready "" --at 600,500 -- ${drag_app} drag.main_off)
set_tests_properties(shell_drag.peer_drop shell_drag.peer_leave shell_drag.main_off PROPERTIES LABELS gtk TIMEOUT 120)
