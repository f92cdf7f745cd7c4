# What the open editor costs idle and with the needles moving, in a real
# window (needs a display).
orvane_add_processor_program(orvane_editor_bench
  EditorIdleBench.cpp
  EditorMeterBench.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/TempHome.cpp)
target_link_libraries(orvane_editor_bench PRIVATE benchmark::benchmark)
