# The image plugin: sizes, headers, decoding, files, and its commands over the resource table.
quvel_unit_test(image_plugin_tests
  SOURCES image_rgba_test.cpp image_header_test.cpp image_decode_test.cpp image_file_test.cpp
          image_commands_test.cpp
  LIBS pello_plugins)
