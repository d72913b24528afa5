# vorlent_library(NAME SOURCES... [DEPS ...])
# One static library per source folder; the folder is its include root.
function(vorlent_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${A_DEPS})
endfunction()

# vorlent_test(NAME LABEL unit|db|ui|e2e [GUI] SOURCES ... DEPS ...)
# A GoogleTest binary run through CTest. A test of the core runs under QCoreApplication and
# links no Qt Gui; GUI tests (windows, models, e2e drivers) get a QApplication. db, ui and e2e
# tests get the private transport server started once per run (fixture "zotra") and its env file.
function(vorlent_test name)
  cmake_parse_arguments(A "GUI" "LABEL" "SOURCES;DEPS" ${ARGN})
  if(A_GUI)
    set(test_main ${PROJECT_SOURCE_DIR}/tests/support/gui_test_main.cpp)
    set(qt_libs Qt6::Widgets Qt6::Test)
  else()
    set(test_main ${PROJECT_SOURCE_DIR}/tests/support/core_test_main.cpp)
    set(qt_libs Qt6::Core)
  endif()
  add_executable(${name} ${A_SOURCES} ${test_main})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock ${qt_libs})
  target_compile_definitions(${name} PRIVATE
    VORLENT_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    VORLENT_BINARY_DIR="${CMAKE_BINARY_DIR}"
    VORLENT_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures")
  set(props LABELS ${A_LABEL} ENVIRONMENT "ZOTRA_ENV=${CMAKE_BINARY_DIR}/zotra-test/zotra.env")
  if(NOT A_LABEL STREQUAL "unit")
    list(APPEND props FIXTURES_REQUIRED zotra RESOURCE_LOCK zotra-${A_LABEL})
    target_link_libraries(${name} PRIVATE vorlent_test_support)
  endif()
  gtest_discover_tests(${name} PROPERTIES ${props} DISCOVERY_TIMEOUT 60)
endfunction()

# vorlent_folder_library(NAME DEPS ...): the library of the current source folder,
# made of every .cpp in it, so that adding a file needs no edit here.
function(vorlent_folder_library name)
  cmake_parse_arguments(A "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(x ${A_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${x})
  endforeach()
  if(sources)
    vorlent_library(${name} SOURCES ${sources} DEPS ${A_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${A_DEPS})
  endif()
endfunction()
