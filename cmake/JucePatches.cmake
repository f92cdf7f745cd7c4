# JUCE 7.0.5's VST3 wrapper has faults that reach every user of the plug-in.
# Each is mended by one patch in cmake/juce-patches/, named for what it mends
# and applied, in the order below, to copies of the affected files taken from
# Debian's JUCE package at configure time. Only the plug-in's VST3 target
# compiles the copies; everything else uses the package as it is. A patch
# that does not apply stops the configure.
#
# Every patch applies by default. A build without some of them shows what
# their tests catch: -DORVANE_JUCE_PATCHES="..." names the ones to apply (an
# empty list builds the wrapper as Debian ships it); "all" goes back to the
# full list, whichever patches it holds by then.
set(_all_juce_patches
  vst3-process-copies-no-channel-mapping
  vst3-oversized-block-in-parts
  vst3-choice-parameters-are-lists
  vst3-negative-sample-count-is-empty
  vst3-restore-refreshes-waiting-outputs)
set(ORVANE_JUCE_PATCHES "all"
  CACHE STRING "The patches to JUCE's VST3 wrapper in cmake/juce-patches/ (names without .patch, in order), or all")
if(ORVANE_JUCE_PATCHES STREQUAL "all")
  set(_juce_patches ${_all_juce_patches})
else()
  set(_juce_patches ${ORVANE_JUCE_PATCHES})
endif()

find_program(ORVANE_PATCH_PROGRAM patch REQUIRED)
get_target_property(_juce_modules juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
set(_patched "${CMAKE_BINARY_DIR}/juce-patched")

# The patches apply on every configure to a fresh copy (a staging folder),
# so each meets the file it was made for; the results replace the build's
# copies only where they differ, so a configure alone recompiles nothing.
# The client module is copied whole: the wrapper includes its neighbours by
# relative paths. JUCE's sources have Windows line ends; the copies and the
# patches have plain ones.
set(_patched_files juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp juce_audio_processors/format_types/juce_VST3Common.h)
set(_staging "${CMAKE_BINARY_DIR}/juce-patched-staging")
file(REMOVE_RECURSE "${_staging}")
file(COPY "${_juce_modules}/juce_audio_plugin_client" DESTINATION "${_patched}" PATTERN "juce_VST3_Wrapper.cpp" EXCLUDE)
file(MAKE_DIRECTORY "${_patched}/juce_audio_processors/format_types")
foreach(_file IN LISTS _patched_files)
  file(READ "${_juce_modules}/${_file}" _text)
  string(REPLACE "\r\n" "\n" _text "${_text}")
  file(WRITE "${_staging}/${_file}" "${_text}")
endforeach()

foreach(_name IN LISTS _juce_patches)
  set(_patch "${PROJECT_SOURCE_DIR}/cmake/juce-patches/${_name}.patch")
  if(NOT EXISTS "${_patch}")
    message(FATAL_ERROR "JUCE patch '${_name}' is not in cmake/juce-patches/")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_patch}")
  execute_process(
    COMMAND "${ORVANE_PATCH_PROGRAM}" -p1 --forward --batch --no-backup-if-mismatch -i "${_patch}"
    WORKING_DIRECTORY "${_staging}"
    RESULT_VARIABLE _result
    OUTPUT_VARIABLE _output
    ERROR_VARIABLE _output)
  if(NOT _result EQUAL 0)
    message(FATAL_ERROR
      "JUCE patch '${_name}' does not apply to the JUCE in ${_juce_modules}.\n"
      "The patches are made for Debian's JUCE 7.0.5 (juce-modules-source).\n${_output}")
  endif()
endforeach()

foreach(_file IN LISTS _patched_files)
  file(COPY_FILE "${_staging}/${_file}" "${_patched}/${_file}" ONLY_IF_DIFFERENT)
endforeach()
file(REMOVE_RECURSE "${_staging}")

# The VST3 target compiles the patched wrapper and finds the patched headers
# before the package's.
set_property(TARGET juce_audio_plugin_client_VST3 PROPERTY INTERFACE_SOURCES
  "${_patched}/juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp")
target_include_directories(OrvaneCorlith_VST3 BEFORE PRIVATE "${_patched}")
