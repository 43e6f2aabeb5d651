# Run at install time (package.cmake): writes solve.pc for the prefix being installed to, and
# installs it. The variables solve_pc_* come from the build's configuration.
include(${CMAKE_CURRENT_LIST_DIR}/system_prefix.cmake)
set(solve_pc_dir "${CMAKE_INSTALL_PREFIX}/${solve_pc_libdir}/pkgconfig")
solve_is_system_prefix("${CMAKE_INSTALL_PREFIX}" solve_system_prefix)
if(solve_system_prefix)
  cmake_path(SET prefix NORMALIZE "${CMAKE_INSTALL_PREFIX}/")
  string(REGEX REPLACE "(.)/$" "\\1" prefix "${prefix}")
else()
  # The way from the pkg-config folder up to the prefix, e.g. ../.. for lib/pkgconfig.
  file(RELATIVE_PATH to_prefix "${solve_pc_dir}" "${CMAKE_INSTALL_PREFIX}")
  string(REGEX REPLACE "/$" "" to_prefix "${to_prefix}")
  set(prefix "\${pcfiledir}/${to_prefix}")
endif()
set(libdir "\${prefix}/${solve_pc_libdir}")
set(includedir "\${prefix}/${solve_pc_includedir}")
configure_file(${solve_pc_template} ${solve_pc_file} @ONLY)
file(INSTALL DESTINATION "${solve_pc_dir}" TYPE FILE FILES "${solve_pc_file}")
