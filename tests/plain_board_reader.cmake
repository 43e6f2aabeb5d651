# The plain board reader that the tests and the fuzz target check the program's reader
# against, defined once for both: tests/ and fuzz/ include this file, and each may be built
# without the other.
include_guard(GLOBAL)
add_library(plain_board_reader STATIC ${CMAKE_CURRENT_LIST_DIR}/plain_board_reader.cpp)
target_link_libraries(plain_board_reader PUBLIC puzzle)
