# The plain board reader that the tests and the fuzz target check the program's reader
# against. Included from tests/ and from fuzz/, which may each be built without the other.
include_guard(GLOBAL)
add_library(plain_board_reader STATIC ${CMAKE_CURRENT_LIST_DIR}/plain_board_reader.cpp)
target_link_libraries(plain_board_reader PUBLIC puzzle)
