# Script mode: writes OUT, a C++ file holding the bytes of IN behind `std::string_view NAMESPACE::SYMBOL()`.
file(READ "${IN}" hex HEX)
string(LENGTH "${hex}" hex_len)
math(EXPR size "${hex_len} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," body "${hex}")
string(REGEX REPLACE "(('[^']*',){32})" "\\1\n" body "${body}")
file(WRITE "${OUT}" "// Generated from ${IN}; do not edit.\n#include <string_view>\n"
  "namespace ${NAMESPACE} {\nnamespace {\nconstexpr char bytes[] = {${body} '\\0'};\n}\n"
  "std::string_view ${SYMBOL}() { return {bytes, ${size}}; }\n}\n")
