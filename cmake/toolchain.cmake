# Without fused multiply-adds every build computes the same world from a seed.
add_compile_options(-Wall -Wextra -Werror -Wno-missing-field-initializers -ffp-contract=off)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # g++ 12 raises these inside the standard library, on sound code.
  add_compile_options(-Wno-restrict -Wno-maybe-uninitialized -Wno-stringop-overflow
                      -Wno-array-bounds)
endif()

find_program(MOLD mold)
if(MOLD)
  add_link_options(-fuse-ld=mold)
endif()

find_program(CCACHE ccache)
if(CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER
      env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_INODECACHE=1
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CCACHE})
endif()

# Only standard headers are precompiled. The fuzz build goes without, which shows up a file that
# forgot to include one.
function(use_precompiled_headers target)
  if(NOT THISTLEWAKE_FUZZ)
    target_precompile_headers(${target} PRIVATE
      <algorithm> <atomic> <charconv> <cmath> <coroutine> <deque> <functional> <memory> <optional>
      <span> <stdexcept> <string> <unordered_map> <vector>)
  endif()
endfunction()
