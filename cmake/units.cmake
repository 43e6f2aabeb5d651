# What every unit of the library and of the programs shares, set by each folder on its own
# targets: solve_unit(TARGET).
#
# - Only the library's public calls are visible outside it (SOLVE_API); everything else is
#   compiled with hidden visibility.
# - Every unit is compiled position-independent, so that the static library can be linked
#   into a caller's shared object (and the programs linked as static-pie), unless the builder
#   turns it off with CMAKE_POSITION_INDEPENDENT_CODE=OFF for a static build of the library
#   that no shared object takes.
# - gcc's unique binding is left out (see below).
# - In the page's build, the units are optimised with the module as one at link time, which
#   leaves out more of what the page never calls (doc/design.md has what it gave). Full LTO,
#   since Debian's emscripten ships its system libraries built for it, not for ThinLTO, which
#   CMake's INTERPROCEDURAL_OPTIMIZATION would ask for.
function(solve_unit target)
  set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden
                        VISIBILITY_INLINES_HIDDEN ON)
  if(NOT EMSCRIPTEN AND (BUILD_SHARED_LIBS OR SOLVE_BUILD_PYTHON
                         OR NOT DEFINED CMAKE_POSITION_INDEPENDENT_CODE
                         OR CMAKE_POSITION_INDEPENDENT_CODE))
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  endif()
  if(EMSCRIPTEN)
    target_compile_options(${target} PRIVATE -flto)
  endif()
  # gcc gives the static variables of inline functions and templates a binding of their own
  # (STB_GNU_UNIQUE), which no tool can make local; the library's archive makes its
  # internals local (library/CMakeLists.txt), so they are plain weak symbols instead.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique>)
endfunction()

# solve_program(TARGET): a program, or what only the programs and tests use, which the page's
# build leaves out, and so its install too, as does a build without SOLVE_BUILD_PROGRAMS unless
# a test needs it.
function(solve_program target)
  if(EMSCRIPTEN OR NOT SOLVE_BUILD_PROGRAMS)
    set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endfunction()

# solve_install_program(TARGET [WITHOUT_LIBRARY]): installs a program in the folder of programs.
# On a shared build of the library the installed program finds the library by a RUNPATH: the
# library folder relative to the program's own (e.g. $ORIGIN/../lib), or the library folder
# itself where it was given as an absolute path. No RUNPATH under a system prefix (/usr, or /)
# when the library folder is the prefix's own, which the dynamic linker searches anyway and
# where distributions allow no RUNPATH, nor on a program built WITHOUT_LIBRARY, from the units
# themselves, which needs none. The prefix is the one installed to, which `cmake --install
# --prefix` may change.
function(solve_install_program target)
  cmake_parse_arguments(PARSE_ARGV 1 solve "WITHOUT_LIBRARY" "" "")
  if(EMSCRIPTEN OR NOT SOLVE_INSTALL OR NOT SOLVE_BUILD_PROGRAMS)
    return()
  endif()
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  if(NOT BUILD_SHARED_LIBS OR solve_WITHOUT_LIBRARY)
    return()
  endif()
  if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "${CMAKE_INSTALL_LIBDIR}")
    return()
  endif()
  # The RUNPATH, and where the program is installed as the install script sees it: under the
  # prefix being installed to, unless the folder of programs is absolute.
  if(IS_ABSOLUTE "${CMAKE_INSTALL_BINDIR}")
    set_target_properties(${target} PROPERTIES
                          INSTALL_RPATH "${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}")
    set(installed "\$ENV{DESTDIR}${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${target}>")
  else()
    file(RELATIVE_PATH to_library "/${CMAKE_INSTALL_BINDIR}" "/${CMAKE_INSTALL_LIBDIR}")
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/${to_library}")
    set(installed
        "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${target}>")
  endif()
  install(CODE "
    include([[${PROJECT_SOURCE_DIR}/cmake/system_prefix.cmake]])
    solve_is_system_prefix(\"\${CMAKE_INSTALL_PREFIX}\" solve_system_prefix)
    if(solve_system_prefix)
      file(RPATH_REMOVE FILE \"${installed}\")
    endif()")
endfunction()
