# pml_module_library(<name> <source>...)
#
# A library that is compiled into each module that uses it, as the
# translator unit and the editor dialog are: a static library of
# position-independent code with hidden symbols, so every module keeps its
# own copy of the library's state and patches only its own import slots.
#
# A module that holds such a library must be able to unload: its
# finalization frees the translators that other modules' components own.
# g++ makes inline variables and the statics of inline functions
# (std::to_chars' table of digits, say) unique symbols, and glibc never
# unloads a library that binds one; unoptimized builds bind them. So the
# library, and the module compiled with it, do without them.
function(pml_module_library name)
  add_library(${name} STATIC ${ARGN})
  set_target_properties(${name} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    POSITION_INDEPENDENT_CODE ON)
  target_compile_options(${name} PUBLIC $<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique>)
endfunction()
