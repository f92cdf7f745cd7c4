# Factory presets, user preset files, the host program list and saved state.
orvane_add_test(preset_tests
  presets/FactoryPresetTest.cpp
  presets/UserPresetTest.cpp
  presets/PresetSafetyTest.cpp
  presets/RevealFolderTest.cpp
  presets/ProcessorStateTest.cpp
  presets/NumberReadingTest.cpp
  presets/BadValueTest.cpp
  presets/SaveAttemptsTest.cpp
  presets/HostileStateTest.cpp
  presets/HostileFolderTest.cpp
  presets/PresetIndexTest.cpp)
target_compile_definitions(preset_tests PRIVATE ORVANE_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
