# solve_is_system_prefix(PREFIX VARIABLE): whether PREFIX is a system prefix, /usr or /, whose
# folders the compiler, pkg-config and the dynamic linker search without being told.
function(solve_is_system_prefix prefix variable)
  cmake_path(SET normal NORMALIZE "${prefix}/")
  if(normal STREQUAL "/" OR normal STREQUAL "/usr/")
    set(${variable} ON PARENT_SCOPE)
  else()
    set(${variable} OFF PARENT_SCOPE)
  endif()
endfunction()
