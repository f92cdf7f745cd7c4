// A CSV file written row by row: a header of column names, then numbers.
// The header is a comment line ("# a,b") unless the plot takes its legend
// from it, when it is a plain line of quoted names.
#pragma once

#include <JuceHeader.h>

#include <string>
#include <vector>

namespace measure
{
class CsvFile
{
public:
    enum class Header
    {
        comment,
        legend
    };

    CsvFile (const juce::File& file, const std::vector<std::string>& columns, Header header = Header::comment)
    {
        file.deleteFile();
        stream = std::make_unique<juce::FileOutputStream> (file);
        juce::StringArray names;
        for (const auto& c : columns)
            names.add (header == Header::legend ? "\"" + juce::String (c) + "\"" : juce::String (c));
        *stream << (header == Header::comment ? "# " : "") << names.joinIntoString (",") << "\n";
    }

    void row (const std::vector<double>& values)
    {
        juce::StringArray cells;
        for (auto v : values)
            cells.add (juce::String (v, 6));
        *stream << cells.joinIntoString (",") << "\n";
    }

private:
    std::unique_ptr<juce::FileOutputStream> stream;
};
} // namespace measure
