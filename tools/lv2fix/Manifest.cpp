// JUCE 7.0.5 stores each factory preset as the number of the program it
// selects, under a property of the plug-in's own ("<plug-in URI>:Program")
// that it never defines, so validators reject every preset. The property is
// defined once, at the end of the manifest, where the presets are; the presets
// themselves stay as they are, since the plug-in reads exactly that.
#include "Manifest.h"

#include <algorithm>
#include <regex>

namespace lv2fix
{
Lines mendManifest (const Lines& in)
{
    static const std::regex stateProperty (R"(state:state\s*\[\s*<([^>]+)>)");

    std::vector<std::string> used, defined;
    for (const auto& line : in)
    {
        std::smatch m;
        if (std::regex_search (line, m, stateProperty) && std::find (used.begin(), used.end(), m[1].str()) == used.end())
            used.push_back (m[1].str());
        if (!line.empty() && line.front() == '<' && contains (line, ">") && line.find ('>') + 1 == line.size())
            defined.push_back (line.substr (1, line.size() - 2));
    }

    Lines out = in;
    for (const auto& property : used)
    {
        if (std::find (defined.begin(), defined.end(), property) != defined.end())
            continue;
        out.push_back ("<" + property + ">");
        out.push_back ("\ta <http://www.w3.org/1999/02/22-rdf-syntax-ns#Property> , <http://www.w3.org/2002/07/owl#DatatypeProperty> ;");
        out.push_back ("\trdfs:label \"program\" ;");
        out.push_back ("\trdfs:comment \"The number of the factory program a preset selects.\" ;");
        out.push_back ("\trdfs:range xsd:int .");
        out.push_back ("");
    }
    return out;
}
} // namespace lv2fix
