/*
 * Copies lines through until one holds just the wanted predicate, then gathers the list below it,
 * filters it and writes back what is left. Separators are taken off while gathering and set anew
 * on writing, because the last kept item is known only at the list's end.
 */
#include "TtlLines.h"

#include <algorithm>

namespace lv2fix
{
namespace
{
std::string trimmed (const std::string& line)
{
    const auto first = line.find_first_not_of (" \t");
    const auto last = line.find_last_not_of (" \t\r");
    return first == std::string::npos ? std::string() : line.substr (first, last - first + 1);
}

// "ui:resize ," gives "ui:resize" and ','.
std::pair<std::string, char> splitItem (const std::string& line)
{
    const auto item = trimmed (line);
    if (item.empty())
        return { item, '\0' };
    return { trimmed (item.substr (0, item.size() - 1)), item.back() };
}
} // namespace

Lines dropListItems (const Lines& in, const std::string& predicate, const std::vector<std::string>& unwanted)
{
    Lines out;
    for (size_t i = 0; i < in.size(); ++i)
    {
        // The whole trimmed line must match, so a predicate with its first item on the same line
        // is copied unchanged.
        if (trimmed (in[i]) != predicate)
        {
            out.push_back (in[i]);
            continue;
        }

        std::vector<std::string> kept;
        char end = '\0';
        size_t j = i + 1;
        for (; j < in.size(); ++j)
        {
            const auto [item, separator] = splitItem (in[j]);
            if (std::find (unwanted.begin(), unwanted.end(), item) == unwanted.end())
                kept.push_back (in[j].substr (0, in[j].find_first_not_of (" \t")) + item);
            if (separator != ',')
            {
                end = separator;
                break;
            }
        }

        if (j == in.size()) // not a list in the layout we know: leave it alone
        {
            // Also reached when the predicate is the last line; the rest is copied from the
            // predicate on.
            out.insert (out.end(), in.begin() + (long) i, in.end());
            return out;
        }

        if (!kept.empty())
        {
            out.push_back (in[i]);
            // With "ui:resize ," and an unwanted "ui:noUserResize ;", one item is kept and takes
            // the ';'.
            for (size_t k = 0; k < kept.size(); ++k)
                out.push_back (kept[k] + " " + (k + 1 < kept.size() ? ',' : end));
        }
        else if (end == '.' && !out.empty())
        {
            // The statement ended with this list: the previous part ends it now.
            auto& previous = out.back();
            // Only a ';' is turned into '.'; a list that ended in ';' needs no such change, as its
            // statement goes on.
            const auto last = previous.find_last_not_of (" \t\r");
            if (last != std::string::npos && previous[last] == ';')
                previous[last] = '.';
        }
        // j is the list's last line, and the loop's own step moves past it.
        i = j;
    }
    return out;
}
} // namespace lv2fix
