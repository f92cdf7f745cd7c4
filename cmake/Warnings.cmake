# Our own sources compile warning-free with -Wall -Wextra. JUCE's module
# sources are compiled into the same targets but get their own (quieter) flags
# through orvane_quiet_juce_sources below.
set(ORVANE_WARNINGS -Wall -Wextra)

function(orvane_own_sources_warnings target)
  get_target_property(srcs ${target} SOURCES)
  foreach(src IN LISTS srcs)
    if(src MATCHES "^${PROJECT_SOURCE_DIR}/(processor|presets|editor|tests|tools|bench)/")
      set_property(SOURCE ${src} TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS ${ORVANE_WARNINGS})
    endif()
  endforeach()
endfunction()
