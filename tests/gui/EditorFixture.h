#pragma once

#include "ContentComponent.h"
#include "DeviceSelectHelper.h"
#include "EditorTestSupport.h"
#include "ScriptedDialogs.h"
#include "StoreSnapshot.h"

#include <gtest/gtest.h>

// A fresh editor on the start-up store, every dialog answered by a script; the store and the
// last chosen device are put back afterwards.
struct EditorFixture : ::testing::Test
{
    StoreSnapshot saved;
    juce::String savedDevice = g_lastSelectedDevice;
    ScopedScriptedDialogs dialogs;
    std::unique_ptr<ContentComponent> editor;

    void SetUp() override
    {
        resetStoreToStartState();
        g_lastSelectedDevice = {};
        editor = std::make_unique<ContentComponent>();
    }

    void TearDown() override
    {
        editor.reset();
        closeAllDialogs();
        saved.restore();
        g_lastSelectedDevice = savedDevice;
    }

    Vantry& store() { return *Vantry::getInstance(); }
    MappableButton& view (int cid) { return *editor->getSurface().getView (cid); }
};
