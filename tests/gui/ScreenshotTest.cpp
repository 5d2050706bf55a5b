#include "AboutComponent.h"
#include "ContentComponent.h"
#include "DeviceSelectHelper.h"
#include "EditorTestSupport.h"
#include "StoreSnapshot.h"

#include <gtest/gtest.h>

// Pictures of the editor for a person to look at: after start-up, with the piano selected,
// and the About box. Written into the build folder's screenshots/ on every test run.
namespace
{
juce::File screenshotFolder()
{
    return juce::File (VELMO_BINARY_DIR).getChildFile ("screenshots");
}

bool writeSnapshot (juce::Component& c, const juce::String& name)
{
    const auto image = c.createComponentSnapshot (c.getLocalBounds());
    const auto file = screenshotFolder().getChildFile (name);
    screenshotFolder().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}
} // namespace

TEST (Screenshots, EditorAfterStartAndWithThePianoSelected)
{
    StoreSnapshot saved;
    const auto savedDevice = g_lastSelectedDevice;
    resetStoreToStartState();
    g_lastSelectedDevice = {};
    {
        ContentComponent editor;
        EXPECT_TRUE (writeSnapshot (editor, "editor-start.png"));

        click (*editor.getSurface().getView (31));
        ASSERT_NE (editor.findSelectedControl(), nullptr);
        EXPECT_TRUE (writeSnapshot (editor, "editor-piano.png"));
    }
    saved.restore();
    g_lastSelectedDevice = savedDevice;

    AboutComponent about;
    EXPECT_TRUE (writeSnapshot (about, "about.png"));
}
