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
# Cross-built (ARM under qemu-user), the tests start the tool through a small
# script that hands it to the emulator: without binfmt_misc the kernel cannot
# run a foreign binary that the emulated test starts itself.
set(ORVANE_RENDER_COMMAND "$<TARGET_FILE:orvane-render>")
if(CMAKE_CROSSCOMPILING_EMULATOR)
  list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " _emulator)
  file(GENERATE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/orvane-render-emulated"
       CONTENT "#!/bin/sh\nexec ${_emulator} \"$<TARGET_FILE:orvane-render>\" \"$@\"\n"
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(ORVANE_RENDER_COMMAND "${CMAKE_CURRENT_BINARY_DIR}/orvane-render-emulated")
endif()
target_compile_definitions(render_tests PRIVATE
  "ORVANE_RENDER_BINARY=\"${ORVANE_RENDER_COMMAND}\""
  "ORVANE_VST3_BUNDLE=\"${ORVANE_VST3_BUNDLE}\""
  ORVANE_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
