#pragma once

#include <juce_core/juce_core.h>

namespace orvane
{

/** Shows a folder in the desktop's file manager, without waiting for it.
    On Linux the opener ("xdg-open") gets the path as one argument of its
    own, never through a shell, so a "$", backquote or quote in the path
    (from HOME or XDG_CONFIG_HOME) is only ever part of the name. False when
    the opener could not be started. */
bool showFolderInFileManager (const juce::File& folder);

} // namespace orvane
