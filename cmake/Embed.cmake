# embed_file(<target> <namespace> <symbol> <file>)
# Compiles <file>'s bytes into <target> as `std::string_view <namespace>::<symbol>()`, regenerated
# whenever the file changes. Declare it where used:
#   namespace <namespace> { std::string_view <symbol>(); }
function(embed_file target namespace symbol file)
  get_filename_component(abs "${file}" ABSOLUTE)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/embedded_${symbol}.cpp")
  add_custom_command(OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} -DIN=${abs} -DOUT=${out} -DNAMESPACE=${namespace} -DSYMBOL=${symbol}
            -P "${PROJECT_SOURCE_DIR}/cmake/EmbedFile.cmake"
    DEPENDS "${abs}" "${PROJECT_SOURCE_DIR}/cmake/EmbedFile.cmake"
    COMMENT "Embedding ${file}")
  target_sources(${target} PRIVATE "${out}")
endfunction()
