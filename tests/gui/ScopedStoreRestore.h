#pragma once

#include "Arrays.h"
#include "VantryImpl.h"

// The device image: every table the editor may write, and the flags byte.
struct DeviceImage
{
    PianoRecord piano;
    PedalTable pedals;
    ButtonTable ud, cb, nd;
    juce::uint8 flags;

    static DeviceImage now() { return { ::piano, ::suExPiMo, ::ud, ::cb, ::nd, flagsByte() }; }

    void install() const
    {
        ::piano = piano;
        ::suExPiMo = pedals;
        ::ud = ud;
        ::cb = cb;
        ::nd = nd;
        flagsByte() = flags;
    }

    // Every byte that differs from another image, for failure messages; empty when equal.
    juce::String differencesFrom (const DeviceImage& other) const
    {
        juce::StringArray out;
        auto compare = [&out] (const char* table, int record, const auto& a, const auto& b)
        {
            for (size_t i = 0; i < a.size(); ++i)
                if (a[i] != b[i])
                    out.add (juce::String (table) + "[" + juce::String (record) + "][" + juce::String ((int) i)
                             + "] " + juce::String ((int) a[i]) + " vs " + juce::String ((int) b[i]));
        };
        compare ("piano", 0, piano, other.piano);
        for (int r = 0; r < 4; ++r)
            compare ("suExPiMo", r, pedals[(size_t) r], other.pedals[(size_t) r]);
        for (int r = 0; r < 23; ++r)
        {
            compare ("ud", r, ud[(size_t) r], other.ud[(size_t) r]);
            compare ("cb", r, cb[(size_t) r], other.cb[(size_t) r]);
            compare ("nd", r, nd[(size_t) r], other.nd[(size_t) r]);
        }
        if (flags != other.flags)
            out.add ("flags " + juce::String ((int) flags) + " vs " + juce::String ((int) other.flags));
        return out.joinIntoString ("; ");
    }
};

// The store is one per process and shared by every test: this puts back the current mode,
// the product id, every property of every map and the device image as they were, keeping the
// nodes themselves (views elsewhere may still be bound to them).
class ScopedStoreRestore
{
public:
    ScopedStoreRestore()
        : mode (store().getCurrentCtMode()), pid (store().getPID()),
          maps (store().getImpl().modes.createCopy()), image (DeviceImage::now())
    {
    }

    ~ScopedStoreRestore()
    {
        store().setPID ((qavlo::PID_S) pid);
        store().setCtMode (mode);
        auto& live = store().getImpl().modes;
        live.copyPropertiesFrom (maps, nullptr);
        for (int m = 0; m < live.getNumChildren() && m < maps.getNumChildren(); ++m)
        {
            auto map = live.getChild (m), savedMap = maps.getChild (m);
            map.copyPropertiesFrom (savedMap, nullptr);
            auto controls = map.getChildWithName (Tags::controls);
            auto savedControls = savedMap.getChildWithName (Tags::controls);
            for (int c = 0; c < controls.getNumChildren() && c < savedControls.getNumChildren(); ++c)
                controls.getChild (c).copyPropertiesFrom (savedControls.getChild (c), nullptr);
        }
        image.install();
    }

    static Vantry& store() { return *Vantry::getInstance(); }

private:
    CtMode mode;
    int pid;
    juce::ValueTree maps;
    DeviceImage image;
};
