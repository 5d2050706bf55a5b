#include "UntrustedXml.h"

// Debian's expat is built with DTD support; its header declares the entity-expansion limits
// only when told so.
#ifndef XML_DTD
 #define XML_DTD 1
#endif
#include <expat.h>

#include <string>
#include <unordered_set>
#include <vector>

namespace untrustedxml
{
namespace
{
// Expansion is measured against the document's own size once this much has been produced, so
// ordinary documents never meet the limit and an entity bomb is stopped within a few megabytes.
constexpr unsigned long long expansionThreshold = maxBytes;
constexpr float maxExpansion = 4.0f;

// Builds the element tree as expat reports it. A child is kept by its parent's entry until the
// parent closes: appending to a juce::XmlElement walks its list, which many children would make
// quadratic.
struct Builder
{
    struct Open
    {
        std::unique_ptr<juce::XmlElement> element;
        std::vector<std::unique_ptr<juce::XmlElement>> children;
    };

    XML_Parser parser;
    std::vector<Open> open;
    std::unique_ptr<juce::XmlElement> root;
    std::unordered_set<std::string> names;
    bool refused = false;

    // False once the document has used more different names than allowed.
    bool allowsName (const XML_Char* name)
    {
        names.insert (name);
        return (int) names.size() <= maxNames;
    }

    void refuse()
    {
        refused = true;
        XML_StopParser (parser, XML_FALSE);
    }
};

void XMLCALL startElement (void* userData, const XML_Char* name, const XML_Char** attributes)
{
    auto& b = *static_cast<Builder*> (userData);
    if (b.refused)
        return;
    if ((int) b.open.size() >= maxDepth || ! b.allowsName (name))
        return b.refuse();

    auto element = std::make_unique<juce::XmlElement> (juce::String::fromUTF8 (name));
    for (int i = 0; attributes[i] != nullptr; i += 2)
    {
        // setAttribute compares each new attribute with those before it; the limit on names
        // keeps that short.
        if (! b.allowsName (attributes[i]))
            return b.refuse();
        element->setAttribute (juce::Identifier (juce::String::fromUTF8 (attributes[i])),
                               juce::String::fromUTF8 (attributes[i + 1]));
    }
    b.open.push_back ({ std::move (element), {} });
}

void XMLCALL endElement (void* userData, const XML_Char*)
{
    // Expat may still close the element whose opening was refused.
    auto& b = *static_cast<Builder*> (userData);
    if (b.refused)
        return;
    auto closed = std::move (b.open.back());
    b.open.pop_back();

    for (auto child = closed.children.rbegin(); child != closed.children.rend(); ++child)
        closed.element->prependChildElement (child->release());

    if (b.open.empty())
        b.root = std::move (closed.element);
    else
        b.open.back().children.push_back (std::move (closed.element));
}

// An entity whose text lies outside the document is never fetched: the document is refused.
int XMLCALL externalEntity (XML_Parser, const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*)
{
    return XML_STATUS_ERROR;
}

void XMLCALL skippedEntity (void* userData, const XML_Char*, int)
{
    static_cast<Builder*> (userData)->refuse();
}
} // namespace

std::unique_ptr<juce::XmlElement> parse (const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes == 0 || numBytes > maxBytes)
        return nullptr;

    const auto parser = XML_ParserCreate (nullptr);
    if (parser == nullptr)
        return nullptr;

    Builder builder { parser, {}, {}, {}, false };
    XML_SetUserData (parser, &builder);
    XML_SetElementHandler (parser, startElement, endElement);
    XML_SetExternalEntityRefHandler (parser, externalEntity);
    XML_SetSkippedEntityHandler (parser, skippedEntity);
    XML_SetParamEntityParsing (parser, XML_PARAM_ENTITY_PARSING_NEVER);
    XML_SetBillionLaughsAttackProtectionActivationThreshold (parser, expansionThreshold);
    XML_SetBillionLaughsAttackProtectionMaximumAmplification (parser, maxExpansion);

    const auto status = XML_Parse (parser, static_cast<const char*> (data), (int) numBytes, XML_TRUE);
    XML_ParserFree (parser);

    if (status != XML_STATUS_OK || builder.refused)
        return nullptr;
    return std::move (builder.root);
}

std::unique_ptr<juce::XmlElement> parse (const juce::File& file)
{
    if (file.getSize() > (juce::int64) maxBytes)
        return nullptr;

    juce::FileInputStream in (file);
    if (! in.openedOk())
        return nullptr;

    // Read one byte more than allowed: a file that grew, or a device that never ends, shows so.
    juce::MemoryBlock bytes;
    in.readIntoMemoryBlock (bytes, (ssize_t) maxBytes + 1);
    return parse (bytes.getData(), bytes.getSize());
}
} // namespace untrustedxml
