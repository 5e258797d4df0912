shell_gtk_case(webview.queries CHECKS --expect-result)
# The developer tools toggle, the tools switched off and on from the environment.
foreach(setting off on)
  if(setting STREQUAL "on")
    set(value 1)
  else()
    set(value 0)
  endif()
  add_test(NAME shell_webview.devtools_${setting}
    COMMAND ${runner} --timeout 90 --expect-result
            -- env PELLO_DEVTOOLS=${value} $<TARGET_FILE:pello_shell_test_app> webview.devtools_${setting})
  set_tests_properties(shell_webview.devtools_${setting} PROPERTIES LABELS gtk TIMEOUT 120)
endforeach()
