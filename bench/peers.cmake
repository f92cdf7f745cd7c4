# The LV2 host that times our plug-in next to other compressors on the same
# audio (bench/compare-peers drives it). Built only where lilv is installed
# (Debian's liblilv-dev); nothing else needs it.
find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
  pkg_check_modules(LILV QUIET IMPORTED_TARGET lilv-0)
endif()
if(LILV_FOUND)
  add_executable(orvane_lv2_bench_host peers/lv2_bench_host.c)
  set_target_properties(orvane_lv2_bench_host PROPERTIES C_STANDARD 11 C_STANDARD_REQUIRED ON)
  target_link_libraries(orvane_lv2_bench_host PRIVATE PkgConfig::LILV m)
  target_compile_options(orvane_lv2_bench_host PRIVATE ${ORVANE_WARNINGS})
endif()
