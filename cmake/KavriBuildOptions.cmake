# Every compiler and linker option of the build, in one place; docs/architecture.md ("Process and
# build") says what each is for and how it is checked.

# "Check": for builds that are made once and thrown away (CI): no optimisation, no debug info.
set(CMAKE_CXX_FLAGS_CHECK "-O0" CACHE STRING "Flags of the Check build type")

set(KAVRI_WARNINGS -Wall -Wextra -Werror)

# Kavri's own code is compiled for size in optimised builds: the tray process runs most of its
# code once at start and rarely again. The application is also linked with link-time optimisation:
# across our libraries it leaves out the Qt templates each library instantiates and the wrappers it
# inlines away. The objects keep their ordinary code too, so tests, benchmarks and tools link them
# as usual.
option(KAVRI_OPTIMIZE_FOR_SIZE "Compile Kavri's own code with -Os and link the app with LTO in Release and RelWithDebInfo builds" ON)
set(KAVRI_OPTIMIZATION "")
set(KAVRI_APP_LINK_OPTIMIZATION "")
if(KAVRI_OPTIMIZE_FOR_SIZE)
  set(optimised $<CONFIG:Release,RelWithDebInfo>)
  set(KAVRI_OPTIMIZATION $<${optimised}:-Os> $<${optimised}:-flto=auto> $<${optimised}:-ffat-lto-objects>)
  set(KAVRI_APP_LINK_OPTIMIZATION $<${optimised}:-Os> $<${optimised}:-flto=auto>)
endif()

# Relative relocations packed (DT_RELR): the executable's relocation table shrinks to a few kB
# and the loader has less to read at start.
include(CheckLinkerFlag)
check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" KAVRI_LINKER_PACKS_RELOCATIONS)
if(KAVRI_LINKER_PACKS_RELOCATIONS)
  add_link_options(-Wl,-z,pack-relative-relocs)
endif()

# Fuzzing builds (scripts/fuzz, clang only) instrument every library the fuzzers reach.
option(KAVRI_BUILD_FUZZ "Build the libFuzzer targets" OFF)
if(KAVRI_BUILD_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
