# The path plugin: path functions, base directories and the command bodies.
quvel_unit_test(plugins_path_tests
  SOURCES path_posix_test.cpp path_dirs_test.cpp path_plugin_test.cpp
  LIBS pello_plugins)
