# Script mode (cmake -DROOT=<source dir> -P CheckLayering.cmake): fails when an include line breaks
# the layering of the tree.
#   - pello/ is one stack: a folder includes only itself and the folders before it in PELLO_STACK;
#     it never includes the application (src/, config/, scripts/) or the sign-in library.
#   - desktop-shell/ (the shared sign-in library) includes neither pello/ nor any GLib, GTK or WebKit
#     header.
#   - GTK, GDK, WebKit, libsoup and JavaScriptCore headers appear only in the pello folders of
#     TOOLKIT_FOLDERS and in the application's permission policy; GLib also in pello/core.
#   - src/ folders include each other only along SRC_DEPENDS; config/ includes no src/.
# Tests and benchmarks are programs of their own and are not checked.
set(PELLO_STACK common text url acl js core webview ipc assets plugins app)
set(TOOLKIT_FOLDERS pello/webview pello/ipc pello/assets pello/plugins pello/app)
set(TOOLKIT_FILES src/main/permission_policy.cpp)
set(GLIB_FOLDERS pello/core ${TOOLKIT_FOLDERS})
set(SRC_DEPENDS_main main speech update signin windows)
set(SRC_DEPENDS_windows windows signin)
set(SRC_DEPENDS_speech speech)
set(SRC_DEPENDS_update update)
set(SRC_DEPENDS_signin signin)

set(toolkit_regex "^(gtk|gdk|gdk-pixbuf|webkit2|webkit|libsoup|jsc|JavaScriptCore)/")
set(glib_regex "^(glib|gio|gobject)[-/.]|^glib\\.h$")

file(GLOB_RECURSE sources RELATIVE "${ROOT}"
  "${ROOT}/pello/*.h" "${ROOT}/pello/*.cpp" "${ROOT}/src/*.h" "${ROOT}/src/*.cpp"
  "${ROOT}/config/*.h" "${ROOT}/config/*.cpp" "${ROOT}/desktop-shell/*.h" "${ROOT}/desktop-shell/*.cpp")

set(breaches "")
macro(breach text)
  list(APPEND breaches "${file}: ${text}")
endmacro()

foreach(file IN LISTS sources)
  file(STRINGS "${ROOT}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  string(REGEX MATCH "^[^/]+/[^/]+" folder "${file}")
  string(REGEX MATCH "^[^/]+" top "${file}")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*$" "\\1" header "${line}")
    string(REGEX MATCH "^[^/]+/[^/]+" header_folder "${header}")

    if(top STREQUAL "pello")
      if(header MATCHES "^(src|config|scripts|desktop-shell|shared_signin)/")
        breach("the shell includes the application's ${header}")
      elseif(header MATCHES "^pello/")
        string(REGEX REPLACE "^pello/" "" own "${folder}")
        string(REGEX REPLACE "^pello/" "" used "${header_folder}")
        list(FIND PELLO_STACK "${own}" own_at)
        list(FIND PELLO_STACK "${used}" used_at)
        if(own_at LESS 0 OR used_at LESS 0 OR used_at GREATER own_at)
          list(JOIN PELLO_STACK " > " stack)
          breach("pello/${own} may not include ${header} (the stack is ${stack})")
        endif()
      endif()
    endif()

    if(top STREQUAL "desktop-shell")
      if(header MATCHES "^pello/" OR header MATCHES "${toolkit_regex}" OR header MATCHES "${glib_regex}")
        breach("the sign-in library includes ${header}")
      endif()
    endif()

    if(header MATCHES "${toolkit_regex}")
      list(FIND TOOLKIT_FOLDERS "${folder}" in_folder)
      list(FIND TOOLKIT_FILES "${file}" in_files)
      if(in_folder LESS 0 AND in_files LESS 0)
        breach("a GTK or WebKit header (${header}) outside the folders that may use one")
      endif()
    elseif(header MATCHES "${glib_regex}" AND top STREQUAL "pello")
      list(FIND GLIB_FOLDERS "${folder}" in_folder)
      if(in_folder LESS 0)
        breach("a GLib header (${header}) in a plain library")
      endif()
    endif()

    if(top STREQUAL "src" AND header MATCHES "^src/")
      string(REGEX REPLACE "^src/" "" own "${folder}")
      string(REGEX REPLACE "^src/" "" used "${header_folder}")
      list(FIND SRC_DEPENDS_${own} "${used}" allowed)
      if(allowed LESS 0)
        breach("src/${own} may not include ${header}")
      endif()
    endif()

    if(top STREQUAL "config" AND header MATCHES "^src/")
      breach("the configuration includes the application's ${header}")
    endif()
  endforeach()
endforeach()

if(breaches)
  list(JOIN breaches "\n  " text)
  message(FATAL_ERROR "Layering breaches:\n  ${text}")
endif()
