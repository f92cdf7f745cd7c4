# The real-time tests replace the global allocation functions, so each is an
# executable of its own: the processor's processBlock (rt_tests), and the
# VST3 wrapper's process call on the built bundle (rt_vst3_tests, which
# exports its counters to the module it loads).
orvane_add_test(rt_tests rt/AllocationCounter.cpp rt/RealTimeTest.cpp)
target_link_libraries(rt_tests PRIVATE ${CMAKE_DL_LIBS})

juce_add_console_app(rt_vst3_tests PRODUCT_NAME "rt_vst3_tests")
target_sources(rt_vst3_tests PRIVATE rt/Vst3ProcessCallTest.cpp rt/AllocationCounter.cpp support/HostedTestMain.cpp)
set_target_properties(rt_vst3_tests PROPERTIES ENABLE_EXPORTS ON)
target_link_libraries(rt_vst3_tests PRIVATE orvane_hosting GTest::gtest ${CMAKE_DL_LIBS})
target_compile_definitions(rt_vst3_tests PRIVATE "ORVANE_VST3_BUNDLE=\"${ORVANE_VST3_BUNDLE}\"")
target_compile_options(rt_vst3_tests PRIVATE ${ORVANE_WARNINGS})
add_dependencies(rt_vst3_tests OrvaneCorlith_VST3)
gtest_discover_tests(rt_vst3_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
