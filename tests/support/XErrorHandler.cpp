// Xlib ends the process on any X error unless the program installs a
// handler. Hosts do (their toolkits install one); JUCE installs its own only
// in a standalone application, so a plug-in's editor relies on the host's.
// The test programs stand in for the host here: an error (a window torn down
// while a request about it is in flight) is reported and the run goes on.
#include "tests/support/XErrorHandler.h"

#include <X11/Xlib.h>

#include <cstdio>

namespace
{
int reportAndGoOn (Display*, XErrorEvent* event)
{
    std::fprintf (stderr, "X error %d on request %d (a host would go on; so do the tests)\n", (int) event->error_code,
                  (int) event->request_code);
    return 0;
}
} // namespace

namespace testsupport
{
void installHostXErrorHandler() { XSetErrorHandler (reportAndGoOn); }
} // namespace testsupport
