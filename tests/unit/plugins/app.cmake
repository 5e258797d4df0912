# The app plugin: the bundle type.
quvel_unit_test(plugins_app_tests SOURCES app_bundle_test.cpp LIBS pello_plugins)
