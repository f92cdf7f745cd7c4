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

# The built LV2 bundle in a small lilv host of our own, which reads what the
# plug-in tells a host of its parameters (Debian's liblilv-dev, installed by
# scripts/setup; a cross build without it goes without this test). Named
# "lv2_bundle_…" so that the sanitizer builds, which build no bundle, skip it.
if(NOT WIN32)
  find_package(PkgConfig QUIET)
  if(PKG_CONFIG_FOUND)
    pkg_check_modules(ORVANE_LILV QUIET IMPORTED_TARGET lilv-0)
  endif()
  if(ORVANE_LILV_FOUND)
    add_executable(lv2_values_tests lv2/Lv2ValuesTest.cpp)
    target_include_directories(lv2_values_tests PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(lv2_values_tests PRIVATE PkgConfig::ORVANE_LILV GTest::gtest)
    target_compile_options(lv2_values_tests PRIVATE ${ORVANE_WARNINGS})
    add_dependencies(lv2_values_tests OrvaneCorlith_LV2)
    add_test(NAME lv2_bundle_values COMMAND lv2_values_tests "${ORVANE_LV2_BUNDLE}")
  else()
    message(WARNING "lilv (liblilv-dev) not found: the LV2 value test is not built")
  endif()
endif()
