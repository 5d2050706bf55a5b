#pragma once

#include "CtMap.h"
#include "ProductIdS.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>
#include <functional>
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

    // Brings back the maps, current mode and product id that the last run wrote at quit. A
    // missing, damaged or hostile value restores nothing; the store keeps its factory maps.
    enum class Restored { nothingSaved, restored, notRestored };
    Restored restoreSettings();
    // True once, after a restore found a value it could not take: the editor says so once.
    bool takeRestoreFailure();

    // Undo and redo over the maps. edit() runs one user action as one undoable step; the
    // device image is put back with the maps. Undo and redo make the mode of the step's map
    // current, so that what changed is in view; they say false when there was nothing to do.
    void edit (const std::function<void()>& action);
    bool undo();
    bool redo();
    bool canUndo() const;
    bool canRedo() const;
    // What map writes pass to be undoable (views, reset, loading).
    juce::UndoManager& getUndoManager() const;

    // Whether any map differs from what was last saved to or loaded from a file (or, for a mode
    // never saved or loaded, from the start of the run).
    bool hasUnsavedEdits() const;
    // The root of the eight maps, to listen to for changes.
    juce::ValueTree getMaps() const;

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
