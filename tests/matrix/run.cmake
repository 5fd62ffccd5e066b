# Installs the Phrasemill build tree into a scratch prefix, builds the
# matrix project against it with find_package and runs its program, which
# prints every case and fails when one does.
# Variables: BUILD_DIR (the Phrasemill build tree), SOURCE_DIR (this
# folder), WORK_DIR (scratch space), GENERATOR, TOOLCHAIN (the toolchain
# file of the tree), EMULATOR (what runs its programs), HOST_PMLRC (pmlrc
# for the build machine, so that building runs no Windows program), WERROR.
file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${WORK_DIR}/prefix"
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(rc)
  message(FATAL_ERROR "install failed: ${rc}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -S "${SOURCE_DIR}" -B "${WORK_DIR}/build" -G "${GENERATOR}"
                        "-DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN}" "-DCMAKE_PREFIX_PATH=${WORK_DIR}/prefix"
                        "-DPML_HOST_PMLRC=${HOST_PMLRC}" "-DMATRIX_WERROR=${WERROR}"
                RESULT_VARIABLE rc)
if(rc)
  message(FATAL_ERROR "configure failed: ${rc}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build "${WORK_DIR}/build" RESULT_VARIABLE rc)
if(rc)
  message(FATAL_ERROR "build failed: ${rc}")
endif()
set(ENV{PML_WINEPATH} "${WORK_DIR}/prefix/bin")
# How long the program takes, start of Wine included (a minute or more for
# a 32-bit one under qemu); wine-run says how much of it it waited for the
# prefix that wine-session was still making.
string(TIMESTAMP start "%s")
execute_process(COMMAND ${EMULATOR} "${WORK_DIR}/build/matrix.exe" RESULT_VARIABLE rc)
string(TIMESTAMP end "%s")
math(EXPR seconds "${end} - ${start}")
message(STATUS "the matrix program ran ${seconds} s")
if(rc)
  message(FATAL_ERROR "the matrix program failed: ${rc}")
endif()
