/*
 * Installs the X error handler on Linux before any test runs.
 */
#include "tests/support/JuceTestEnvironment.h"

#if JUCE_LINUX
#include "tests/support/XErrorHandler.h"
#endif

int main (int argc, char** argv)
{
#if JUCE_LINUX
    testsupport::installHostXErrorHandler();
#endif
    return testsupport::runAllTestsWithJuce (argc, argv);
}
