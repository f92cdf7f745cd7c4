# The real-time test replaces the global allocation functions, so it is an
# executable of its own.
orvane_add_test(rt_tests rt/AllocationCounter.cpp rt/RealTimeTest.cpp)
target_link_libraries(rt_tests PRIVATE ${CMAKE_DL_LIBS})
