# The signal path (dsp/) and the plug-in shell around it (shell/).
orvane_add_test(dsp_tests
  processor/dsp/CoreLevelsTest.cpp
  processor/dsp/KeyingAndLinkTest.cpp
  processor/dsp/PreparationTest.cpp
  processor/dsp/PipelineTest.cpp
  processor/dsp/OutputStageTest.cpp
  processor/dsp/ReadingsTest.cpp
  processor/dsp/FastPathTest.cpp
  processor/dsp/OversamplerTest.cpp
  processor/dsp/TimingCoverageTest.cpp
  processor/dsp/SectionSwitchTest.cpp
  processor/dsp/HostBypassDelayTest.cpp
  processor/dsp/PoisonedStateTest.cpp)

orvane_add_test(shell_tests
  processor/shell/ParameterSetTest.cpp
  processor/shell/ProcessorShellTest.cpp
  processor/shell/ChannelGangTest.cpp)
