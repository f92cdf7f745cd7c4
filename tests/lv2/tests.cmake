# The host's bypass through the built LV2 bundle, in the lilv host the peer
# benchmark uses (bench/peers/), so it is there when lilv and the benchmarks
# are built.
find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
  pkg_check_modules(LILV QUIET lilv-0)
endif()
if(LILV_FOUND AND ORVANE_BUILD_BENCH)
  add_executable(lv2_host_tests lv2/HostBypassLv2Test.cpp)
  target_include_directories(lv2_host_tests PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(lv2_host_tests PRIVATE GTest::gtest GTest::gtest_main)
  target_compile_options(lv2_host_tests PRIVATE ${ORVANE_WARNINGS})
  target_compile_definitions(lv2_host_tests PRIVATE
    "ORVANE_LV2_BUNDLE=\"${ORVANE_LV2_BUNDLE}\""
    "ORVANE_LV2_HOST=\"$<TARGET_FILE:orvane_lv2_bench_host>\"")
  add_dependencies(lv2_host_tests OrvaneCorlith_LV2 orvane_lv2_bench_host)
  gtest_discover_tests(lv2_host_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
endif()
