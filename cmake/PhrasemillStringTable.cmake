# pml_add_string_table(<target> <file.rc>)
#
# Compiles the STRINGTABLE blocks of a resource script with pmlrc and adds the
# generated source to <target>: it gives the module its string table and
# registers the module with the run time. For every identifier that the
# script names with a #define, the generated header <name>_res.h declares a
# TResStringRec ResStr_<NAME> to pass to LoadResString.
function(pml_add_string_table target rcfile)
  get_filename_component(rc_abs "${rcfile}" ABSOLUTE)
  get_filename_component(rc_name "${rcfile}" NAME_WE)
  set(out_dir "${CMAKE_CURRENT_BINARY_DIR}/pml_strings/${target}")
  set(out_cpp "${out_dir}/${rc_name}_res.cpp")
  set(out_h "${out_dir}/${rc_name}_res.h")
  set(out_dep "${out_dir}/${rc_name}_res.d")
  if(TARGET Phrasemill::pmlrc)
    set(pmlrc_cmd Phrasemill::pmlrc)
  else()
    set(pmlrc_cmd pmlrc)
  endif()
  add_custom_command(
    OUTPUT "${out_cpp}" "${out_h}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${out_dir}"
    COMMAND ${pmlrc_cmd} "${rc_abs}" --source "${out_cpp}" --header "${out_h}" --depfile "${out_dep}"
    DEPENDS "${rc_abs}" ${pmlrc_cmd}
    DEPFILE "${out_dep}"
    COMMENT "Compiling string table ${rcfile}"
    VERBATIM)
  target_sources(${target} PRIVATE "${out_cpp}" "${out_h}")
  target_include_directories(${target} PRIVATE "${out_dir}")
endfunction()
