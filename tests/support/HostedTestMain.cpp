// The main of the tests that host the built bundle: JUCE's message manager
// alive for the whole run, as in a host.
#include "tests/support/JuceTestEnvironment.h"

int main (int argc, char** argv) { return testsupport::runAllTestsWithJuce (argc, argv); }
