#pragma once

namespace testsupport
{
/** Installs an X error handler that reports and goes on, as a host's does. */
void installHostXErrorHandler();
} // namespace testsupport
