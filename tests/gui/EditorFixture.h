#pragma once

#include "ContentComponent.h"
#include "DeviceSelectHelper.h"
#include "EditorTestSupport.h"
#include "ScriptedDialogs.h"
#include "StoreSnapshot.h"

#include <gtest/gtest.h>

// The start-up store and no chosen device; both are put back afterwards, with every dialog
// still open closed first.
struct StoreFixture : ::testing::Test
{
    StoreSnapshot saved;
    juce::String savedDevice = g_lastSelectedDevice;

    void SetUp() override
    {
        resetStoreToStartState();
        g_lastSelectedDevice = {};
    }

    void TearDown() override
    {
        closeAllDialogs();
        saved.restore();
        g_lastSelectedDevice = savedDevice;
    }

    Vantry& store() { return *Vantry::getInstance(); }
};

// A fresh editor on the start-up store, every dialog answered by a script.
struct EditorFixture : StoreFixture
{
    ScopedScriptedDialogs dialogs;
    std::unique_ptr<ContentComponent> editor;

    void SetUp() override
    {
        StoreFixture::SetUp();
        editor = std::make_unique<ContentComponent>();
    }

    void TearDown() override
    {
        editor.reset();
        StoreFixture::TearDown();
    }

    MappableButton& view (int cid) { return *editor->getSurface().getView (cid); }
};
