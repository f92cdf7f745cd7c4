# The plug-in: one source, three formats. VST3 is the deliverable; LV2 suits
# Linux hosts; the standalone lets a user try the unit without a DAW. The
# Windows build makes the VST3 module only.
if(WIN32)
  set(ORVANE_FORMATS VST3)
else()
  set(ORVANE_FORMATS VST3 LV2 Standalone)
endif()
juce_add_plugin(OrvaneCorlith
  PRODUCT_NAME "Orvane Corlith"
  COMPANY_NAME "Halvenor"
  COMPANY_WEBSITE "https://halvenor.example"
  COMPANY_EMAIL ""
  BUNDLE_ID "com.halvenor.orvanecorlith"
  VERSION 0.8.0
  PLUGIN_MANUFACTURER_CODE Hlvr
  PLUGIN_CODE Ocr7
  FORMATS ${ORVANE_FORMATS}
  IS_SYNTH FALSE
  NEEDS_MIDI_INPUT FALSE
  NEEDS_MIDI_OUTPUT FALSE
  IS_MIDI_EFFECT FALSE
  EDITOR_WANTS_KEYBOARD_FOCUS FALSE
  VST3_CATEGORIES Fx Dynamics
  LV2URI "https://halvenor.example/plugins/orvane-corlith"
  COPY_PLUGIN_AFTER_BUILD FALSE)

set(ORVANE_SOURCES
  processor/shell/PluginProcessor.cpp
  processor/shell/ParameterLayout.cpp
  processor/shell/ChannelGang.cpp
  processor/shell/HostReporter.cpp
  processor/shell/ProcessorState.cpp
  processor/shell/HostCallbacks.cpp
  processor/dsp/Preparation.cpp
  processor/dsp/BlockPipeline.cpp
  processor/dsp/CompressorCore.cpp
  processor/dsp/SidechainActivity.cpp
  processor/dsp/HalfBandOversampler.cpp
  processor/dsp/simd/Avx2Paths.cpp
  presets/store/FactoryPresets.cpp
  presets/store/PresetManager.cpp
  presets/store/PresetIndex.cpp
  presets/store/FolderListing.cpp
  presets/store/FolderOpener.cpp
  presets/store/PresetFile.cpp
  presets/reading/XmlReading.cpp
  presets/reading/XmlShape.cpp
  presets/reading/RegularFileReading.cpp
  presets/bar/BarStyle.cpp
  presets/bar/BarLook.cpp
  presets/bar/BarDialog.cpp
  presets/bar/NameBoxLayout.cpp
  presets/bar/PresetBar.cpp
  presets/bar/PresetBarMenu.cpp
  presets/bar/PresetBarDialogs.cpp
  editor/PluginEditor.cpp
  editor/CreateEditor.cpp
  editor/shared/FontCompat.cpp
  editor/ScaledImage.cpp
  editor/SteppedKnob.cpp
  editor/ToggleSwitch.cpp
  editor/PowerLamp.cpp
  editor/GrMeter.cpp
  editor/LedLayer.cpp
  editor/WindowConstrainer.cpp
  editor/ChipParts.cpp
  editor/SidechainChip.cpp
  editor/LinkChip.cpp
  editor/ControlInput.cpp
  editor/OnOffControl.cpp)
list(TRANSFORM ORVANE_SOURCES PREPEND "${PROJECT_SOURCE_DIR}/")
target_sources(OrvaneCorlith PRIVATE ${ORVANE_SOURCES})
target_include_directories(OrvaneCorlith PUBLIC ${PROJECT_SOURCE_DIR})
juce_generate_juce_header(OrvaneCorlith)

# The sample loop keeps its order of operations: no contracted multiply-adds,
# so results are reproducible across compilers and machines.
set_source_files_properties(
  ${PROJECT_SOURCE_DIR}/processor/dsp/CompressorCore.cpp
  ${PROJECT_SOURCE_DIR}/processor/dsp/BlockPipeline.cpp
  ${PROJECT_SOURCE_DIR}/processor/dsp/HalfBandOversampler.cpp
  PROPERTIES COMPILE_OPTIONS "-ffp-contract=off")
# The core's steps over a run work out both sides of each choice and keep
# one; nothing in it relies on floating-point traps, so the compiler may make
# those choices vector selects (with traps assumed it keeps them as branches).
set_source_files_properties(${PROJECT_SOURCE_DIR}/processor/dsp/CompressorCore.cpp
  PROPERTIES COMPILE_OPTIONS "-ffp-contract=off;-fno-trapping-math")

# The eight-lane kernels are built for AVX2 in a file of their own and taken
# only where the processor has it (processor/dsp/simd/CpuFeatures.h).
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64|i[3-6]86")
  set_source_files_properties(${PROJECT_SOURCE_DIR}/processor/dsp/simd/Avx2Paths.cpp
    PROPERTIES COMPILE_OPTIONS "-mavx2;-ffp-contract=off")
endif()

get_target_property(_lv2uri OrvaneCorlith JUCE_LV2URI)
target_compile_definitions(OrvaneCorlith
  PUBLIC
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    # juce_dsp pulls in juce_audio_formats; we read no compressed audio.
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_USE_MP3AUDIOFORMAT=0
    JUCE_USE_LAME_AUDIO_FORMAT=0
    JUCE_USE_WINDOWS_MEDIA_FORMAT=0
    # Debian's JUCE names the LV2 URI after the product unless told.
    "JucePlugin_LV2URI=\"${_lv2uri}\"")

# The nine rendered images, compiled into the module (tools/artwork makes them).
set(ORVANE_IMAGES panel glass1 glass2 lamp_off lamp_on led_green led_red toggle_down toggle_up)
list(TRANSFORM ORVANE_IMAGES PREPEND "${PROJECT_SOURCE_DIR}/resources/")
list(TRANSFORM ORVANE_IMAGES APPEND ".png")
juce_add_binary_data(OrvaneCorlithImages HEADER_NAME BinaryData.h NAMESPACE BinaryData SOURCES ${ORVANE_IMAGES})
set_target_properties(OrvaneCorlithImages PROPERTIES POSITION_INDEPENDENT_CODE ON)
# JUCE regenerates the arrays only when its list of files changes; a
# re-rendered image must regenerate them too.
add_custom_command(OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_OrvaneCorlithImages/JuceLibraryCode/BinaryData1.cpp"
  APPEND DEPENDS ${ORVANE_IMAGES})

target_link_libraries(OrvaneCorlith
  PRIVATE
    OrvaneCorlithImages
    juce::juce_audio_utils
    juce::juce_dsp
  PUBLIC
    juce::juce_recommended_config_flags)
if(WIN32)
  # PUBLIC, so the static linking reaches the module itself.
  target_link_libraries(OrvaneCorlith PUBLIC orvane_windows_platform)
endif()

orvane_own_sources_warnings(OrvaneCorlith)

# The VST3 wrapper compiles with the mends to JUCE 7.0.5 it needs.
include(${PROJECT_SOURCE_DIR}/cmake/JucePatches.cmake)

# Built with a sanitizer (scripts/sanitize), the module leaves the
# sanitizer's runtime to the program that loads it: clang links that runtime
# into executables only, so JUCE's --no-undefined must give way.
if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=" AND TARGET OrvaneCorlith_VST3)
  target_link_options(OrvaneCorlith_VST3 PRIVATE "-Wl,-z,undefs")
endif()

set(ORVANE_VST3_BUNDLE "${CMAKE_CURRENT_BINARY_DIR}/OrvaneCorlith_artefacts/${CMAKE_BUILD_TYPE}/VST3/Orvane Corlith.vst3")
set(ORVANE_LV2_BUNDLE "${CMAKE_CURRENT_BINARY_DIR}/OrvaneCorlith_artefacts/${CMAKE_BUILD_TYPE}/LV2/Orvane Corlith.lv2")

# Mend what JUCE 7.0.5 writes into the LV2 descriptions: scale points at
# normalised values, properties out of their domains, an undefined preset
# property (see tools/lv2fix). Runs after JUCE's own post-build step that
# writes the descriptions.
if(TARGET OrvaneCorlith_LV2)
  set(ORVANE_LV2FIX_SOURCES Main DspDescription Manifest UiDescription TtlLines)
  list(TRANSFORM ORVANE_LV2FIX_SOURCES REPLACE "(.+)" "${PROJECT_SOURCE_DIR}/tools/lv2fix/\\1.cpp")
  add_executable(orvane_lv2fix ${ORVANE_LV2FIX_SOURCES})
  target_compile_options(orvane_lv2fix PRIVATE ${ORVANE_WARNINGS})
  add_dependencies(OrvaneCorlith_LV2 orvane_lv2fix)
  add_custom_command(TARGET OrvaneCorlith_LV2 POST_BUILD
    COMMAND orvane_lv2fix "${ORVANE_LV2_BUNDLE}"
    VERBATIM)
endif()
