#include <JuceHeader.h>
#include <gtest/gtest.h>

#if JUCE_LINUX
#include "tests/support/XErrorHandler.h"
#endif

namespace
{
/** Keeps JUCE's message manager alive for the whole run, as a host would. */
class JuceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override { juce.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
};
} // namespace

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
#if JUCE_LINUX
    testsupport::installHostXErrorHandler();
#endif
    ::testing::AddGlobalTestEnvironment (new JuceEnvironment());
    return RUN_ALL_TESTS();
}
