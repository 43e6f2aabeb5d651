# The installed CMake package (find_package(solve 1 CONFIG) gives solve::solve) and the
# pkg-config file, both relocatable: they find the library relative to where they are.
include(CMakePackageConfigHelpers)

set(solve_package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/solve)
install(EXPORT solveTargets NAMESPACE solve:: DESTINATION ${solve_package_dir})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/solveConfig.cmake.in
  ${PROJECT_BINARY_DIR}/cmake/solveConfig.cmake INSTALL_DESTINATION ${solve_package_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/cmake/solveConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/cmake/solveConfig.cmake
  ${PROJECT_BINARY_DIR}/cmake/solveConfigVersion.cmake DESTINATION ${solve_package_dir})

# The way from the pkg-config folder up to the prefix, e.g. ../.. for lib/pkgconfig.
file(RELATIVE_PATH solve_pc_to_prefix ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig
  ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" solve_pc_to_prefix "${solve_pc_to_prefix}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/solve.pc.in ${PROJECT_BINARY_DIR}/cmake/solve.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/cmake/solve.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The same package for the build tree, for projects that use a build of this one without
# installing it: find_package(solve CONFIG) with solve_DIR set to the build folder.
export(EXPORT solveTargets NAMESPACE solve:: FILE ${PROJECT_BINARY_DIR}/solveTargets.cmake)
file(WRITE ${PROJECT_BINARY_DIR}/solveConfig.cmake [[
include(CMakeFindDependencyMacro)
find_dependency(Threads)
include("${CMAKE_CURRENT_LIST_DIR}/solveTargets.cmake")
]])
file(COPY_FILE ${PROJECT_BINARY_DIR}/cmake/solveConfigVersion.cmake
  ${PROJECT_BINARY_DIR}/solveConfigVersion.cmake ONLY_IF_DIFFERENT)
