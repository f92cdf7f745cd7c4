// JUCE 7.0.5 lists the UI's features and interfaces in each other's places:
// "ui:noUserResize" (a feature, and untrue for our resizable editor) among the
// extension data, and "opts:interface" (extension data, listed there too)
// among the optional features. Each is dropped from the list it does not
// belong to; hosts find the options interface through the extension data.
#include "UiDescription.h"

namespace lv2fix
{
Lines mendUiDescription (const Lines& in)
{
    return dropListItems (dropListItems (in, "lv2:extensionData", { "ui:noUserResize" }), "lv2:optionalFeature", { "opts:interface" });
}
} // namespace lv2fix
