# Run at install time (package.cmake): writes solve.pc for the prefix being installed to, and
# installs it. The variables solve_pc_* come from the build's configuration. A library or header
# folder given as an absolute path is taken as it is, and named so in the file.
include(${CMAKE_CURRENT_LIST_DIR}/system_prefix.cmake)
cmake_path(ABSOLUTE_PATH solve_pc_libdir BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}"
           OUTPUT_VARIABLE solve_pc_full_libdir)
set(solve_pc_dir "${solve_pc_full_libdir}/pkgconfig")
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
foreach(folder libdir includedir)
  if(IS_ABSOLUTE "${solve_pc_${folder}}")
    set(${folder} "${solve_pc_${folder}}")
  else()
    set(${folder} "\${prefix}/${solve_pc_${folder}}")
  endif()
endforeach()
configure_file(${solve_pc_template} ${solve_pc_file} @ONLY)
file(INSTALL DESTINATION "${solve_pc_dir}" TYPE FILE FILES "${solve_pc_file}")
