# Compiles the Free Pascal peer: cmake -DFPC=... -DSOURCE=peer.pas
# -DOUT_DIR=dir -P BuildPeer.cmake. Without fpc it says so and succeeds, and
# the peer tests skip. The program is built under a temporary name and
# renamed, so a test never runs a half-written one.
if(NOT FPC OR FPC MATCHES "NOTFOUND$")
  message(STATUS "Free Pascal (fpc) not found: the Free Pascal peer tests skip")
  return()
endif()
file(MAKE_DIRECTORY ${OUT_DIR})
if(EXISTS ${OUT_DIR}/peer AND NOT ${SOURCE} IS_NEWER_THAN ${OUT_DIR}/peer)
  return()
endif()
execute_process(
  COMMAND ${FPC} -v0 -FU${OUT_DIR} -o${OUT_DIR}/peer.new ${SOURCE}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "fpc could not compile ${SOURCE}:\n${output}")
endif()
file(RENAME ${OUT_DIR}/peer.new ${OUT_DIR}/peer)
