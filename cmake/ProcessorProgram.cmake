# orvane_add_processor_program(<name> <sources...>): a program that drives
# the processor directly (the manual's measurements, the benchmarks, the
# fuzzers), built with the plug-in's own include folders and definitions so
# every translation unit agrees on them.
function(orvane_add_processor_program name)
  add_executable(${name} ${ARGN})
  target_include_directories(${name} PRIVATE
    ${PROJECT_SOURCE_DIR}
    $<TARGET_PROPERTY:OrvaneCorlith,INCLUDE_DIRECTORIES>)
  target_compile_definitions(${name} PRIVATE $<TARGET_PROPERTY:OrvaneCorlith,COMPILE_DEFINITIONS>)
  target_link_libraries(${name} PRIVATE OrvaneCorlith)
  target_compile_options(${name} PRIVATE ${ORVANE_WARNINGS})
endfunction()
