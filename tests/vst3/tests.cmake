# The VST3 wrapper as hosts meet it: the built bundle loaded through JUCE's
# VST3 hosting (the host's bypass, the process call, blocks longer than
# announced) and through the SDK's interfaces directly (what JUCE's host
# never sends, and the parameter flags a host reads). Links the hosting
# library, not the processor.
juce_add_console_app(vst3_wrapper_tests PRODUCT_NAME "vst3_wrapper_tests")
target_sources(vst3_wrapper_tests PRIVATE
  vst3/HostBypassTest.cpp
  vst3/WrapperTest.cpp
  support/HostedTestMain.cpp)
target_link_libraries(vst3_wrapper_tests PRIVATE orvane_hosting GTest::gtest ${CMAKE_DL_LIBS})
target_compile_definitions(vst3_wrapper_tests PRIVATE "ORVANE_VST3_BUNDLE=\"${ORVANE_VST3_BUNDLE}\"")
target_compile_options(vst3_wrapper_tests PRIVATE ${ORVANE_WARNINGS})
add_dependencies(vst3_wrapper_tests OrvaneCorlith_VST3)
gtest_discover_tests(vst3_wrapper_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
