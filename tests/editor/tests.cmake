# The editor, headless: window and scale, controls under the mouse, meters,
# and pixel checks of component snapshots.
orvane_add_test(editor_tests
  editor/WindowTest.cpp
  editor/ControlsTest.cpp
  editor/MetersTest.cpp
  editor/PixelTest.cpp
  editor/ArtworkPlacementTest.cpp)
target_link_libraries(editor_tests PRIVATE OrvaneCorlithImages)

# The chips in the preset bar, headless.
target_sources(editor_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ChipsTest.cpp)

# The knobs in real windows: needs a display (scripts/test runs CTest through
# scripts/with-display). They move the one pointer of the display, so they
# run with no other test beside them.
orvane_add_test(editor_window_tests SERIAL editor/KnobWindowTest.cpp)
target_link_libraries(editor_window_tests PRIVATE OrvaneCorlithImages)

# The chips' tests share the preset tests' helpers, which name the fixtures folder.
foreach(target editor_tests editor_window_tests)
  target_compile_definitions(${target} PRIVATE ORVANE_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
endforeach()

# The panel's controls under real keyboard and mouse events (XTEST) in a real
# window: focus order and mark, keys, the host's menu on a right click, and
# the needle's contrast against the meter face on the screen.
orvane_add_test(panel_input_tests SERIAL editor/PanelInputTest.cpp editor/NeedleContrastTest.cpp)
target_link_libraries(panel_input_tests PRIVATE OrvaneCorlithImages)
target_compile_definitions(panel_input_tests PRIVATE ORVANE_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
