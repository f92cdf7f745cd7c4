# What creating an instance and restoring a state cost with many user
# presets in the folder (Google Benchmark).
orvane_add_processor_program(orvane_preset_bench PresetListBench.cpp ${PROJECT_SOURCE_DIR}/tests/support/TempHome.cpp)
target_link_libraries(orvane_preset_bench PRIVATE benchmark::benchmark)
