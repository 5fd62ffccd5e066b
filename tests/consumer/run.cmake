# Installs the Phrasemill build tree into a scratch prefix, builds the
# consumer project against it with find_package, and checks its output.
# The installed tools run from the prefix too, with no library path set:
# they find the installed run time by their own run path.
# Variables: BUILD_DIR (the Phrasemill build tree), SOURCE_DIR (this folder),
# WORK_DIR (scratch space), GENERATOR, CXX_COMPILER, FORM (a form file with
# one translator, GermanMenu). A cross build gives TOOLCHAIN (the toolchain
# file the consumer is configured with, instead of CXX_COMPILER), EMULATOR
# (what runs its programs; they find the installed DLLs in the prefix's bin
# folder) and HOST_PMLRC, the pmlrc for the build machine that builds the
# consumer's string table and must write what the installed pmlrc.exe
# writes.
file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${WORK_DIR}/prefix"
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(rc)
  message(FATAL_ERROR "install failed: ${rc}")
endif()
set(prefix "${WORK_DIR}/prefix")
unset(ENV{LD_LIBRARY_PATH})
set(ENV{PML_WINEPATH} "${prefix}/bin")
set(exe "")
set(compiler_option "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}")
if(TOOLCHAIN)
  set(exe ".exe")
  set(compiler_option "-DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN}")
endif()
execute_process(COMMAND ${EMULATOR} "${prefix}/bin/pmlrc${exe}" "${SOURCE_DIR}/hello.rc"
                        --source "${WORK_DIR}/tool_res.cpp" --header "${WORK_DIR}/tool_res.h"
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(rc OR NOT EXISTS "${WORK_DIR}/tool_res.h")
  message(FATAL_ERROR "installed pmlrc failed: ${rc}\n${err}")
endif()
if(HOST_PMLRC)
  foreach(tool exe host)
    set(command ${EMULATOR} "${prefix}/bin/pmlrc${exe}")
    if(tool STREQUAL "host")
      set(command "${HOST_PMLRC}")
    endif()
    execute_process(COMMAND ${command} "${SOURCE_DIR}/hello.rc" --resources
                            --source "${WORK_DIR}/${tool}_res.cpp" --header "${WORK_DIR}/${tool}_res.h"
                    RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(rc)
      message(FATAL_ERROR "pmlrc (${tool}) --resources failed: ${rc}\n${err}")
    endif()
  endforeach()
  foreach(output _res.cpp _res.h)
    file(READ "${WORK_DIR}/exe${output}" exe_text)
    file(READ "${WORK_DIR}/host${output}" host_text)
    if(NOT exe_text STREQUAL host_text)
      message(FATAL_ERROR "the host's pmlrc writes another ${output} than pmlrc.exe:\n${host_text}\n---\n${exe_text}")
    endif()
  endforeach()
  list(APPEND compiler_option "-DPML_HOST_PMLRC=${HOST_PMLRC}")
endif()
execute_process(COMMAND ${EMULATOR} "${prefix}/bin/phrasemill${exe}" list "${FORM}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REPLACE "\r\n" "\n" out "${out}")
if(rc OR NOT out MATCHES "^GermanMenu\t1031\t")
  message(FATAL_ERROR "installed phrasemill failed: ${rc}\n${out}${err}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -S "${SOURCE_DIR}" -B "${WORK_DIR}/build" -G "${GENERATOR}"
                        "-DCMAKE_PREFIX_PATH=${WORK_DIR}/prefix" ${compiler_option}
                RESULT_VARIABLE rc)
if(rc)
  message(FATAL_ERROR "configure failed: ${rc}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build "${WORK_DIR}/build" RESULT_VARIABLE rc)
if(rc)
  message(FATAL_ERROR "build failed: ${rc}")
endif()
execute_process(COMMAND ${EMULATOR} "${WORK_DIR}/build/hello${exe}" RESULT_VARIABLE rc OUTPUT_VARIABLE out)
string(REPLACE "\r\n" "\n" out "${out}")
if(rc)
  message(FATAL_ERROR "hello failed: ${rc}")
endif()
if(NOT out STREQUAL "Hello, world\nHallo, Welt\n")
  message(FATAL_ERROR "unexpected output:\n${out}")
endif()
message(STATUS "consumer output:\n${out}")
if(EXISTS "${WORK_DIR}/build/hello_table${exe}")
  execute_process(COMMAND ${EMULATOR} "${WORK_DIR}/build/hello_table${exe}" RESULT_VARIABLE rc OUTPUT_VARIABLE out)
  if(rc OR NOT out STREQUAL "Hallo, Welt\n")
    message(FATAL_ERROR "hello_table failed: ${rc}\n${out}")
  endif()
endif()
