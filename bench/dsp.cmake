# Speed of the signal path: real-time factor of processBlock (Google
# Benchmark) and, under callgrind, instructions per stereo frame.
find_package(benchmark REQUIRED)

add_executable(orvane_dsp_bench
  ProcessBlockBench.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/TempHome.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/ParamHelpers.cpp)
target_include_directories(orvane_dsp_bench PRIVATE
  ${PROJECT_SOURCE_DIR}
  $<TARGET_PROPERTY:OrvaneCorlith,INCLUDE_DIRECTORIES>)
target_compile_definitions(orvane_dsp_bench PRIVATE $<TARGET_PROPERTY:OrvaneCorlith,COMPILE_DEFINITIONS>)
target_link_libraries(orvane_dsp_bench PRIVATE OrvaneCorlith benchmark::benchmark)
target_compile_options(orvane_dsp_bench PRIVATE ${ORVANE_WARNINGS})

# One hash of everything the signal path produces over a wide set of cases:
# the proof that a change meant to keep the sound kept it.
add_executable(orvane_output_hash
  OutputHash.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/TempHome.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/ParamHelpers.cpp)
target_include_directories(orvane_output_hash PRIVATE
  ${PROJECT_SOURCE_DIR}
  $<TARGET_PROPERTY:OrvaneCorlith,INCLUDE_DIRECTORIES>)
target_compile_definitions(orvane_output_hash PRIVATE $<TARGET_PROPERTY:OrvaneCorlith,COMPILE_DEFINITIONS>)
target_link_libraries(orvane_output_hash PRIVATE OrvaneCorlith)
target_compile_options(orvane_output_hash PRIVATE ${ORVANE_WARNINGS})
