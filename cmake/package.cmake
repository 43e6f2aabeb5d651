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

# The pkg-config file, written when it is installed, for the prefix it is installed to (which
# `cmake --install --prefix` may change). Under a system prefix (/usr, or /) its paths are
# absolute, the form distributions ship, so that pkg-config recognises -I/usr/include as a
# system folder and leaves it out; under any other prefix they are relative to the file's own
# folder, so that the prefix can be moved.
install(CODE "
  set(solve_pc_libdir [[${CMAKE_INSTALL_LIBDIR}]])
  set(solve_pc_includedir [[${CMAKE_INSTALL_INCLUDEDIR}]])
  set(solve_pc_description [[${PROJECT_DESCRIPTION}]])
  set(solve_pc_version [[${PROJECT_VERSION}]])
  set(solve_pc_template [[${CMAKE_CURRENT_LIST_DIR}/solve.pc.in]])
  set(solve_pc_file [[${PROJECT_BINARY_DIR}/cmake/solve.pc]])
  include([[${CMAKE_CURRENT_LIST_DIR}/install_pc.cmake]])")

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
