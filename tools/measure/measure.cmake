# orvane_measure: the processor measured for the manual's plots
# (scripts/manual-plots runs it and draws them).
set(ORVANE_MEASURE_SOURCES Main ProcessorRig StaticCurves TimeResponses Harmonics Oversampling)
list(TRANSFORM ORVANE_MEASURE_SOURCES REPLACE "(.+)" "${CMAKE_CURRENT_LIST_DIR}/\\1.cpp")
orvane_add_processor_program(orvane_measure ${ORVANE_MEASURE_SOURCES})
