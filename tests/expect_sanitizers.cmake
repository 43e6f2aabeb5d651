# Fails unless the build's sanitizers (BUILT) are those that the test preset expects. CMake
# drops a preset's settings when a changed compiler makes it start the cache afresh, and the
# tests of such a build would pass without any sanitizer.
if(NOT "$ENV{SOLVE_EXPECTED_SANITIZERS}" STREQUAL "${BUILT}")
  message(FATAL_ERROR " built with sanitizers '${BUILT}' where the test preset expects '$ENV{SOLVE_EXPECTED_SANITIZERS}': configure afresh (cmake --preset NAME --fresh)")
endif()
