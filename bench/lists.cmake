# The refresh cycle's outbox scan and inbox download (bench/lists-run).
add_executable(lists_bench ${CMAKE_CURRENT_LIST_DIR}/lists_bench.cpp
               ${PROJECT_SOURCE_DIR}/tests/support/ZotraTestServer.cpp)
target_include_directories(lists_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
find_package(GTest REQUIRED)
target_link_libraries(lists_bench PRIVATE vorlent_refresh GTest::gtest)
