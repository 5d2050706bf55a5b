#pragma once

#include "tsl.h"

#include <array>

#include <juce_audio_basics/juce_audio_basics.h>

namespace midiports { class Output; }

// Where the settings file lives: QavloAudio/TSL/TSL.conf under $XDG_CONFIG_HOME (~/.config) for
// a normal user, under /var for root (the file common to all users), and under
// VELMO_SETTINGS_ROOT when that names a folder (tests use it so they never touch the real settings).
struct Settings
{
    Settings();
    static juce::PropertiesFile::Options makeOptions();
    // The same, with the decision whether the program runs as root given.
    static juce::PropertiesFile::Options makeOptions (bool runsAsRoot);
    juce::ApplicationProperties properties;
};

class Vantry::Impl
{
public:
    Impl();
    virtual ~Impl() = default;

    void setCurrentMode (CtMode mode);
    juce::ValueTree findMode (CtMode mode) const;
    void setCurrBtnTogg (int value);
    void createDefaultMaps();
    static juce::ValueTree createDefaultMapFor (CtMode mode);
    void saveSettings();
    Vantry::Restored restoreSettings();
    void removeUnreadableSettings();
    // Sets the button toggle and the device image from a map, as loading a file does.
    void takeImageFrom (const CtMap& map);
    // Each mode's map as it now stands counts as saved; the undo history starts afresh.
    void startHistoryAfresh();
    void markSaved (CtMode mode);
    juce::Result sendCurrentMapping();
    static void sendMidiBuffer (midiports::Output& out, const juce::MidiBuffer& buffer);

    Settings settings;
    bool writesSettingsWhenDeleted = true;
    juce::String outputDevice;
    int productId = 101;
    juce::ValueTree modes { Tags::modes };
    juce::ValueTree currentMap;
    CtMode currentMode { CtMode::cubase };

    // A long session's history stays bounded: it keeps the last maxUndoSteps steps. Every step
    // counts as at least stepUnits, so that the manager's size limit drops older ones.
    static constexpr int maxUndoSteps = 100, stepUnits = 100000;
    juce::UndoManager undoManager { maxUndoSteps * stepUnits, maxUndoSteps };
    int editSerial = 0;
    CtMode modeOfLastStep { CtMode::cubase }; // the map that the last undo or redo changed
    std::array<juce::ValueTree, CtMode::numSelectable> savedMaps;
    bool restoreFailed = false;
};
