#include "presets/reading/XmlShape.h"

#include <cstring>
#include <initializer_list>

namespace XmlShape
{
namespace
{
bool startsWith (const char* p, const char* prefix) { return std::strncmp (p, prefix, std::strlen (prefix)) == 0; }

bool startsWithIgnoringCase (const char* p, const char* prefix)
{
    for (; *prefix != 0; ++p, ++prefix)
    {
        const auto lower = [] (char c) { return c >= 'A' && c <= 'Z' ? (char) (c - 'A' + 'a') : c; };
        if (lower (*p) != *prefix)
            return false;
    }
    return true;
}

bool isDigit (char c) { return c >= '0' && c <= '9'; }
bool isHexDigit (char c) { return isDigit (c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

/** Steps over the entity at p ('&'), or returns null when JUCE could read it
    as anything but a fixed-length escape: an unknown name makes it search
    for the next ';' anywhere ahead, and a bad character reference makes it
    skip a character, either of which can move it into what this scan takes
    for an attribute value. */
const char* skipEntity (const char* p)
{
    ++p;
    for (const char* name : { "amp;", "quot;", "apos;", "lt;", "gt;" })
        if (startsWithIgnoringCase (p, name))
            return p + std::strlen (name);

    if (*p++ != '#')
        return nullptr;
    const bool hex = *p == 'x' || *p == 'X';
    if (hex)
        ++p;
    // JUCE reads up to 8 hex or 12 decimal digits.
    const int longest = hex ? 8 : 12;
    int digits = 0;
    while (digits < longest && (hex ? isHexDigit (*p) : isDigit (*p)))
    {
        ++p;
        ++digits;
    }
    return digits > 0 && *p == ';' ? p + 1 : nullptr;
}

/** Steps over a construct that runs from its opening to `terminator`, or
    returns null when the text ends first. */
const char* skipPast (const char* p, size_t openingLength, const char* terminator)
{
    const char* end = std::strstr (p + openingLength, terminator);
    return end != nullptr ? end + std::strlen (terminator) : nullptr;
}

/** Steps over a start tag from just after its '<', noting whether it closed
    itself ("/>"). Returns null for a tag cut off, with too many attributes
    or holding what no attribute list holds. */
const char* skipStartTag (const char* p, bool& closesItself)
{
    for (int values = 0;;)
    {
        const char c = *p;
        if (c == 0)
            return nullptr;
        if (c == '"' || c == '\'')
        {
            if (++values > maxAttributes)
                return nullptr;
            for (++p; *p != c;)
            {
                if (*p == 0)
                    return nullptr;
                p = *p == '&' ? skipEntity (p) : p + 1;
                if (p == nullptr)
                    return nullptr;
            }
            ++p;
        }
        else if (c == '/' && p[1] == '>')
        {
            closesItself = true;
            return p + 2;
        }
        else if (c == '>')
        {
            closesItself = false;
            return p + 1;
        }
        else if (c == '<' || c == '&')
        {
            // JUCE skips a comment between attributes like white space.
            if (!startsWith (p, "<!--") || (p = skipPast (p, 4, "-->")) == nullptr)
                return nullptr;
        }
        else
            ++p;
    }
}
} // namespace

bool isWholeAndShallow (const char* p)
{
    int depth = 0;
    while (*p != 0)
    {
        if (*p == '&')
        {
            if ((p = skipEntity (p)) == nullptr)
                return false;
            continue;
        }
        if (*p != '<')
        {
            ++p;
            continue;
        }

        if (startsWith (p, "<!--"))
            p = skipPast (p, 4, "-->");
        else if (startsWith (p, "<![CDATA["))
            p = skipPast (p, 9, "]]>");
        else if (startsWith (p, "<?"))
            p = skipPast (p, 2, "?>");
        else if (p[1] == '!')
            return false; // a document type or other declaration: none of ours has one
        else if (p[1] == '/')
        {
            // JUCE takes any end tag for the current element's, up to its '>'.
            if (depth == 0 || (p = std::strchr (p, '>')) == nullptr)
                return false;
            ++p;
            if (--depth == 0)
                return true;
        }
        else
        {
            if (++depth > maxDepth)
                return false;
            bool closesItself = false;
            if ((p = skipStartTag (p + 1, closesItself)) == nullptr)
                return false;
            if (closesItself && --depth == 0)
                return true;
        }
        if (p == nullptr)
            return false;
    }
    return false;
}
} // namespace XmlShape
