# The menu plugin's pure parts: the tree and its refusals, accelerators, predefined items, labels,
# and the fitting of icons (GdkPixbuf, no display).
quvel_unit_test(menu_model_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/menu_model_test.cpp ${CMAKE_CURRENT_LIST_DIR}/menu_accelerator_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/menu_icon_test.cpp
  LIBS pello_plugins)
