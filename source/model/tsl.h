#pragma once

#include "CtMap.h"
#include "ProductIdS.h"

#include <juce_events/juce_events.h>
#include <memory>

// The one store of everything being edited: the eight mode maps, the current mode,
// the product id and the chosen MIDI output. Built on first use, never rebuilt after deletion.
class Vantry
{
public:
    virtual ~Vantry();

    JUCE_DECLARE_SINGLETON (Vantry, true)

    // Deletes the store, if there is one, without writing the settings file: for the
    // command-line tool, which shares the store but not the editor's settings.
    static void discardInstance();

    CtMap getCurrentMap() const;
    CtMode getCurrentCtMode() const;
    void setCtMode (CtMode mode);
    void setPID (qavlo::PID_S pid);
    int getPID() const;
    void setBtnTogg (int value);
    void setCurrentOutputDevice (const juce::String& name);
    void restoreSettings();

    // unknownMode, if given, receives the file's mode text when it names no known mode and the
    // file was loaded as Cubase; it is emptied otherwise.
    juce::Result openFile (const juce::File& file, juce::String* unknownMode = nullptr);
    juce::Result saveCurrentMapping (const juce::File& file);
    juce::Result sendCurrentMapping();

    class Impl;
    // For code of the store's own (files, transfer) and for tests that inspect the store.
    Impl& getImpl() const { return *impl; }

private:
    Vantry();
    std::unique_ptr<Impl> impl;

    JUCE_DECLARE_NON_COPYABLE (Vantry)
};
