# The floor of the client's start-up: a bare Qt dialog program (bench/client).
add_executable(client_startup_floor ${CMAKE_CURRENT_LIST_DIR}/client_startup_floor.cpp)
target_link_libraries(client_startup_floor PRIVATE Qt6::Widgets)
