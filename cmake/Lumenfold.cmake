# Helpers shared by the folders' build files.

# lumenfold_library(NAME DIR [DEPS ...])
# One static library from every .cpp directly inside DIR (subfolders such as
# qt/ and sdl/ are separate libraries). Headers are included as "folder/file.h".
function(lumenfold_library name dir)
  file(GLOB sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(NOT sources)
    set(sources "${CMAKE_SOURCE_DIR}/cmake/empty.cpp")
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARGN} Threads::Threads)
endfunction()

# lumenfold_test(NAME SOURCES... LIBS ...)
# One GoogleTest executable; each test becomes a ctest entry.
function(lumenfold_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
      LUMENFOLD_TESTDATA="${LUMENFOLD_TESTDATA}"
      LUMENFOLD_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
      LUMENFOLD_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # Each test carries its executable's name as a label (ctest -L NAME).
  if(LUMENFOLD_SANITIZE)
    # Leaks kept by system libraries are suppressed (see lsan.supp).
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 LABELS ${name}
        ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/cmake/lsan.supp")
  elseif(LUMENFOLD_TSAN)
    # Reports from inside Qt are suppressed (see tsan.supp); any other
    # report fails the test.
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 600 LABELS ${name}
        ENVIRONMENT "TSAN_OPTIONS=halt_on_error=1 second_deadlock_stack=1 suppressions=${CMAKE_SOURCE_DIR}/cmake/tsan.supp")
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 LABELS ${name})
  endif()
endfunction()
