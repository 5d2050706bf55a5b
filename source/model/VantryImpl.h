#pragma once

#include "tsl.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace midiports { class Output; }

// Where the settings file lives: JUCE's property-file rules, unless VELMO_SETTINGS_ROOT names
// another folder (tests use it so they never touch the real settings).
struct Settings
{
    Settings();
    static juce::PropertiesFile::Options makeOptions();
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
