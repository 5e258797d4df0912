# The webview plugin's answers.
quvel_unit_test(webview_plugin_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/webview_shapes_test.cpp
  LIBS pello_plugins pello_acl)
