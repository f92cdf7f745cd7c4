# Speed of the signal path: real-time factor of processBlock (Google
# Benchmark) and, under callgrind, instructions per stereo frame.
find_package(benchmark REQUIRED)

set(ORVANE_BENCH_SUPPORT
  ${PROJECT_SOURCE_DIR}/tests/support/TempHome.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/ParamHelpers.cpp)

orvane_add_processor_program(orvane_dsp_bench ProcessBlockBench.cpp ${ORVANE_BENCH_SUPPORT})
target_link_libraries(orvane_dsp_bench PRIVATE benchmark::benchmark)

# One hash of everything the signal path produces over a wide set of cases:
# the proof that a change meant to keep the sound kept it.
orvane_add_processor_program(orvane_output_hash OutputHash.cpp ${ORVANE_BENCH_SUPPORT})
