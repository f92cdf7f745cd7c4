# The editor, headless: window and scale, controls under the mouse, meters,
# and pixel checks of component snapshots.
orvane_add_test(editor_tests
  editor/WindowTest.cpp
  editor/ControlsTest.cpp
  editor/MetersTest.cpp
  editor/PixelTest.cpp
  editor/ArtworkPlacementTest.cpp)
target_link_libraries(editor_tests PRIVATE OrvaneCorlithImages)

# The preset bar, its menu and the chips, headless.
target_sources(editor_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/PresetBarTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PresetMenuTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ChipsTest.cpp)

# The preset bar's menu and dialogs and the knobs in real windows: needs a
# display (scripts/test runs CTest through scripts/with-display). They move
# the one pointer and type on the one keyboard of the display, so they run
# one at a time and never beside the host check, which does the same.
orvane_add_test(editor_window_tests editor/BarWindowTest.cpp editor/KnobWindowTest.cpp
                PROPERTIES RESOURCE_LOCK x_input)
target_link_libraries(editor_window_tests PRIVATE OrvaneCorlithImages)

# The bar's tests share the preset tests' helpers, which name the fixtures folder.
foreach(target editor_tests editor_window_tests)
  target_compile_definitions(${target} PRIVATE ORVANE_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
endforeach()
