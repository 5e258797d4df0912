# The menu group: commands and refusals through the page API, menu bars, and clicks on popups,
# bars and accelerators by the clicker (XTEST), which starts the test application itself.
foreach(case menu.commands menu.refusals menu.bars)
  shell_gtk_case(${case} CHECKS --expect-result)
endforeach()
if(TARGET pello_menu_clicker)
  add_test(NAME shell_menu.clicks
    COMMAND ${runner} --timeout 90 --expect-result --
            $<TARGET_FILE:pello_menu_clicker> popup:0.25 popup:0.75 bar:15,12 popup:0.5 key:ctrl+shift+k --
            $<TARGET_FILE:pello_shell_test_app> menu.clicks)
else()
  add_test(NAME shell_menu.clicks COMMAND sh -c "echo 'the X11 and XTest development files are missing (run make test)'; exit 1")
endif()
set_tests_properties(shell_menu.clicks PROPERTIES LABELS gtk TIMEOUT 120)
