# Runs the demo and compares what it prints with the expected output, less
# the lines that name the directory it runs in.
#   cmake -DDEMO=path/to/pmldemo -DEXPECTED=output.txt [-DEMULATOR=wine-run;prefix]
#         -P CompareOutput.cmake
# A Windows program's text output ends its lines with CR LF; they compare
# as LF.
execute_process(COMMAND ${EMULATOR} ${DEMO} OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "pmldemo exited with ${status}: ${errors}")
endif()
string(REPLACE "\r\n" "\n" output "${output}")
string(REGEX REPLACE "(^|\n)(Phrasemill demo: |Forms read from )[^\n]*\n" "\\1" output "${output}")
file(READ ${EXPECTED} expected)
if(NOT output STREQUAL expected)
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/pmldemo-output.txt "${output}")
  message(FATAL_ERROR "pmldemo printed other text than ${EXPECTED}; it is in "
                      "${CMAKE_CURRENT_BINARY_DIR}/pmldemo-output.txt")
endif()
