# What every unit of the library and of the programs shares, set by each folder on its own
# targets: solve_unit(TARGET).
#
# - Only the library's public calls are visible outside it (SOLVE_API); everything else is
#   compiled with hidden visibility.
# - A unit that ends up in a shared object (a shared build of the library, the Python
#   module) is compiled position-independent.
# - In the page's build, the units are optimised with the module as one at link time, which
#   leaves out more of what the page never calls: a smaller module, and no slower. Full LTO:
#   Debian's emscripten ships its system libraries built for it, not for ThinLTO, which
#   CMake's INTERPROCEDURAL_OPTIMIZATION would ask for.
function(solve_unit target)
  set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden
                        VISIBILITY_INLINES_HIDDEN ON)
  if(BUILD_SHARED_LIBS OR SOLVE_BUILD_PYTHON)
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  endif()
  if(EMSCRIPTEN)
    target_compile_options(${target} PRIVATE -flto)
  endif()
endfunction()

# solve_program(TARGET): a program the page's build leaves out, and so its install too.
function(solve_program target)
  if(EMSCRIPTEN)
    set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endfunction()
