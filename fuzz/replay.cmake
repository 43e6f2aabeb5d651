# The fuzz target's entry, fed the seeds and the kept crash inputs by a plain driver, so that
# every compiler replays them. Included from tests/, in whose directory the test is added.
include_guard(GLOBAL)
include(${PROJECT_SOURCE_DIR}/tests/plain_board_reader.cmake)
add_executable(board_reader_fuzz_replay ${CMAKE_CURRENT_LIST_DIR}/board_reader_fuzz.cpp
               ${CMAKE_CURRENT_LIST_DIR}/replay_main.cpp)
target_link_libraries(board_reader_fuzz_replay PRIVATE board_text plain_board_reader)
set(fuzz_inputs ${CMAKE_CURRENT_LIST_DIR}/seeds)
if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/crashes)
  list(APPEND fuzz_inputs ${CMAKE_CURRENT_LIST_DIR}/crashes)
endif()
add_test(NAME BoardReaderFuzzReplay COMMAND board_reader_fuzz_replay ${fuzz_inputs})
