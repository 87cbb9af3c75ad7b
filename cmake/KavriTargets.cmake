set(KAVRI_WARNINGS -Wall -Wextra -Werror)

# Kavri's own code is compiled for size in optimised builds: the tray process touches most of
# its code once at start and rarely again, and every page touched stays resident (at -O2 the
# executable held 2.7 MB more, for no difference in what a user waits for; docs/performance.md).
# The application is also linked with link-time optimisation: across our libraries it leaves out a
# quarter of the code (the Qt templates each library instantiates, wrappers it inlines away). The
# objects keep their ordinary code too, so tests, benchmarks and tools link them as usual.
option(KAVRI_OPTIMIZE_FOR_SIZE "Compile Kavri's own code with -Os and link the app with LTO, its daily code first, in Release and RelWithDebInfo builds" ON)
set(KAVRI_OPTIMIZATION "")
set(KAVRI_APP_LINK_OPTIMIZATION "")
if(KAVRI_OPTIMIZE_FOR_SIZE)
  set(optimised $<CONFIG:Release,RelWithDebInfo>)
  set(KAVRI_OPTIMIZATION $<${optimised}:-Os> $<${optimised}:-flto=auto> $<${optimised}:-ffat-lto-objects>)
  # The code a signed-in day runs goes first, together (cmake/hot-functions.ld, written by
  # bench/hot-functions.sh): the pages of the rest are then not read in beside it.
  # The names of types go apart from the data read at run time (cmake/type-names.ld).
  set(KAVRI_HOT_FUNCTIONS ${PROJECT_SOURCE_DIR}/cmake/hot-functions.ld)
  set(KAVRI_TYPE_NAMES ${PROJECT_SOURCE_DIR}/cmake/type-names.ld)
  set(KAVRI_APP_LINK_OPTIMIZATION $<${optimised}:-Os> $<${optimised}:-flto=auto>
                                  $<${optimised}:-ffunction-sections> $<${optimised}:-fdata-sections>
                                  $<${optimised}:-Wl,-T,${KAVRI_HOT_FUNCTIONS}>
                                  $<${optimised}:-Wl,-T,${KAVRI_TYPE_NAMES}>)
endif()

# kavri_library(<folder> [DEPS ...] [PUBLIC_LIBS ...])
# One static library per src/ folder, built from every source below it.
function(kavri_library folder)
  cmake_parse_arguments(ARG "" "" "DEPS;LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  set(target kavri_${folder})
  # A folder that holds only interface headers so far is a header-only library.
  set(compiled ${sources})
  list(FILTER compiled INCLUDE REGEX "\\.(cpp|qrc)$")
  if(NOT compiled)
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ${ARG_DEPS} ${ARG_LIBS})
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    return()
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${target} PRIVATE ${KAVRI_WARNINGS} ${KAVRI_OPTIMIZATION})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS} ${ARG_LIBS})
endfunction()

# kavri_test(<folder> [DEPS ...] [LABELS ...])
# One test executable per tests/ folder; every .cpp below it is part of it.
function(kavri_test folder)
  cmake_parse_arguments(ARG "" "" "DEPS;LABELS;ENV" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT sources)
    return()
  endif()
  set(target test_${folder})
  add_executable(${target} ${sources})
  target_compile_options(${target} PRIVATE ${KAVRI_WARNINGS})
  target_link_libraries(${target} PRIVATE kavri_testsupport kavri_resources ${ARG_DEPS} GTest::gtest GTest::gmock)
  add_test(NAME ${folder} COMMAND ${target})
  set_tests_properties(${folder} PROPERTIES TIMEOUT 300 LABELS "${ARG_LABELS}" ENVIRONMENT "${ARG_ENV}")
endfunction()
