# The window plugin's answers and the drag events of the drop interception.
quvel_unit_test(window_plugin_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/window_shapes_test.cpp ${CMAKE_CURRENT_LIST_DIR}/window_drag_test.cpp
  LIBS pello_plugins pello_acl)
