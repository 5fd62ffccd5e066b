# pml_add_string_table(<target> <script.rc> [<script.rc>...]
#                      [INCLUDE_DIRECTORIES <dir>...])
#
# Compiles the STRINGTABLE blocks of the resource scripts with pmlrc into one
# string table and adds the generated source to <target>: it gives the module
# its string table and registers the module with the run time, so <target>
# also links Phrasemill::rtl. On Windows the scripts themselves are the
# module's resources, compiled by the resource compiler, and LoadStringA is
# user32's; pmlrc still checks them and writes the registration and the
# records.
#
# A cross build for Windows runs a pmlrc built for the build machine, named
# by the cache variable PML_HOST_PMLRC (an installed Linux pmlrc, say
# -DPML_HOST_PMLRC=$HOME/phrasemill/bin/pmlrc); the Phrasemill build makes
# its own when the variable is empty. Without one, the package's pmlrc.exe
# runs under CMAKE_CROSSCOMPILING_EMULATOR for every table: a start of Wine
# each, about a minute for a 32-bit program under qemu.
#
# For every string whose identifier the scripts write as a #define'd NAME,
# the generated header <first script's name>_res.h declares a TResStringRec
# ResStr_NAME to pass to LoadResString; <target> finds it on its include path.
#
# A module has one string table, so a target takes one call with all of its
# scripts. #include "file" is looked up beside the including file, then in
# the INCLUDE_DIRECTORIES (relative ones are taken from the current source
# directory). Works inside the Phrasemill build and after
# find_package(Phrasemill) alike: both know the tool as Phrasemill::pmlrc.
set(PML_HOST_PMLRC "" CACHE FILEPATH
    "pmlrc built for the build machine, which a cross build for Windows runs for its string tables")

function(pml_add_string_table target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "INCLUDE_DIRECTORIES")
  if(NOT TARGET ${target})
    message(FATAL_ERROR "pml_add_string_table: ${target} is not a target")
  endif()
  if(NOT arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "pml_add_string_table(${target}): no resource script given")
  endif()
  get_property(previous_scripts TARGET ${target} PROPERTY PML_STRING_TABLE_SCRIPTS)
  if(previous_scripts)
    message(FATAL_ERROR
      "pml_add_string_table: ${target} already has a string table (from ${previous_scripts}); "
      "a module has one table, so pass all of its scripts to a single call")
  endif()
  if(NOT TARGET Phrasemill::pmlrc)
    message(FATAL_ERROR "pml_add_string_table: Phrasemill::pmlrc is unknown; call find_package(Phrasemill) first")
  endif()

  set(scripts "")
  foreach(script IN LISTS arg_UNPARSED_ARGUMENTS)
    get_filename_component(script_path "${script}" ABSOLUTE)
    list(APPEND scripts "${script_path}")
  endforeach()
  set_property(TARGET ${target} PROPERTY PML_STRING_TABLE_SCRIPTS "${scripts}")
  set(include_options "")
  set(include_dirs "")
  foreach(dir IN LISTS arg_INCLUDE_DIRECTORIES)
    get_filename_component(dir_path "${dir}" ABSOLUTE)
    list(APPEND include_options -I "${dir_path}")
    list(APPEND include_dirs "${dir_path}")
  endforeach()

  list(GET scripts 0 first_script)
  get_filename_component(table_name "${first_script}" NAME_WE)
  set(out_dir "${CMAKE_CURRENT_BINARY_DIR}/pml_strings/${target}")
  set(out_cpp "${out_dir}/${table_name}_res.cpp")
  set(out_h "${out_dir}/${table_name}_res.h")
  set(out_dep "${out_dir}/${table_name}_res.d")
  file(MAKE_DIRECTORY "${out_dir}")
  set(resource_option "")
  set(pmlrc $<TARGET_FILE:Phrasemill::pmlrc>)
  set(pmlrc_depends Phrasemill::pmlrc)
  if(WIN32)
    # CMake compiles .rc sources with the resource compiler, which it enables
    # with C++ on Windows.
    set(resource_option --resources)
    target_sources(${target} PRIVATE ${scripts})
    set_property(SOURCE ${scripts} TARGET_DIRECTORY ${target} APPEND PROPERTY INCLUDE_DIRECTORIES ${include_dirs})
    if(CMAKE_CROSSCOMPILING AND PML_HOST_PMLRC)
      # PML_HOST_PMLRC_TARGET is the Phrasemill build's own, which makes it.
      if(NOT PML_HOST_PMLRC_TARGET AND NOT EXISTS "${PML_HOST_PMLRC}")
        message(FATAL_ERROR "pml_add_string_table: PML_HOST_PMLRC names ${PML_HOST_PMLRC}, which does not exist")
      endif()
      set(pmlrc "${PML_HOST_PMLRC}")
      set(pmlrc_depends "${PML_HOST_PMLRC}" ${PML_HOST_PMLRC_TARGET})
    elseif(CMAKE_CROSSCOMPILING)
      # CMake 3.25 runs the build's own programs under the emulator only in
      # tests; a custom command names it itself.
      set(pmlrc ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:Phrasemill::pmlrc>)
      get_property(told GLOBAL PROPERTY PML_HOST_PMLRC_TOLD)
      if(NOT told)
        set_property(GLOBAL PROPERTY PML_HOST_PMLRC_TOLD TRUE)
        message(STATUS "pml_add_string_table: PML_HOST_PMLRC names no pmlrc for this machine, "
                       "so pmlrc.exe runs under the emulator for every string table")
      endif()
    endif()
  endif()
  add_custom_command(
    OUTPUT "${out_cpp}" "${out_h}"
    COMMAND ${pmlrc} ${include_options} ${scripts}
            --source "${out_cpp}" --header "${out_h}" --depfile "${out_dep}" ${resource_option}
    DEPENDS ${scripts} ${pmlrc_depends}
    DEPFILE "${out_dep}"
    COMMENT "Compiling the string table of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE "${out_cpp}" "${out_h}")
  target_include_directories(${target} PRIVATE "${out_dir}")
  target_link_libraries(${target} PRIVATE Phrasemill::rtl)
endfunction()
