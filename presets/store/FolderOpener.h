#pragma once

#include <juce_core/juce_core.h>

namespace orvane
{

/** Shows a folder in the desktop's file manager, without waiting for it.
    On Linux the opener ("xdg-open") gets the path as one argument of its
    own, never as shell text to parse, so a "$", backquote or quote in the
    path (from HOME or XDG_CONFIG_HOME) is only ever part of the name. The
    opener is not left as a child of the host, no thread waits for it, and it
    inherits none of the host's open files. False when it could not be
    started. */
bool showFolderInFileManager (const juce::File& folder);

} // namespace orvane
