# Read by cpack before it packs: the package is made only from a Release build.
if(NOT CPACK_LEXI_BUILD_TYPE STREQUAL "Release")
  message(FATAL_ERROR "The package is made from a Release build, not '${CPACK_LEXI_BUILD_TYPE}':\n"
    "  cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DLEXI_TESTS=OFF -DLEXI_BENCH=OFF\n"
    "  cmake --build build-release -j\"$(nproc)\" && (cd build-release && cpack)")
endif()
