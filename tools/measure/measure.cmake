# orvane_measure: the processor measured for the manual's plots
# (scripts/manual-plots runs it and draws them).
add_executable(orvane_measure)
set(ORVANE_MEASURE_SOURCES Main ProcessorRig StaticCurves TimeResponses Harmonics Oversampling)
list(TRANSFORM ORVANE_MEASURE_SOURCES REPLACE "(.+)" "${CMAKE_CURRENT_LIST_DIR}/\\1.cpp")
target_sources(orvane_measure PRIVATE ${ORVANE_MEASURE_SOURCES})
target_include_directories(orvane_measure PRIVATE
  ${PROJECT_SOURCE_DIR}
  $<TARGET_PROPERTY:OrvaneCorlith,INCLUDE_DIRECTORIES>)
target_compile_definitions(orvane_measure PRIVATE $<TARGET_PROPERTY:OrvaneCorlith,COMPILE_DEFINITIONS>)
target_link_libraries(orvane_measure PRIVATE OrvaneCorlith)
target_compile_options(orvane_measure PRIVATE ${ORVANE_WARNINGS})
