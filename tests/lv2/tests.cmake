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
