#pragma once

#include "tsl.h"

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
    void restoreSettings() {}
    juce::Result sendCurrentMapping();
    static void sendMidiBuffer (midiports::Output& out, const juce::MidiBuffer& buffer);

    Settings settings;
    bool writesSettingsWhenDeleted = true;
    juce::String outputDevice;
    int productId = 101;
    juce::ValueTree modes { Tags::modes };
    juce::ValueTree currentMap;
    CtMode currentMode { CtMode::cubase };
};
