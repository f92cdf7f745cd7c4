// orvane_lv2fix <bundle>: mends the descriptions JUCE 7.0.5's LV2 exporter has
// just written into the bundle (dsp.ttl, manifest.ttl, ui.ttl), in place.
// Running it twice changes nothing the second time.
#include "DspDescription.h"
#include "Manifest.h"
#include "UiDescription.h"

#include <fstream>
#include <iostream>

namespace
{
bool readLines (const std::string& path, lv2fix::Lines& lines)
{
    std::ifstream in (path);
    if (!in)
        return false;
    for (std::string line; std::getline (in, line);)
        lines.push_back (line);
    return true;
}

bool writeLines (const std::string& path, const lv2fix::Lines& lines)
{
    std::ofstream out (path, std::ios::trunc);
    for (const auto& line : lines)
        out << line << '\n';
    out.close();
    return bool (out);
}

// A missing optional file (no editor, no ui.ttl) is not an error.
bool mend (const std::string& path, lv2fix::Lines (*mender) (const lv2fix::Lines&), bool required)
{
    lv2fix::Lines lines;
    if (!readLines (path, lines))
    {
        if (required)
            std::cerr << "orvane_lv2fix: cannot read " << path << "\n";
        return !required;
    }
    const auto mended = mender (lines);
    if (mended == lines)
        return true;
    if (!writeLines (path, mended))
    {
        std::cerr << "orvane_lv2fix: cannot write " << path << "\n";
        return false;
    }
    std::cout << "orvane_lv2fix: mended " << path << "\n";
    return true;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: orvane_lv2fix <bundle folder>\n";
        return 2;
    }
    const std::string bundle = argv[1];
    const bool ok = mend (bundle + "/dsp.ttl", lv2fix::mendDspDescription, true) &
                    mend (bundle + "/manifest.ttl", lv2fix::mendManifest, true) &
                    mend (bundle + "/ui.ttl", lv2fix::mendUiDescription, false);
    return ok ? 0 : 1;
}
