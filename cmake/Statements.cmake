# r20_statements(<target> HEADER <include> NAMESPACE <ns> FILES <.sql files>)
# Compiles the statements of the .sql files into <target> (see
# statements_source.cmake): the files are the one text of each statement,
# read by the product, the fuzzer and the tests alike.
function(r20_statements target)
  cmake_parse_arguments(arg "" "HEADER;NAMESPACE" "FILES" ${ARGN})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_statements.cpp)
  set(files "")
  foreach(f IN LISTS arg_FILES)
    list(APPEND files ${CMAKE_CURRENT_SOURCE_DIR}/${f})
  endforeach()
  string(REPLACE ";" "|" joined "${files}")
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DOUT=${out} -DHEADER=${arg_HEADER} -DNAMESPACE=${arg_NAMESPACE}
      "-DFILES=${joined}" -P ${PROJECT_SOURCE_DIR}/cmake/statements_source.cmake
    DEPENDS ${files} ${PROJECT_SOURCE_DIR}/cmake/statements_source.cmake
    COMMENT "Statements of ${target}" VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
