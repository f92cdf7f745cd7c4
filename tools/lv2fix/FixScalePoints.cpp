// JUCE 7.0.5's LV2 exporter writes a choice parameter's range as its plain
// indices (0 ... N-1) but its scale points at normalised values (0 ... 1),
// so LV2 hosts show the wrong label for every value but the ends. Every one
// of our parameters is a choice or a switch, so after the exporter has run
// we renumber each parameter's scale points 0, 1, 2 ... in their order.
// It also writes our empty vendor e-mail as "foaf:mbox <>", a relative IRI
// that hosts resolve to the description file itself; that line is dropped.
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: orvane_lv2fix <dsp.ttl>\n";
        return 2;
    }

    std::ifstream in (argv[1]);
    if (!in)
    {
        std::cerr << "orvane_lv2fix: cannot read " << argv[1] << "\n";
        return 1;
    }

    static const std::regex valueLine (R"(^(\s*rdf:value\s+)[-+0-9.eE]+(\s*;.*)$)");
    std::ostringstream out;
    std::string line;
    bool inScalePoints = false;
    int index = 0, renumbered = 0;

    while (std::getline (in, line))
    {
        if (line.find ("lv2:scalePoint") != std::string::npos)
        {
            inScalePoints = true;
            index = 0;
        }

        if (line.find ("foaf:mbox <>") != std::string::npos)
            continue;

        std::smatch m;
        if (inScalePoints && std::regex_match (line, m, valueLine))
        {
            line = m[1].str() + std::to_string (index++) + m[2].str();
            ++renumbered;
        }

        if (inScalePoints && line.find ("] .") != std::string::npos)
            inScalePoints = false;

        out << line << '\n';
    }
    in.close();

    std::ofstream rewrite (argv[1], std::ios::trunc);
    rewrite << out.str();
    if (!rewrite)
    {
        std::cerr << "orvane_lv2fix: cannot write " << argv[1] << "\n";
        return 1;
    }
    std::cout << "orvane_lv2fix: renumbered " << renumbered << " scale points\n";
    return 0;
}
