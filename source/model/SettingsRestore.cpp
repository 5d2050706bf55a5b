// Bringing back the maps that the last run wrote into the settings file at quit.
//
// The file is read here, not by JUCE's property files: a damaged or hostile file must not stall
// or crash the start, and JUCE would hand text that is no binary property file to its own XML
// parser. The "modes" value goes through the reader made for hostile XML, like mapping files.
#include "VantryImpl.h"
#include "FileKinds.h"
#include "UntrustedXml.h"

#include <cstring>
#include <optional>
#include <string_view>

namespace
{
// The layout of JUCE's binary property files: a four-byte tag, then (zlib-compressed after
// "CPRP", plain after "PROP") a 32-bit little-endian count and that many pairs of
// zero-terminated UTF-8 texts, key then value.
constexpr juce::int64 maxFileBytes = 4 * 1024 * 1024;
constexpr size_t maxContentBytes = untrustedxml::maxBytes + 64 * 1024;

// Both files JUCE's application properties open: the common one and the user's.
std::array<juce::File, 2> settingsFiles()
{
    auto options = Settings::makeOptions();
    const auto common = options.getDefaultFile();
    options.commonToAllUsers = false;
    return { common, options.getDefaultFile() };
}

// The file that quitting writes: the common one while it can be written, else the user's.
juce::File settingsFileToRead()
{
    const auto [common, user] = settingsFiles();
    if (common.existsAsFile() && common.hasWriteAccess())
        return common;
    if (user.existsAsFile())
        return user;
    return common;
}

std::optional<juce::MemoryBlock> readContent (const juce::File& file)
{
    if (! filekinds::isRegularFile (file) || file.getSize() > maxFileBytes)
        return std::nullopt;
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return std::nullopt;

    const auto tag = in.readInt();
    juce::MemoryBlock content;
    // One byte more than allowed shows a content that is too large.
    if (tag == (int) juce::ByteOrder::makeInt ('C', 'P', 'R', 'P'))
    {
        juce::SubregionStream compressed (&in, 4, -1, false);
        juce::GZIPDecompressorInputStream unzipped (compressed);
        unzipped.readIntoMemoryBlock (content, (ssize_t) maxContentBytes + 1);
    }
    else if (tag == (int) juce::ByteOrder::makeInt ('P', 'R', 'O', 'P'))
    {
        in.readIntoMemoryBlock (content, (ssize_t) maxContentBytes + 1);
    }
    else
    {
        return std::nullopt;
    }
    if (content.getSize() > maxContentBytes)
        return std::nullopt;
    return content;
}

// The bytes stored under key; nothing when the key is absent or the content breaks off.
std::optional<std::string_view> findValue (const juce::MemoryBlock& content, std::string_view key)
{
    const auto* data = static_cast<const char*> (content.getData());
    const size_t size = content.getSize();
    if (size < 4)
        return std::nullopt;

    size_t position = 4;
    auto nextText = [&]() -> std::optional<std::string_view>
    {
        const auto* end = static_cast<const char*> (std::memchr (data + position, 0, size - position));
        if (end == nullptr)
            return std::nullopt;
        const std::string_view text (data + position, (size_t) (end - (data + position)));
        position += text.size() + 1;
        return text;
    };

    for (auto count = juce::ByteOrder::littleEndianInt (data); count > 0; --count)
    {
        const auto name = nextText();
        const auto value = nextText();
        if (! name || ! value)
            return std::nullopt;
        if (*name == key)
            return value;
    }
    return std::nullopt;
}

// Product ids are small whole numbers; anything else is no id this program wrote.
bool isProductIdText (const juce::String& text)
{
    return text.isNotEmpty() && text.length() <= 6 && text.containsOnly ("0123456789");
}

// A map with a node for every control, which is what the editor's views bind to.
bool isWholeMap (const juce::ValueTree& map)
{
    if (map.getType() != Tags::map)
        return false;
    const auto controls = map.getChildWithName (Tags::controls);
    for (int cid = 1; cid <= 35; ++cid)
        if (! controls.getChildWithProperty (Tags::id, cid).isValid())
            return false;
    return true;
}

// The modes tree as quitting writes it: the eight maps in mode order, the current mode and,
// when it was set, the product id. Nothing when any of it is missing or malformed.
std::optional<juce::ValueTree> modesFrom (const juce::XmlElement& xml)
{
    const auto stored = juce::ValueTree::fromXml (xml);
    if (stored.getType() != Tags::modes)
        return std::nullopt;

    juce::ValueTree modes (Tags::modes);
    const auto current = stored.getProperty (Tags::current).toString();
    bool currentIsAMode = false;
    for (int m = 0; m < CtMode::numSelectable; ++m)
    {
        const auto map = stored.getChildWithProperty (Tags::mode, CtMode::slugForType (m));
        if (! isWholeMap (map))
            return std::nullopt;
        modes.appendChild (map.createCopy(), nullptr);
        currentIsAMode = currentIsAMode || current == CtMode::slugForType (m);
    }
    if (! currentIsAMode)
        return std::nullopt;
    modes.setProperty (Tags::current, current, nullptr);

    if (stored.hasProperty (Tags::pid))
    {
        const auto pid = stored.getProperty (Tags::pid).toString();
        if (! isProductIdText (pid))
            return std::nullopt;
        modes.setProperty (Tags::pid, pid.getIntValue(), nullptr);
    }
    return modes;
}

std::optional<juce::ValueTree> readModes (const juce::File& file)
{
    const auto content = readContent (file);
    if (! content)
        return std::nullopt;
    const auto value = findValue (*content, "modes");
    if (! value || value->empty())
        return std::nullopt;
    const auto xml = untrustedxml::parse (value->data(), value->size());
    if (xml == nullptr)
        return std::nullopt;
    return modesFrom (*xml);
}
} // namespace

Vantry::Restored Vantry::Impl::restoreSettings()
{
    const auto file = settingsFileToRead();
    if (! file.exists())
        return Vantry::Restored::nothingSaved; // a first run: there is nothing to miss

    const auto restored = readModes (file);
    if (! restored)
    {
        restoreFailed = true;
        return Vantry::Restored::notRestored;
    }

    // The nodes stay, only their contents change: whatever holds the root keeps it.
    modes.copyPropertiesAndChildrenFrom (*restored, nullptr);
    if (modes.hasProperty (Tags::pid))
        productId = modes.getProperty (Tags::pid);
    setCurrentMode (CtMode (modes.getProperty (Tags::current).toString()));
    // The device image as loading the current map from a file would leave it.
    takeImageFrom (CtMap (currentMap));
    startHistoryAfresh();
    return Vantry::Restored::restored;
}

void Vantry::Impl::removeUnreadableSettings()
{
    // Quitting replaces the whole file. One that is no property file of ours holds nothing to
    // keep, and JUCE would first read it with its own XML parser, or unpack it without limit.
    for (const auto& file : settingsFiles())
        if (file.exists() && ! readContent (file))
            file.deleteFile();
}
