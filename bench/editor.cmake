# What the open editor costs idle and with the needles moving, in a real
# window (needs a display).
add_executable(orvane_editor_bench
  EditorIdleBench.cpp
  EditorMeterBench.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/TempHome.cpp)
target_include_directories(orvane_editor_bench PRIVATE
  ${PROJECT_SOURCE_DIR}
  $<TARGET_PROPERTY:OrvaneCorlith,INCLUDE_DIRECTORIES>)
target_compile_definitions(orvane_editor_bench PRIVATE $<TARGET_PROPERTY:OrvaneCorlith,COMPILE_DEFINITIONS>)
target_link_libraries(orvane_editor_bench PRIVATE OrvaneCorlith benchmark::benchmark)
target_compile_options(orvane_editor_bench PRIVATE ${ORVANE_WARNINGS})
