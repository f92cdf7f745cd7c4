// The LV2 descriptions JUCE 7.0.5 writes are Turtle in a fixed layout: one
// statement part per line, tabs for nesting, lists one item a line. The
// mends work on that layout line by line.
#pragma once

#include <string>
#include <vector>

namespace lv2fix
{
using Lines = std::vector<std::string>;

inline bool contains (const std::string& line, const char* text) { return line.find (text) != std::string::npos; }

inline bool endsStatement (const std::string& line)
{
    const auto last = line.find_last_not_of (" \t\r");
    return last != std::string::npos && line[last] == '.';
}

// Drops the items a predicate list may not hold. A list is the predicate
// alone on its line followed by one item a line, each ending in "," and the
// last in ";" or "."; the last kept item takes over the dropped one's end.
// A list left empty loses its predicate too.
Lines dropListItems (const Lines& in, const std::string& predicate, const std::vector<std::string>& unwanted);
} // namespace lv2fix
