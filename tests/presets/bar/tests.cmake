# The preset bar and its menu, headless.
orvane_add_test(bar_tests presets/bar/PresetBarTest.cpp presets/bar/PresetMenuTest.cpp)
target_link_libraries(bar_tests PRIVATE OrvaneCorlithImages)

# The bar's menu and dialogs in a real window: needs a display (scripts/test
# runs CTest through scripts/with-display). They move the one pointer and
# type on the one keyboard of the display, so they run with no other test
# beside them.
orvane_add_test(bar_window_tests SERIAL presets/bar/BarWindowTest.cpp)
target_link_libraries(bar_window_tests PRIVATE OrvaneCorlithImages)

# The bar's tests share the preset tests' helpers, which name the fixtures folder.
foreach(target bar_tests bar_window_tests)
  target_compile_definitions(${target} PRIVATE ORVANE_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
endforeach()
