#include "AboutComponent.h"
#include "ContentComponent.h"
#include "DeviceSelectHelper.h"
#include "EditorTestSupport.h"
#include "Screenshots.h"
#include "StoreSnapshot.h"

#include <gtest/gtest.h>

// Pictures of the editor for a person to look at: after start-up, with the piano selected,
// and the About box.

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
