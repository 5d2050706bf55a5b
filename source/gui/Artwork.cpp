/*
 * Keeps one decoded picture per data pointer, in a map held by a single object. The object is made
 * on first use and removed among JUCE's shutdown objects.
 */
#include "Artwork.h"

#include <map>

namespace
{
// Let go of at JUCE's shutdown, with the rest of the GUI's objects.
class Pictures final : private juce::DeletedAtShutdown
{
public:
    static Pictures& instance()
    {
        if (current == nullptr)
            current = new Pictures();
        return *current;
    }

    ~Pictures() override { current = nullptr; }

    juce::Image get (const char* data, int size)
    {
        auto& image = decoded[data];
        // The key is the pointer, not the bytes. An entry that is new, or whose decode failed, is
        // decoded again on this call.
        if (! image.isValid())
            image = juce::ImageFileFormat::loadFrom (data, (size_t) size);
        return image;
    }

private:
    static inline Pictures* current = nullptr;
    std::map<const char*, juce::Image> decoded;
};
} // namespace

juce::Image artworkImage (const char* data, int size)
{
    return Pictures::instance().get (data, size);
}
