#include "ToolWindow.h"
#include "SleepingPeer.h"

#include <array>

juce::Rectangle<int> placeBesideEditor (juce::Rectangle<int> editor, juce::Point<int> size, juce::Point<int> minimum,
                                        juce::Rectangle<int> screen, int gap)
{
    size = { juce::jmin (size.x, screen.getWidth()), juce::jmin (size.y, screen.getHeight()) };
    minimum = { juce::jmin (minimum.x, size.x), juce::jmin (minimum.y, size.y) };

    enum Side { below, above, right, left };
    constexpr std::array<Side, 4> sides { below, above, right, left };
    const auto room = [&] (Side side)
    {
        switch (side)
        {
            case below: return screen.getBottom() - editor.getBottom() - gap;
            case above: return editor.getY() - screen.getY() - gap;
            case right: return screen.getRight() - editor.getRight() - gap;
            case left:  return editor.getX() - screen.getX() - gap;
        }
        return 0;
    };
    // Under and above, the height is what has to fit; to the sides, the width.
    const auto wanted = [&] (Side side) { return side == below || side == above ? size.y : size.x; };
    const auto least = [&] (Side side) { return side == below || side == above ? minimum.y : minimum.x; };
    const auto placed = [&] (Side side, int extent)
    {
        juce::Rectangle<int> area;
        switch (side)
        {
            case below: area = { editor.getX(), editor.getBottom() + gap, size.x, extent }; break;
            case above: area = { editor.getX(), editor.getY() - gap - extent, size.x, extent }; break;
            case right: area = { editor.getRight() + gap, editor.getY(), extent, size.y }; break;
            case left:  area = { editor.getX() - gap - extent, editor.getY(), extent, size.y }; break;
        }
        return area.constrainedWithin (screen);
    };

    for (auto side : sides)
        if (room (side) >= wanted (side))
            return placed (side, wanted (side));
    for (auto side : sides)
        if (room (side) >= least (side))
            return placed (side, room (side));
    auto roomiest = below;
    for (auto side : sides)
        if (room (side) - least (side) > room (roomiest) - least (roomiest))
            roomiest = side;
    return placed (roomiest, least (roomiest));
}

namespace
{
// The frame the window manager put around a window (its title bar and borders), in the units
// of the window's bounds; empty without a window manager, or before it has framed the window.
juce::BorderSize<int> frameOf (juce::Component& window)
{
    auto* peer = window.getPeer();
    const auto known = peer != nullptr ? peer->getFrameSizeIfPresent() : juce::ComponentPeer::OptionalBorderSize {};
    if (! known)
        return {};
    // The peer counts in the desktop's pixels, the window in units of the program's scale.
    const auto frame = *known;
    const auto scale = (double) juce::Desktop::getInstance().getGlobalScaleFactor();
    const auto units = [scale] (int pixels) { return juce::roundToInt (pixels / scale); };
    return { units (frame.getTop()), units (frame.getLeft()), units (frame.getBottom()), units (frame.getRight()) };
}
} // namespace

ToolWindow::ToolWindow (const juce::String& title, juce::Component& content, juce::Point<int> minimum)
    : juce::DocumentWindow (title, juce::Colour (0xffeeeeee), juce::DocumentWindow::closeButton, false), minimumSize (minimum)
{
    setUsingNativeTitleBar (true);
    setContentNonOwned (&content, true);
    setResizable (true, false);
    setResizeLimits (minimum.x, minimum.y, 1 << 15, 1 << 15);
    // On the desktop once it is set up: each change above, made on the desktop, made a new X window.
    addToDesktop();
}

ToolWindow::~ToolWindow() = default;

juce::ComponentPeer* ToolWindow::createNewPeer (int styleFlags, void* native)
{
    return createSleepingPeer (*this, styleFlags, native);
}

void ToolWindow::open (juce::Component* editor)
{
    if (! placed)
    {
        placed = true;
        if (auto* editorWindow = editor != nullptr ? editor->getTopLevelComponent() : nullptr;
            editorWindow != nullptr && editorWindow->isOnDesktop() && editorWindow != this)
            placeBeside (*editorWindow);
        else
            centreWithSize (getWidth(), getHeight());
    }
    setVisible (true);
    toFront (false);
}

void ToolWindow::placeBeside (juce::Component& editorWindow)
{
    // This window has no frame yet; the window manager will give it one like the editor's, but
    // not quite: a resizable window may have a thicker lower edge, which is allowed for, and a
    // small gap between the two windows takes up what is left.
    constexpr int gap = 4, thickerEdge = 4;
    const auto frame = frameOf (editorWindow);
    const auto editorArea = frame.addedTo (editorWindow.getScreenBounds());
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (editorArea);
    if (display == nullptr)
    {
        centreWithSize (getWidth(), getHeight());
        return;
    }
    const juce::Point<int> frameSize (frame.getLeftAndRight(), frame.getTopAndBottom() + thickerEdge);
    const auto outer = placeBesideEditor (editorArea, getBounds().getBottomRight() - getPosition() + frameSize,
                                          minimumSize + frameSize, display->userArea, gap);
    // A window manager puts a new window's frame where the window asks to be (its reference
    // point is the frame's corner); once it knows the frame, JUCE asks for the inside's place.
    auto inside = frame.subtractedFrom (outer).withTrimmedBottom (thickerEdge);
    if (auto* peer = getPeer(); peer == nullptr || ! peer->getFrameSizeIfPresent())
        inside.setPosition (outer.getPosition());
    setBounds (inside);
}

void ToolWindow::closeButtonPressed()
{
    setVisible (false);
    if (onClose)
        onClose();
}

bool ToolWindow::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
    {
        closeButtonPressed();
        return true;
    }
    return juce::DocumentWindow::keyPressed (key);
}
