# The editor, headless: window and scale, controls under the mouse, meters,
# and pixel checks of component snapshots.
orvane_add_test(editor_tests
  editor/WindowTest.cpp
  editor/ControlsTest.cpp
  editor/MetersTest.cpp
  editor/PixelTest.cpp)
target_link_libraries(editor_tests PRIVATE OrvaneCorlithImages)
