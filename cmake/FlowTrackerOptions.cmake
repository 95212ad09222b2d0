# Warnings, sanitizers and the helper that declares one test binary per folder.
add_library(ft_options INTERFACE)
target_compile_options(ft_options INTERFACE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
if(FT_WARNINGS_AS_ERRORS)
  target_compile_options(ft_options INTERFACE -Werror)
endif()
# Calls inside a library bind to its own definitions, so that they can be inlined: nothing
# replaces the library's functions at load time.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(ft_options INTERFACE -fno-semantic-interposition)
endif()
target_include_directories(ft_options INTERFACE
  $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>)

if(FT_SANITIZE)
  string(REPLACE ";" "," _ft_san "${FT_SANITIZE}")
  add_compile_options(-fsanitize=${_ft_san} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${_ft_san})
endif()

# ft_test(<label> <name> SOURCES ... LIBS ...): a GoogleTest binary whose tests carry the label.
# A parameterised test is named by its instantiation's name generator, never by a print of its
# parameter, so that names stay short and the same from run to run.
function(ft_test label name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ft_options ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  # A test may use only inline parts of a library whose loading registers its types: keep it.
  target_link_options(${name} PRIVATE -Wl,--no-as-needed)
  gtest_discover_tests(${name} NO_PRETTY_VALUES PROPERTIES LABELS ${label} DISCOVERY_TIMEOUT 60)
endfunction()
