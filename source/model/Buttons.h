/*
 * Three small value classes each wrap an int id: a control's kind, the type of message it sends,
 * and the mode. Each converts implicitly to and from int, so it compares with enum values and
 * plain ids alike. No constructor checks the range of the id.
 */
#pragma once

#include <juce_core/juce_core.h>

// Kind of physical control.
class CtKind
{
public:
    enum ID : int { piano = 0, pedalAndWheel = 1, button = 2, jogWheel = 3, fader = 4 };

    CtKind() = default;
    CtKind (int id) : type (id) {}
    CtKind (ID id) : type (id) {}
    explicit CtKind (const juce::String& slug);

    int getType() const { return type; }
    operator int() const { return type; }
    juce::String getSlug() const { return slugForType (type); }
    static juce::String slugForType (int id);

private:
    int type = button;
};

// Kind of MIDI message a control sends.
class CtType
{
public:
    enum ID : int { note = 0, cc = 1, program = 2, pitch = 3 };

    CtType() = default;
    CtType (int id) : type (id) {}
    CtType (ID id) : type (id) {}
    explicit CtType (const juce::String& slug);

    int getType() const { return type; }
    operator int() const { return type; }
    juce::String getSlug() const { return slugForType (type); }
    static juce::String slugForType (int id);

private:
    int type = note;
};

// Control mode: which workstation layout the keyboard's controls follow.
class CtMode
{
public:
    enum ID : int
    {
        nuendo = 0, cubase = 1, logic = 2, samplitude = 3, abletonLive = 4,
        proTools = 5, userDefined = 6, reason = 7, reaper = 8, studioOne = 9, bitwig = 10
    };
    // Ids 0 to 7 have names and slugs; the later ids get empty strings from nameForType and
    // slugForType.
    static constexpr int numSelectable = 8;

    CtMode() = default;
    CtMode (int id) : type (id) {}
    CtMode (ID id) : type (id) {}
    explicit CtMode (const juce::String& text);

    int getType() const { return type; }
    operator int() const { return type; }
    juce::String getName() const { return nameForType (type); }
    juce::String getSlug() const { return slugForType (type); }
    static juce::String nameForType (int id);
    static juce::String slugForType (int id);

    // Only Pro Tools uses protocol 1; every other id, out-of-range ones included, counts as
    // Mackie.
    int getProtocol() const { return type == proTools ? 1 : 0; }
    bool isMack() const { return getProtocol() == 0; }
    bool isHUI() const { return getProtocol() == 1; }
    // The mode id plus one, wrapped to a byte: Nuendo (0) gives 1 and Cubase (1) gives 2.
    juce::uint8 getIndex() const { return (juce::uint8) ((type + 1) % 256); }

private:
    int type = cubase;
};
