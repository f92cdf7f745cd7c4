# orvane-render run as a user runs it: the built binary on files in a
# temporary folder, loading the built VST3 bundle, against the processor
# driven directly.
orvane_add_test(render_tests
  render/RenderRig.cpp
  render/RenderMatchesProcessorTest.cpp
  render/RenderErrorTest.cpp
  render/RenderSetTest.cpp
  render/RenderBatchTest.cpp)
add_dependencies(render_tests orvane-render OrvaneCorlith_VST3)
target_compile_definitions(render_tests PRIVATE
  "ORVANE_RENDER_BINARY=\"$<TARGET_FILE:orvane-render>\""
  "ORVANE_VST3_BUNDLE=\"${ORVANE_VST3_BUNDLE}\""
  ORVANE_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
