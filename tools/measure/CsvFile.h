// A CSV file written row by row: a header of column names, then numbers.
#pragma once

#include <JuceHeader.h>

#include <initializer_list>
#include <vector>

namespace measure
{
class CsvFile
{
public:
    CsvFile (const juce::File& file, std::initializer_list<const char*> columns) 
    {
        file.deleteFile();
        stream.reset (new juce::FileOutputStream (file));
        juce::StringArray names;
        for (auto* c : columns)
            names.add (c);
        *stream << "# " << names.joinIntoString (",") << "\n";
    }

    void row (const std::vector<double>& values)
    {
        juce::StringArray cells;
        for (auto v : values)
            cells.add (juce::String (v, 6));
        *stream << cells.joinIntoString (",") << "\n";
    }

    bool ok() const { return stream != nullptr && stream->openedOk() && stream->getStatus().wasOk(); }

private:
    std::unique_ptr<juce::FileOutputStream> stream;
};
} // namespace measure
