# embed_text_file(<target-source-var> <input> <symbol>)
# Generates a C++ source that defines `std::string_view <symbol>()` returning
# the bytes of <input>, with every line ended by CR LF (DOS text), so files
# kept with Unix line ends in the repository reach the machine as DOS text.
function(embed_text_file out_var input symbol)
  set(output "${CMAKE_CURRENT_BINARY_DIR}/${symbol}.cpp")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${output} -DSYMBOL=${symbol}
            -P "${PROJECT_SOURCE_DIR}/cmake/EmbedFileScript.cmake"
    DEPENDS "${input}" "${PROJECT_SOURCE_DIR}/cmake/EmbedFileScript.cmake"
    VERBATIM)
  set(${out_var} "${output}" PARENT_SCOPE)
endfunction()
