#pragma once

/** The outline of an XML text, worked out in one pass without recursion
    before JUCE's parser (which recurses once per level of nesting) sees it. */
namespace XmlShape
{
/** Deepest nesting any document we read may have: ours are two levels (the
    root and its "PARAM" children). Each level costs JUCE's parser a few
    hundred bytes of stack, so 16 levels stay far below any host thread's
    stack while leaving room for a format that grows a level or two. */
constexpr int maxDepth = 16;

/** Most attributes any element may have: ours have at most three. JUCE's
    value trees look each one up among those already set, so a restore
    takes time quadratic in their number (90 000 took 12 s). */
constexpr int maxAttributes = 32;

/** True when the text (UTF-8, up to its terminating zero) holds one whole
    root element, its end tag or "/>" included, nested no deeper than
    maxDepth, no element with more than maxAttributes attributes, and nothing JUCE's parser would read differently from this
    scan: every entity is one of the five predefined ones or a short
    character reference, and there is no document type declaration (JUCE
    expands the entities one defines, recursively and into elements). What
    follows the root element is not read, by JUCE either. */
bool isWholeAndShallow (const char* text);
} // namespace XmlShape
