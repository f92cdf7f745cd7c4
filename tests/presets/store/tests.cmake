# Factory presets, user preset files, the host program list and saved state.
orvane_add_test(preset_tests
  presets/store/FactoryPresetTest.cpp
  presets/store/UserPresetTest.cpp
  presets/store/PresetSafetyTest.cpp
  presets/store/RevealFolderTest.cpp
  presets/store/ProcessorStateTest.cpp
  presets/store/NumberReadingTest.cpp
  presets/store/BadValueTest.cpp
  presets/store/SaveAttemptsTest.cpp
  presets/store/HostileStateTest.cpp
  presets/store/HostileFolderTest.cpp
  presets/store/PresetIndexTest.cpp)
target_compile_definitions(preset_tests PRIVATE ORVANE_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
