// Undo and redo over the maps, and what counts as saved.
#include "DeviceImageCopy.h"
#include "VantryImpl.h"

namespace
{
// The last action of every step: puts the device image back as it was before the step (on
// undo) or after it (on redo), and names the mode whose map the step changed. Undo runs a
// step's actions last to first, so the image goes back only after the maps did.
class ImageStep : public juce::UndoableAction
{
public:
    ImageStep (Vantry::Impl& s, DeviceImageCopy imageBefore, DeviceImageCopy imageAfter, CtMode editedMode)
        : store (s), before (imageBefore), after (imageAfter), mode (editedMode)
    {
    }

    bool perform() override { return show (after); }
    bool undo() override { return show (before); }
    int getSizeInUnits() override { return Vantry::Impl::stepUnits; }

private:
    bool show (const DeviceImageCopy& image)
    {
        image.install();
        store.modeOfLastStep = mode;
        return true;
    }

    Vantry::Impl& store;
    DeviceImageCopy before, after;
    CtMode mode;
};
} // namespace

void Vantry::edit (const std::function<void()>& action)
{
    auto& history = impl->undoManager;
    // Each action gets a name of its own, so that whether it recorded anything shows.
    const auto name = "edit " + juce::String (++impl->editSerial);
    history.beginNewTransaction (name);
    const auto before = DeviceImageCopy::now();

    action();

    const auto after = DeviceImageCopy::now();
    // A step that changed nothing is no step; one that changed only the image still is.
    if (history.getUndoDescription() == name || after != before)
        history.perform (new ImageStep (*impl, before, after, impl->currentMode));
    history.beginNewTransaction();
}

namespace
{
bool step (Vantry::Impl& impl, bool forwards)
{
    auto& history = impl.undoManager;
    if (! (forwards ? history.redo() : history.undo()))
        return false;
    // A step may have put back another tree in place of a map (a load): find it again.
    impl.setCurrentMode (impl.modeOfLastStep);
    return true;
}
} // namespace

bool Vantry::undo() { return step (*impl, false); }
bool Vantry::redo() { return step (*impl, true); }
bool Vantry::canUndo() const { return impl->undoManager.canUndo(); }
bool Vantry::canRedo() const { return impl->undoManager.canRedo(); }
juce::UndoManager& Vantry::getUndoManager() const { return impl->undoManager; }
juce::ValueTree Vantry::getMaps() const { return impl->modes; }

bool Vantry::hasUnsavedEdits() const
{
    for (int m = 0; m < CtMode::numSelectable; ++m)
        if (! impl->findMode (CtMode (m)).isEquivalentTo (impl->savedMaps[(size_t) m]))
            return true;
    return false;
}

void Vantry::Impl::markSaved (CtMode mode)
{
    if (juce::isPositiveAndBelow (mode.getType(), CtMode::numSelectable))
        savedMaps[(size_t) mode.getType()] = findMode (mode).createCopy();
}

void Vantry::Impl::startHistoryAfresh()
{
    undoManager.clearUndoHistory();
    for (int m = 0; m < CtMode::numSelectable; ++m)
        markSaved (CtMode (m));
}
