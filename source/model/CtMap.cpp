/*
 * Builds and reads one mode's map, a value tree whose "controls" child holds 35 "control" nodes
 * with ids 1 to 35. The constructors first rebuild that structure with addMissingProperties and
 * then fill it with setDefaultValues, which reads the tree's mode to pick each control's factory
 * type, channel, number and extra setting from Defa. The remaining methods look up control nodes
 * by position or id, or sort them into five arrays by kind.
 */
#include "CtMap.h"
#include "Arrays.h"

// The mode comes from what addMissingProperties writes, so setDefaultValues fills in that mode's
// factory values.
CtMap::CtMap() : tree (Tags::map)
{
    addMissingProperties();
    setDefaultValues();
}

// Mode and name are set after addMissingProperties has written its own and before setDefaultValues
// reads them. Swapping the last two steps would fill in the other mode's factory values.
CtMap::CtMap (CtMode mode) : tree (Tags::map)
{
    addMissingProperties();
    tree.setProperty (Tags::mode, mode.getSlug(), nullptr);
    tree.setProperty (Tags::name, mode.getName(), nullptr);
    setDefaultValues();
}

// Wraps the given tree as it stands, with no check or rebuild.
CtMap::CtMap (const juce::ValueTree& existing) : tree (existing) {}

CtMode CtMap::getCtMode() const { return CtMode (tree.getProperty (Tags::mode).toString()); }

juce::ValueTree CtMap::getControl (int index) const { return tree.getChildWithName (Tags::controls).getChild (index); }

juce::ValueTree CtMap::getControlById (int cid) const
{
    return tree.getChildWithName (Tags::controls).getChildWithProperty (Tags::id, cid);
}

void CtMap::getControls (juce::Array<juce::ValueTree>& buttons, juce::Array<juce::ValueTree>& pedalsAndWheels,
                         juce::Array<juce::ValueTree>& knobs, juce::Array<juce::ValueTree>& faders,
                         juce::Array<juce::ValueTree>& pianos) const
{
    for (auto control : tree.getChildWithName (Tags::controls))
    {
        // Any kind not listed below goes to buttons, including a slug CtKind does not know.
        switch (CtKind (control.getProperty (Tags::kind).toString()).getType())
        {
            case CtKind::pedalAndWheel: pedalsAndWheels.add (control); break;
            case CtKind::jogWheel: knobs.add (control); break;
            case CtKind::fader: faders.add (control); break;
            case CtKind::piano: pianos.add (control); break;
            default: buttons.add (control); break;
        }
    }

    ControlSorter sorter;
    for (auto* array : { &buttons, &pedalsAndWheels, &knobs, &faders, &pianos })
        array->sort (sorter);
}

int CtMap::ControlSorter::compareElements (const juce::ValueTree& a, const juce::ValueTree& b)
{
    // Compared, not subtracted: ids from a file can be any int, and the difference would overflow.
    const int idA = a.getProperty (Tags::id), idB = b.getProperty (Tags::id);
    return idA < idB ? -1 : (idA > idB ? 1 : 0);
}

void CtMap::addMissingProperties()
{
    // Overwrites mode, name and btntogg and rebuilds every control from scratch, so a map's
    // existing settings are lost, not completed.
    tree.setProperty (Tags::mode, CtMode::slugForType (CtMode::cubase), nullptr);
    tree.setProperty (Tags::name, CtMode::nameForType (CtMode::cubase), nullptr);
    tree.setProperty (Tags::btntogg, getBtnToggValue(), nullptr);

    auto controls = tree.getOrCreateChildWithName (Tags::controls, nullptr);
    controls.removeAllChildren (nullptr);
    // Appended in id order, so position i holds id i + 1, which getControl and setDefaultValues
    // rely on.
    for (int cid = 1; cid <= 35; ++cid)
    {
        juce::ValueTree control (Tags::control);
        control.setProperty (Tags::id, cid, nullptr);
        control.setProperty (Tags::kind, CtKind::slugForType (Defa::kindForCid (cid)), nullptr);
        control.setProperty (Tags::type, "note", nullptr);
        control.setProperty (Tags::chan, 1, nullptr);
        control.setProperty (Tags::value, 0, nullptr);
        controls.appendChild (control, nullptr);
    }
}

// Works in place on the shared tree. With an undo manager, each property change becomes part of
// the current transaction.
void CtMap::setDefaultValues (juce::UndoManager* undo)
{
    const CtMode mode = getCtMode();
    if (mode.isMack())
        resetWorkingSetMackie();
    flagsByte() = 0;

    const int m = mode.getType();
    for (int i = 0; i < 35; ++i)
    {
        auto control = getControl (i);
        // A node without an id is treated as the one its position implies.
        const int c = control.getProperty (Tags::id, i + 1);
        control.setProperty (Tags::type, Defa::getMstyStr (Defa::getMsgType (m, c)), undo);
        control.setProperty (Tags::chan, Defa::getChan (m, c), undo);
        control.setProperty (Tags::value, Defa::factoryValue (m, c), undo);
        // Only the extra property of that control's group is written. A control of another group
        // keeps whatever extra properties it already has.
        if (c == 32)
            control.setProperty (Tags::susva, Defa::getSusValue (m, c), undo);
        else if (controlIsWheel (c))
            control.setProperty (Tags::othva, Defa::getRetoxValue (m, c), undo);
        else if (c == 17 || c == 19)
            control.setProperty (Tags::cwva, Defa::getCwValue (m, c), undo);
        else if (c == 20)
            control.setProperty (Tags::fadopva, Defa::getFadOpValue(), undo);
    }
    tree.setProperty (Tags::btntogg, getBtnToggValue(), undo);
}
