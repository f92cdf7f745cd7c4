// What JUCE 7.0.5 writes into dsp.ttl that hosts misread or validators reject:
// - a choice parameter's range in plain indices (0 ... N-1) but its scale
//   points at normalised values (0 ... 1), so hosts show the wrong label for
//   every value but the ends. Every one of our parameters is a choice or a
//   switch, so each parameter's scale points are renumbered 0, 1, 2 ... in
//   their order;
// - our empty vendor e-mail as "foaf:mbox <>", a relative IRI that hosts
//   resolve to the description file itself: the line is dropped;
// - "lv2:portProperty" on the parameters, a property of ports only (hosts read
//   a parameter's kind from its range and scale points): dropped there, kept
//   on the ports;
// - doap:maintainer and doap:release on a plug-in that is not declared a
//   doap:Project: the plug-in is declared one.
#include "DspDescription.h"

#include <regex>

namespace lv2fix
{
Lines mendDspDescription (const Lines& in)
{
    static const std::regex valueLine (R"(^(\s*rdf:value\s+)[-+0-9.eE]+(\s*;.*)$)");
    static const std::regex pluginType (R"(^(\s*a lv2:Plugin)\s*;\s*$)");
    static const std::regex parameterProperty (R"(^\tlv2:portProperty\s.*;\s*$)");

    Lines out;
    bool inScalePoints = false, inParameter = false;
    int index = 0;

    for (auto line : in)
    {
        if (contains (line, "foaf:mbox <>"))
            continue;

        if (contains (line, "a lv2:Parameter"))
            inParameter = true;

        // One tab deep: the parameter's own property, not a port's in a list.
        if (inParameter && std::regex_match (line, parameterProperty))
            continue;

        if (contains (line, "lv2:scalePoint"))
        {
            inScalePoints = true;
            index = 0;
        }

        std::smatch m;
        if (inScalePoints && std::regex_match (line, m, valueLine))
            line = m[1].str() + std::to_string (index++) + m[2].str();

        if (std::regex_match (line, m, pluginType))
            line = m[1].str() + " , doap:Project ;";

        if (endsStatement (line))
            inScalePoints = inParameter = false;

        out.push_back (line);
    }
    return out;
}
} // namespace lv2fix
