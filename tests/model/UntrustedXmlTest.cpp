/*
 * Tests untrustedxml::parse against a table of byte strings. Each case expects either the
 * single-line rendering the reader must produce, an empty string meaning only that the document is
 * accepted, or "refused". The cases cover meaning the reader must keep (references, internal
 * entities, encodings, limits reached exactly) and documents it must turn down (malformed text,
 * external entities, an entity bomb, and the depth, name and size limits). A second test reads
 * files: a sparse 100 MiB file, /dev/zero and a deleted file must all give null, while a small
 * file parses.
 */
#include "EntityBomb.h"
#include "UntrustedXml.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace
{
// What the reader made of a document, in one line; "refused" when it gave nothing.
juce::String read (const std::string& bytes)
{
    // parse takes a pointer and a length, so documents containing NUL bytes are passed whole.
    const auto xml = untrustedxml::parse (bytes.data(), bytes.size());
    if (xml == nullptr)
        return "refused";
    // Rendered on a single line without the XML header, so the saved-file case compares without
    // its line breaks and declaration.
    return xml->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

// Writes depth opening tags and then as many closing ones; nested (2) is <a><a></a></a>.
std::string nested (int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return text;
}

// Elements that each have a name of their own, inside one root.
std::string withNames (int count)
{
    // The root r counts as one name and n1 to n(count-1) as the rest, so withNames (3) is
    // <r><n1/><n2/></r>, with exactly 3 names.
    std::string text = "<r>";
    for (int i = 1; i < count; ++i)
        text += "<n" + std::to_string (i) + "/>";
    return text + "</r>";
}

std::string withAttributes (int count)
{
    // Uses count + 1 names: the element a plus attributes a0 to a(count-1). That is why the
    // allowed case passes maxNames - 1.
    std::string text = "<a";
    for (int i = 0; i < count; ++i)
        text += " a" + std::to_string (i) + "=\"\"";
    return text + "/>";
}

// 10^10 copies of "lol" if expanded.
std::string entityBomb()
{
    return entityBombDeclaration ("m", "lol", 10) + "<m a=\"&e10;\">&e10;</m>";
}

// If result is empty, any accepted rendering passes; "refused" means parse must return nothing.
struct Case
{
    const char* what;
    std::string bytes;
    const char* result;
};
} // namespace

TEST (UntrustedXml, ReadsWhatTheDocumentSaysAndRefusesWhatIsHostile)
{
    // The temp file holds Logic. If an external reference below were followed, that text could
    // appear in a result, but each such case must be refused or drop the reference.
    const auto tempFile = juce::File::createTempFile ("velmo-entity");
    ASSERT_TRUE (tempFile.replaceWithText ("Logic"));
    const auto externalPath = tempFile.getFullPathName().toStdString();

    // Results are compared as rendered by read. Only elements and attributes survive, internal
    // entities are expanded, and Latin-1 and UTF-16 input yield the same characters as UTF-8. The
    // parameter-entity case is accepted, with its reference ignored.
    const Case cases[] = {
        // Meaning: names, attribute text with every kind of reference, internal entities.
        { "saved file", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<map mode=\"Logic\" btntogg=\"1\">\r\n"
                        "  <controls>\r\n    <control id=\"31\" chan=\"3\"/>\r\n  </controls>\r\n</map>\r\n",
          "<map mode=\"Logic\" btntogg=\"1\"><controls><control id=\"31\" chan=\"3\"/></controls></map>" },
        { "references", "<m a=\"x &amp; &lt;y&gt; &#65;&#x42; &quot;&apos;&#10;\" b-c.d:e_f=\"\xc3\xa9\"/>",
          "<m a=\"x &amp; &lt;y&gt; AB &quot;'&#10;\" b-c.d:e_f=\"&#233;\"/>" },
        { "internal entity", "<!DOCTYPE map [<!ENTITY l \"Logic\">]><map mode=\"&l;\"/>", "<map mode=\"Logic\"/>" },
        { "entity with elements", "<!DOCTYPE m [<!ENTITY c \"<c id='1'/><c id='2'/>\">]><m>&c;</m>",
          "<m><c id=\"1\"/><c id=\"2\"/></m>" },
        { "text, comments and instructions", "<map><?x?>a<!-- c --><![CDATA[<b>]]><b/>tail</map>", "<map><b/></map>" },
        { "Latin-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><m a=\"\xe9\"/>", "<m a=\"&#233;\"/>" },
        { "UTF-16", std::string ("\xff\xfe<\0m\0/\0>\0", 10), "<m/>" },
        { "deepest allowed", nested (untrustedxml::maxDepth), "" },
        // An element's attributes have names of their own, so the limit on names bounds them.
        { "most attributes allowed", withAttributes (untrustedxml::maxNames - 1), "" },
        { "most names allowed", withNames (untrustedxml::maxNames), "" },

        // Documents that made the old parser hang, crash or read out of bounds.
        { "entity naming an undefined one", "<!DOCTYPE map [<!ENTITY a \"&xa;\">]><map mode=\"&a;\"/>", "refused" },
        { "unfinished character reference", "<m>&#x", "refused" },
        { "unfinished entity", "<!DOCTYPE m [<!ENTITY a \"", "refused" },
        { "unfinished attribute", "<m a=\"", "refused" },
        { "recursive entity", "<!DOCTYPE m [<!ENTITY a \"&a;\">]><m>&a;</m>", "refused" },

        // Not well-formed, or not text.
        { "empty", "", "refused" },
        { "plain text", "not a mapping", "refused" },
        { "unclosed", "<map mode=\"Logic\"><controls>", "refused" },
        { "two roots", "<a/><b/>", "refused" },
        { "duplicate attribute", "<a x=\"1\" x=\"2\"/>", "refused" },
        { "NUL", std::string ("<a>\0</a>", 8), "refused" },
        { "character reference to NUL", "<a b=\"&#0;\"/>", "refused" },
        { "overlong UTF-8", "<a b=\"\xc0\xbb\xc0\xbb\"/>", "refused" },
        { "byte FF", "<a b=\"\xff\"/>", "refused" },
        { "unknown encoding", "<?xml version=\"1.0\" encoding=\"x-none\"?><a/>", "refused" },

        // Outside the document or beyond the limits.
        { "external entity in text", "<!DOCTYPE m [<!ENTITY x SYSTEM \"" + externalPath + "\">]><m>&x;</m>", "refused" },
        { "external entity in attribute", "<!DOCTYPE m [<!ENTITY x SYSTEM \"" + externalPath + "\">]><m a=\"&x;\"/>",
          "refused" },
        { "external subset", "<!DOCTYPE m SYSTEM \"" + externalPath + "\"><m a=\"&x;\">&x;</m>", "refused" },
        { "parameter entity", "<!DOCTYPE m [<!ENTITY % p SYSTEM \"" + externalPath + "\">%p;]><m/>", "<m/>" },
        { "entity bomb", entityBomb(), "refused" },
        { "too deep", nested (untrustedxml::maxDepth + 1), "refused" },
        { "100 000 levels", nested (100000), "refused" },
        { "too many attributes", withAttributes (untrustedxml::maxNames), "refused" },
        { "too many names", withNames (untrustedxml::maxNames + 1), "refused" },
        { "a hundred thousand names", withNames (100000), "refused" },
        { "over the size limit", "<a/>" + std::string (untrustedxml::maxBytes, ' '), "refused" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto result = read (c.bytes);
        // An empty expected string only demands acceptance; it is used for results too long to
        // spell out, such as maxDepth levels of nesting.
        if (*c.result == 0)
            EXPECT_NE (result, "refused");
        else
            EXPECT_EQ (result, c.result);
    }
    tempFile.deleteFile();
}

TEST (UntrustedXml, FilesOverTheLimitAreRefusedBeforeTheyAreRead)
{
    // 100 MB that take no disk: a sparse file.
    const auto huge = juce::File::createTempFile ("velmo-huge");
    // The file begins with <a> and truncate extends it to 100 MiB (104857600 bytes); the extension
    // holds no data on disk.
    ASSERT_TRUE (huge.replaceWithText ("<a>"));
    ASSERT_EQ (truncate (huge.getFullPathName().toRawUTF8(), 100 * 1024 * 1024), 0);
    EXPECT_EQ (untrustedxml::parse (huge), nullptr);
    huge.deleteFile();

    // A device reports no size and never ends: only the allowance is read.
    EXPECT_EQ (untrustedxml::parse (juce::File ("/dev/zero")), nullptr);

    const auto small = juce::File::createTempFile ("velmo-small");
    ASSERT_TRUE (small.replaceWithText ("<a b=\"c\"/>"));
    const auto xml = untrustedxml::parse (small);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("b"), "c");
    small.deleteFile();
    // After deletion, the same File gives null.
    EXPECT_EQ (untrustedxml::parse (small), nullptr);
}
